// Menus: the Action menu and context menus built from the snap-in's items and the enabled
// verbs, the console's own commands, toolbars, drag and drop, refresh and help.
#include "console/console.h"

#include <algorithm>

#include "console/console_verbs.h"
#include "console/controlbar.h"
#include "console/result_pane.h"
#include "console/view_address.h"
#include "platform/base/text.h"
#include "platform/com/task_memory.h"
#include "platform/ui/message_box.h"
#include "platform/ui/popup_menu.h"

namespace mconsole {

using namespace plat;
using namespace plat::mmc;

namespace {

// Every insertion point is offered to a snap-in, both to the collector and as the allowed flags it
// may narrow.
constexpr std::int32_t kAllInsertions = CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_NEW |
                                        CCM_INSERTIONALLOWED_TASK | CCM_INSERTIONALLOWED_VIEW;

res::MenuItem Command(const char* text, std::uint32_t id) {
  res::MenuItem item;
  item.text = text;
  item.id = id;
  return item;
}

res::MenuItem Separator() {
  res::MenuItem item;
  item.separator = true;
  return item;
}

// Drops each '&' that has a character after it and keeps that character: "&Save" becomes "Save",
// "&&" becomes "&", and a trailing '&' stays.
std::string WithoutAccessKeys(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace

// Replaces menu_ and throws away its old commands, then, when there is a snap-in, an extension and
// a data object, asks the extension for fresh ones through a MenuCollector. Items collected before
// a failure are still kept, and E_NOTIMPL is not reported. The main window's Action menu is
// rebuilt from the result each time.
void Console::PrepareMenu(ActiveMenu menu) {
  menu_ = std::move(menu);
  menu_.commands.clear();
  SnapinSite* site = FindSnapin(menu_.snapin);
  com::ComPtr<IExtendContextMenu> extension;
  if (site && menu_.extension && menu_.object &&
      SUCCEEDED(menu_.extension->QueryInterface(IExtendContextMenu::kIid, extension.PutVoid()))) {
    auto collector = com::MakeComObject<MenuCollector>(kAllInsertions);
    std::int32_t allowed = kAllInsertions;
    const HRESULT hr = Call([&] { return extension->AddMenuItems(menu_.object.Get(), collector.Get(), &allowed); });
    if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(site, "list its commands", hr);
    menu_.commands = collector->Take();
  }
  // Built as the Action menu, not a context menu, so Paste is only offered here for the selected
  // item.
  res::MenuItem action = MenuPopup(false);
  main_.SetActionMenu(std::move(action));
}

// Paste is offered only when a different item that still exists was copied and the target's
// snap-in, asked through its component with MMCN_QUERY_PASTE, answers exactly S_OK; S_FALSE,
// E_NOTIMPL and failures all hide it.
bool Console::PasteAllowed(HScopeItem target) {
  if (!copied_ || copied_ == target || !FindScopeEntry(copied_) || !FindScopeEntry(target)) return false;
  SnapinSite* site = FindSnapin(FindScopeEntry(target)->snapin);
  auto source = ScopeDataObject(copied_, CCT_SCOPE);
  auto object = ScopeDataObject(target, CCT_SCOPE);
  if (!site || !source || !object) return false;
  return NotifyComponent(*site, object.Get(), MMCN_QUERY_PASTE, reinterpret_cast<LParam>(source.Get()), 0) == S_OK;
}

// Order: snap-in commands, then Copy and Paste for scope items, then Delete, Refresh and
// Properties for enabled verbs, then Help whenever a snap-in owns the menu. Each separator goes
// only between two non-empty groups, so an empty group never leaves a dangling line.
res::MenuItem Console::MenuPopup(bool for_context) {
  res::MenuItem popup;
  popup.text = "&Action";
  popup.popup = true;
  // OnConsoleCommand turns a chosen id back into an index into menu_.commands by subtracting
  // kFirstSnapinCommand, so both must use the same base.
  popup.children = SnapinMenuItems(menu_.commands, cmd::kFirstSnapinCommand);
  std::vector<res::MenuItem> verbs;
  if (menu_.scope && menu_.item) {
    verbs.push_back(Command("&Copy", cmd::kCopy));
    // Asking the target costs a notification: only where the user looks at it now.
    if (copied_ && (for_context || menu_.item == selected_) && PasteAllowed(menu_.item))
      verbs.push_back(Command("&Paste", cmd::kPaste));
  }
  if (verbs_->Enabled(MMC_VERB_DELETE)) verbs.push_back(Command("&Delete", cmd::kDelete));
  if (verbs_->Enabled(MMC_VERB_REFRESH)) verbs.push_back(Command("Re&fresh", cmd::kRefresh));
  if (verbs_->Enabled(MMC_VERB_PROPERTIES)) verbs.push_back(Command("P&roperties", cmd::kProperties));
  if (!popup.children.empty() && !verbs.empty()) popup.children.push_back(Separator());
  for (auto& v : verbs) popup.children.push_back(std::move(v));
  if (menu_.snapin) {
    if (!popup.children.empty()) popup.children.push_back(Separator());
    popup.children.push_back(Command("&Help", cmd::kHelpTopics));
  }
  return popup;
}

void Console::ShowContextMenu(HScopeItem item) {
  // Gives up when the item is unknown, selecting it fails, or the selection ends up on another
  // item, so the menu never stands for something the user is not looking at.
  if (!FindScopeEntry(item) || SelectScopeItem(item) != S_OK || selected_ != item) return;
  // Rebuilt now so that Paste asks this target.
  PrepareMenu(menu_);
  const std::uint32_t chosen = ui::TrackPopupMenu(MenuPopup(true), main_.hwnd());
  if (chosen) OnConsoleCommand(chosen);
}

// Selects and focuses the row in the list, resets the verbs and builds a menu for it. A row
// standing for a scope item is handled by that item's own snap-in through its IComponentData; any
// other row by the result pane owner's IComponent, with menu.scope false and the row kept. The
// chosen snap-in's component is sent MMCN_SELECT before the commands are gathered.
void Console::PrepareResultMenu(int row) {
  const ResultRow* r = result_->RowAt(row);
  SnapinSite* site = ResultOwner();
  if (!r || !site) return;
  if (auto* list = main_.list()) list->SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  verbs_->Reset();
  ActiveMenu menu;
  menu.object = ResultDataObject(row);
  if (r->scope_item) {
    const ScopeEntry* entry = FindScopeEntry(r->scope);
    site = entry ? FindSnapin(entry->snapin) : nullptr;
    // A row for a scope item whose entry or snap-in is gone gets no menu at all.
    if (!site) return;
    menu.item = r->scope;
    menu.extension = com::ComPtr<com::IUnknown>(site->data.Get());
  } else {
    menu.scope = false;
    menu.row = row;
    menu.extension = com::ComPtr<com::IUnknown>(site->component.Get());
  }
  menu.snapin = site->id;
  if (menu.object) NotifyComponent(*site, menu.object.Get(), MMCN_SELECT, SelectArg(false, true), 0);
  PrepareMenu(std::move(menu));
}

void Console::ShowResultContextMenu(int row) {
  // An unknown row shows nothing and leaves the current menu as it was.
  if (!result_->RowAt(row)) return;
  PrepareResultMenu(row);
  const std::uint32_t chosen = ui::TrackPopupMenu(MenuPopup(true), main_.hwnd());
  if (chosen) OnConsoleCommand(chosen);
}

// Asks the extension again for IExtendContextMenu and does nothing when it has none; a failing
// Command is reported with its text stripped of access keys, so "&Refresh all" reads "Refresh
// all".
void Console::RunMenuCommand(const MenuCommand& command, SnapinSite& site, com::IUnknown* extension,
                             IDataObject* object) {
  com::ComPtr<IExtendContextMenu> menu;
  if (!extension || FAILED(extension->QueryInterface(IExtendContextMenu::kIid, menu.PutVoid()))) return;
  const std::int32_t id = command.command;
  const HRESULT hr = Call([&] { return menu->Command(id, object); });
  if (FAILED(hr)) ReportFailure(&site, "carry out \"" + WithoutAccessKeys(command.text) + "\"", hr);
}

void Console::OnConsoleCommand(std::uint32_t id) {
  // A menu item's help text belongs to the item while it is highlighted; once the menu has
  // closed the status bar is the command's to speak in.
  main_.SetStatus({});
  // Ids inside this window of 100 go to the toolbar before the snap-in range is checked, so an id
  // in both ranges counts as a button.
  if (id >= ids::kFirstToolbarButton && id < ids::kFirstToolbarButton + 100) {
    OnToolbarButton(static_cast<int>(id - ids::kFirstToolbarButton));
    return;
  }
  // An index past menu.commands is ignored rather than read out of range.
  if (id >= cmd::kFirstSnapinCommand) {
    const std::size_t index = id - cmd::kFirstSnapinCommand;
    // The command may change the selection and with it menu_: keep what it acts on.
    ActiveMenu menu = menu_;
    SnapinSite* site = FindSnapin(menu.snapin);
    if (site && index < menu.commands.size())
      RunMenuCommand(menu.commands[index], *site, menu.extension.Get(), menu.object.Get());
    return;
  }
  switch (id) {
    case cmd::kOpen: ChooseOpen(); break;
    case cmd::kSave: ChooseSave(); break;
    case cmd::kSaveAs: ChooseSaveAs(); break;
    case cmd::kAddRemoveSnapin: ShowAddRemoveDialog(); break;
    case cmd::kExit: Close(); break;
    case cmd::kProperties: ShowActiveProperties(); break;
    // Refresh acts on menu_.item, whatever the menu was last prepared for.
    case cmd::kRefresh: RefreshItem(menu_.item); break;
    case cmd::kCopy:
      // Only the handle is remembered; the snap-in is first asked at Paste time, and a copied item
      // that has since vanished makes PasteAllowed false.
      copied_ = menu_.item;
      main_.SetStatus("Copied \"" + ScopeText(copied_) + "\". Paste it onto another item.");
      break;
    case cmd::kPaste: DropScopeItem(copied_, menu_.item); break;
    case cmd::kDelete:
      if (SnapinSite* site = FindSnapin(menu_.snapin); site && menu_.object) {
        // The copy holds its own reference to the data object while the snap-in's delete handler
        // runs, even if that handler rebuilds menu_.
        ActiveMenu menu = menu_;
        const HRESULT hr = NotifyComponent(*site, menu.object.Get(), MMCN_DELETE, 0, 0);
        if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(site, "delete the item", hr);
      }
      break;
    case cmd::kHelpTopics: ShowHelp(); break;
    case cmd::kAbout:
      ui::MessageBox(main_.hwnd(), "Console\nHosts the snap-ins of a console file.", kConsoleCaption,
                     ui::mb::kOk | ui::mb::kIconInformation);
      break;
    default: break;
  }
}

// Moves source onto target in three steps. The target's component is asked with MMCN_QUERY_PASTE
// and must answer exactly S_OK; it is then sent MMCN_PASTE with a place to hand back a data
// object; when it hands one back, the source's component gets MMCN_CUTORMOVE with it so it can
// remove the original. Returns true once the paste itself succeeded, whether or not the source
// step did.
bool Console::DropScopeItem(HScopeItem source, HScopeItem target) {
  const ScopeEntry* from = FindScopeEntry(source);
  const ScopeEntry* to = FindScopeEntry(target);
  if (!from || !to || source == target) return false;
  // Snap-ins by id and items by their texts as they were: any call below may change the tree.
  const int source_id = from->snapin, target_id = to->snapin;
  if (!FindSnapin(source_id) || !FindSnapin(target_id)) return false;
  const std::string source_text = ScopeText(source), target_text = ScopeText(target);
  const std::string what = "\"" + source_text + "\" on \"" + target_text + "\"";
  HRESULT hr = S_OK;
  auto source_object = ScopeDataObject(source, CCT_SCOPE, &hr);
  if (!source_object) {
    ReportFailure(FindSnapin(source_id), "hand over \"" + source_text + "\" to be dropped", hr);
    return false;
  }
  auto target_object = ScopeDataObject(target, CCT_SCOPE, &hr);
  SnapinSite* target_site = FindSnapin(target_id);
  if (!target_site) return false;
  if (!target_object) {
    ReportFailure(target_site, "take a drop on \"" + target_text + "\"", hr);
    return false;
  }
  const LParam dropped = reinterpret_cast<LParam>(source_object.Get());
  hr = NotifyComponent(*target_site, target_object.Get(), MMCN_QUERY_PASTE, dropped, 0);
  if (hr != S_OK) {
    main_.SetStatus("\"" + source_text + "\" cannot be dropped on \"" + target_text + "\".");
    // S_FALSE is a refusal and E_NOTIMPL a snap-in that takes no drops; anything else failed.
    if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(FindSnapin(target_id), "check the drop of " + what, hr);
    return false;
  }
  if (!(target_site = FindSnapin(target_id))) return false;
  // Starts null, so a target that hands back nothing leaves cut empty and the source step below is
  // skipped.
  IDataObject* moved = nullptr;
  hr = NotifyComponent(*target_site, target_object.Get(), MMCN_PASTE, dropped, reinterpret_cast<LParam>(&moved));
  com::ComPtr<IDataObject> cut;
  cut.Attach(moved);  // the target's reference, if it handed one back
  if (FAILED(hr)) {
    ReportFailure(FindSnapin(target_id), "paste " + what, hr);
    Reshow();
    return false;
  }
  // The target took the item over: the source may remove it.
  if (SnapinSite* source_site = cut ? FindSnapin(source_id) : nullptr) {
    // The handed-back object goes both as the data object and as the argument.
    hr = NotifyComponent(*source_site, cut.Get(), MMCN_CUTORMOVE, reinterpret_cast<LParam>(cut.Get()), 0);
    if (FAILED(hr) && hr != E_NOTIMPL)
      ReportFailure(FindSnapin(source_id), "finish moving \"" + source_text + "\" to \"" + target_text + "\"", hr);
  }
  Reshow();
  main_.SetStatus("Dropped " + what + ".");
  return true;
}

// Sends MMCN_REFRESH to the component of the item's snap-in and reshows the view whether or not
// the refresh worked; an unknown item or one without a data object does nothing.
void Console::RefreshItem(HScopeItem item) {
  const ScopeEntry* entry = FindScopeEntry(item);
  SnapinSite* site = entry ? FindSnapin(entry->snapin) : nullptr;
  auto object = ScopeDataObject(item, CCT_SCOPE);
  if (!site || !object) return;
  const HRESULT hr = NotifyComponent(*site, object.Get(), MMCN_REFRESH, 0, 0);
  if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(site, "refresh \"" + ScopeText(item) + "\"", hr);
  Reshow();
}

// Each label is the button text, or its tooltip when the text is empty; the list's order gives the
// index OnToolbarButton receives later.
void Console::UpdateToolbar() {
  std::vector<std::pair<std::string, bool>> buttons;
  for (const Controlbar::Shown& s : controlbar_->ShownButtons())
    buttons.emplace_back(s.button.text.empty() ? s.button.tooltip : s.button.text, s.button.enabled);
  main_.SetToolbar(buttons);
}

// The index is checked against a fresh ShownButtons list, so a click for a button no longer shown
// is ignored. The click goes to the toolbar's owning IExtendControlbar with the current menu's
// data object, which may be null; the copy of menu_ keeps that object alive during the call.
void Console::OnToolbarButton(int index) {
  const auto shown = controlbar_->ShownButtons();
  if (index < 0 || index >= static_cast<int>(shown.size())) return;
  com::ComPtr<IExtendControlbar> owner(shown[index].toolbar->owner());
  const int command = shown[index].button.command;
  ActiveMenu menu = menu_;
  const HRESULT hr = Call([&] {
    return owner->ControlbarNotify(MMCN_BTN_CLICK, reinterpret_cast<LParam>(menu.object.Get()), command);
  });
  if (FAILED(hr) && hr != E_NOTIMPL) ReportFailure(FindSnapin(menu.snapin), "carry out the toolbar command", hr);
}

// Uses the menu's snap-in, or else the first snap-in. Without ISnapinHelp it sends MMCN_SNAPINHELP
// when there is a data object and says no help is available only on E_NOTIMPL, which is also
// assumed when there is no object. With a topic, the named file is loaded into the web view and
// the list hidden.
void Console::ShowHelp() {
  SnapinSite* site = FindSnapin(menu_.snapin);
  if (!site && !snapins_.empty()) site = snapins_.front().get();
  if (!site) {
    ui::MessageBox(main_.hwnd(), "Add a snap-in to the console to read its help.", kConsoleCaption);
    return;
  }
  com::ComPtr<ISnapinHelp> help;
  if (FAILED(site->data.As(&help)) || !help) {
    const HRESULT hr = menu_.object ? NotifyComponent(*site, menu_.object.Get(), MMCN_SNAPINHELP, 0, 0) : E_NOTIMPL;
    if (hr == E_NOTIMPL)
      ui::MessageBox(main_.hwnd(), "No help is available for \"" + site->name + "\".", kConsoleCaption);
    return;
  }
  char16_t* topic = nullptr;
  HRESULT hr = Call([&] { return help->GetHelpTopic(&topic); });
  std::string path = SUCCEEDED(hr) && topic ? Utf16ToUtf8(topic) : std::string();
  // Freed before hr is checked so the returned string is released on every path.
  com::TaskMemFree(topic);
  if (FAILED(hr)) {
    ReportFailure(site, "name its help file", hr);
    return;
  }
  com::ComPtr<ISnapinHelp2> help2;
  if (SUCCEEDED(site->data.As(&help2)) && help2) {
    char16_t* linked = nullptr;
    Call([&] { return help2->GetLinkedTopics(&linked); });
    com::TaskMemFree(linked);
  }
  // Help files name their folder the platform's way; both separators are folders here.
  std::replace(path.begin(), path.end(), '\\', '/');
  std::string html;
  // An empty path, from a null topic, falls to the not-found message as well.
  if (!path.empty() && SUCCEEDED(LoadFileView(path, &html))) {
    main_.web()->SetContent(html, path);
    main_.ShowList(false);
    main_.SetStatus("Help: " + path);
  } else {
    ui::MessageBox(main_.hwnd(), "The help file of \"" + site->name + "\" could not be found:\n" + path,
                   kConsoleCaption, ui::mb::kOk | ui::mb::kIconWarning);
  }
}

}  // namespace mconsole
