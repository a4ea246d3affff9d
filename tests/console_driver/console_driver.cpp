/*
 * Carries out user actions on the console through the automation display: menu commands, tree and
 * list gestures, and the modal dialogs they open. Any action that opens a modal window first
 * registers a one-shot handler on the Automation and then triggers the window. The handler runs
 * while the window is up and reports back through captured locals, which are read only after the
 * triggering call returns. Menus are searched by flattening their items into slash-joined paths of
 * plain text, and the owned console object confirms that an action took effect, for example
 * through the snap-in count or the current file.
 */
#include "tests/console_driver/console_driver.h"

#include "console/add_snapin_dialog.h"
#include "console/file_name_dialog.h"
#include "console/main_window.h"
#include "platform/com/activation.h"
#include "platform/ui/window_system.h"

namespace mconsole::testing {

using namespace plat;
using namespace plat::ui;
using automation::WindowMatch;

namespace {

// Every item of a menu as (path of texts, item), depth first.
void Flatten(const std::vector<res::MenuItem>& items, const std::string& prefix,
             std::vector<std::pair<std::string, const res::MenuItem*>>* out) {
  // Depth first: separators are skipped, and items with a popup or children only lend their text
  // as a prefix to their descendants. Only leaves are output, so 'All Tasks' with child 'Fail'
  // yields the single path 'All Tasks/Fail'.
  for (const res::MenuItem& item : items) {
    if (item.separator) continue;
    const std::string text = prefix + PlainText(item.text);
    if (item.popup || !item.children.empty()) {
      Flatten(item.children, text + "/", out);
    } else {
      out->emplace_back(text, &item);
    }
  }
}

const res::MenuItem* FindItem(const std::vector<res::MenuItem>& items, const std::string& text) {
  std::vector<std::pair<std::string, const res::MenuItem*>> flat;
  Flatten(items, "", &flat);
  for (auto& [path, item] : flat) {
    // The last segment after the final slash: 'All Tasks/Fail' gives 'Fail', and a path with no
    // slash is its own leaf.
    const std::string leaf = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    // The first item in depth-first order whose full path or leaf matches wins, so a leaf text
    // repeated in two submenus finds the earlier one.
    if (path == text || leaf == text) return item;
  }
  return nullptr;
}

std::vector<std::string> Describe(const std::vector<res::MenuItem>& items) {
  std::vector<std::pair<std::string, const res::MenuItem*>> flat;
  Flatten(items, "", &flat);
  std::vector<std::string> texts;
  for (auto& [path, item] : flat)
    texts.push_back(path + (item->grayed ? " (grayed)" : "") + (item->checked ? " (checked)" : ""));
  return texts;
}

const res::MenuItem* ActionPopup(const WindowDriver& main) {
  const res::Menu* menu = main.Menu();
  if (!menu) return nullptr;
  for (const res::MenuItem& item : menu->items)
    if (PlainText(item.text) == "Action") return &item;
  return nullptr;
}

}  // namespace

std::string PlainText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An '&' followed by any character is dropped and that character kept, so '&Action' gives
    // 'Action' and '&&' gives a single '&'; an '&' at the very end is kept.
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

ConsoleDriver::ConsoleDriver(Automation& ui, const std::filesystem::path& file)
    : ui_(ui), console_(std::make_unique<Console>()) {
  // An empty path starts the console without a file.
  console_->Start(file.empty() ? std::nullopt : std::optional<std::filesystem::path>(file));
}

ConsoleDriver::~ConsoleDriver() = default;

HRESULT ConsoleDriver::Register(const std::filesystem::path& module) { return com::RegisterModule(module); }

WindowDriver ConsoleDriver::Main() const { return WindowDriver(console_->window().hwnd()); }
ControlDriver ConsoleDriver::Tree() const { return Main().Control(ids::kScopeTree); }
ControlDriver ConsoleDriver::List() const { return Main().Control(ids::kResultList); }
ControlDriver ConsoleDriver::Web() const { return Main().Control(ids::kResultWeb); }

bool ConsoleDriver::AddSnapin(const std::string& name, const SheetHandler& wizard) {
  bool found = false;
  // Registered before the menu command so it can answer a property sheet the add opens; with an
  // empty handler none is registered.
  if (wizard) ui_.Once(WindowMatch::Kind(WindowKind::kPropertySheet), wizard);
  ui_.Once(WindowMatch::Title(kAddRemoveTitle), [&](WindowDriver& w) {
    found = w.SelectText(add_remove::kAvailable, name);
    if (found) w.Click(add_remove::kAdd);
    w.Click(kIdOk);
  });
  // Counted before the command, so success means the dialog found the name and exactly one snap-in
  // was added.
  const std::size_t before = console_->snapins().size();
  if (!Main().ChooseMenu(cmd::kAddRemoveSnapin)) return false;
  return found && console_->snapins().size() == before + 1;
}

std::vector<std::vector<std::string>> ConsoleDriver::AvailableSnapins(std::string* description) {
  std::vector<std::vector<std::string>> rows;
  ui_.Once(WindowMatch::Title(kAddRemoveTitle), [&](WindowDriver& w) {
    rows = w.Control(add_remove::kAvailable).Rows();
    if (description && !rows.empty()) {
      // The first row is selected so the description control shows its text.
      w.Control(add_remove::kAvailable).Select(0);
      *description = w.Control(add_remove::kDescription).Text();
    }
    w.Click(kIdOk);
  });
  // The command's own result is ignored; rows stay empty if the dialog never appeared.
  Main().ChooseMenu(cmd::kAddRemoveSnapin);
  return rows;
}

bool ConsoleDriver::RemoveSnapin(const std::string& name) {
  bool found = false;
  ui_.Once(WindowMatch::Title(kAddRemoveTitle), [&](WindowDriver& w) {
    found = w.SelectText(add_remove::kAdded, name);
    if (found) w.Click(add_remove::kRemove);
    w.Click(kIdOk);
  });
  // ChooseMenu runs first, so found has been set by the dialog handler before it is read.
  return Main().ChooseMenu(cmd::kAddRemoveSnapin) && found;
}

bool ConsoleDriver::SaveAs(const std::filesystem::path& file) {
  ui_.Once(WindowMatch::Title(kSaveAsTitle), [&](WindowDriver& w) {
    w.Type(kFileNameEdit, file.string());
    w.Click(kIdOk);
  });
  // Success also needs the console's current file to be the given path afterwards.
  return Main().ChooseMenu(cmd::kSaveAs) && console_->file() == file;
}

bool ConsoleDriver::Save() { return Main().ChooseMenu(cmd::kSave); }

bool ConsoleDriver::Open(const std::filesystem::path& file, int save_answer) {
  // The save question is answered only when the console is dirty, since only then is it expected.
  if (console_->IsDirty()) ui_.AnswerMessageBox("Save console settings", save_answer);
  ui_.Once(WindowMatch::Title(kOpenTitle), [&](WindowDriver& w) {
    w.Type(kFileNameEdit, file.string());
    w.Click(kIdOk);
  });
  return Main().ChooseMenu(cmd::kOpen) && console_->file() == file;
}

bool ConsoleDriver::Close(int save_answer) {
  if (console_->IsDirty()) ui_.AnswerMessageBox("Save console settings", save_answer);
  // Succeeds only if the window closed and the console stopped running.
  return Main().Close() && !console_->running();
}

std::vector<std::string> ConsoleDriver::TreePaths() const { return Tree().TreePaths(); }

bool ConsoleDriver::Expand(const std::string& path) { return Tree().ExpandTreeItem(path, true); }
bool ConsoleDriver::Select(const std::string& path) { return Tree().SelectTreeItem(path); }
bool ConsoleDriver::DoubleClick(const std::string& path) { return Tree().DoubleClickTreeItem(path); }

std::string ConsoleDriver::Selected() const {
  const TreeItem item = Tree().TreeSelection();
  const auto* tree = Tree().As<TreeViewControl>();
  if (!item || !tree) return {};
  std::string path = tree->ItemText(item);
  // Walks up the parents, prefixing each one and a slash, so 'Folder A' under 'Sample Root [Lab]'
  // gives 'Sample Root [Lab]/Folder A'.
  for (TreeItem p = tree->Parent(item); p; p = tree->Parent(p)) path = tree->ItemText(p) + "/" + path;
  return path;
}

std::vector<std::string> ConsoleDriver::Columns() const {
  std::vector<std::string> titles;
  for (const auto& c : List().Columns()) titles.push_back(c.title);
  return titles;
}

std::vector<std::vector<std::string>> ConsoleDriver::ResultRows() const { return List().Rows(); }
bool ConsoleDriver::ResultIsWeb() const { return Web().Visible(); }
std::string ConsoleDriver::ResultHtml() const {
  const auto* web = Web().As<WebViewControl>();
  return web ? web->html() : std::string();
}
std::string ConsoleDriver::Description() const { return Main().Control(ids::kDescriptionBar).Text(); }
std::string ConsoleDriver::Status() const { return Main().Control(ids::kStatusBar).Text(); }
bool ConsoleDriver::DoubleClickRow(int row) { return List().DoubleClickItem(row); }
bool ConsoleDriver::ClickColumn(int column) { return List().ClickColumn(column); }

bool ConsoleDriver::FollowLinkText(const std::string& text) {
  // Finds <a href="X">...text...</a> in the shown page.
  const std::string html = ResultHtml();
  // Each anchor's visible text is collected outside any inner tags, from after the opening tag's
  // '>' up to the next '</a>'; an anchor without '</a>' ends the search.
  for (std::size_t at = html.find("<a "); at != std::string::npos; at = html.find("<a ", at + 1)) {
    const std::size_t end = html.find("</a>", at);
    if (end == std::string::npos) break;
    std::string inner;
    bool in_tag = false;
    for (std::size_t i = html.find('>', at) + 1; i < end; ++i) {
      if (html[i] == '<') in_tag = true;
      else if (html[i] == '>') in_tag = false;
      else if (!in_tag) inner += html[i];
    }
    if (inner.find(text) == std::string::npos) continue;
    // The href is used only if it appears before the anchor's end. Its value runs from after the
    // six characters of href=" up to the next quote, so <a href="x.htm">Open <b>A</b></a> follows
    // x.htm for the text 'Open A'.
    const std::size_t href = html.find("href=\"", at);
    if (href == std::string::npos || href > end) continue;
    const std::size_t close = html.find('"', href + 6);
    return Web().FollowLink(html.substr(href + 6, close - href - 6));
  }
  return false;
}

bool ConsoleDriver::ChooseInPopup(const std::string& text) {
  bool chosen = false;
  ui_.Once(WindowMatch::Kind(WindowKind::kPopupMenu), [&](WindowDriver& w) {
    const res::MenuItem* item = w.Menu() ? FindItem(w.Menu()->items, text) : nullptr;
    chosen = item && w.ChooseMenu(item->id);
    // Closing an unmatched popup keeps it from staying open after the handler.
    if (!chosen) w.Close();
  });
  return chosen;
}

std::vector<std::string> ConsoleDriver::ContextMenu(const std::string& path) {
  std::vector<std::string> texts;
  ui_.Once(WindowMatch::Kind(WindowKind::kPopupMenu), [&](WindowDriver& w) {
    // The menu is only read and closed, so no command runs.
    if (w.Menu()) texts = Describe(w.Menu()->items);
    w.Close();
  });
  Tree().RightClickItem(static_cast<int>(Tree().FindTreeItem(path)));
  return texts;
}

bool ConsoleDriver::ContextCommand(const std::string& path, const std::string& text) {
  const TreeItem item = Tree().FindTreeItem(path);
  // Checked before the handler is registered, so an unknown path leaves no handler waiting.
  if (!item) return false;
  bool chosen = false;
  ui_.Once(WindowMatch::Kind(WindowKind::kPopupMenu), [&](WindowDriver& w) {
    const res::MenuItem* found = w.Menu() ? FindItem(w.Menu()->items, text) : nullptr;
    chosen = found && w.ChooseMenu(found->id);
    if (!chosen) w.Close();
  });
  // The right-click comes first in the &&, so chosen is read only after the popup was handled.
  return Tree().RightClickItem(static_cast<int>(item)) && chosen;
}

bool ConsoleDriver::ResultContextCommand(int row, const std::string& text) {
  bool chosen = false;
  ui_.Once(WindowMatch::Kind(WindowKind::kPopupMenu), [&](WindowDriver& w) {
    const res::MenuItem* found = w.Menu() ? FindItem(w.Menu()->items, text) : nullptr;
    chosen = found && w.ChooseMenu(found->id);
    if (!chosen) w.Close();
  });
  return List().RightClickItem(row) && chosen;
}

bool ConsoleDriver::ActionCommand(const std::string& text) {
  const res::MenuItem* action = ActionPopup(Main());
  const res::MenuItem* item = action ? FindItem(action->children, text) : nullptr;
  // Chosen by id from the menu bar, without opening the Action popup.
  return item && Main().ChooseMenu(item->id);
}

std::vector<std::string> ConsoleDriver::ActionMenu() const {
  const res::MenuItem* action = ActionPopup(Main());
  return action ? Describe(action->children) : std::vector<std::string>{};
}

bool ConsoleDriver::Properties(const std::string& path, const SheetHandler& sheet) {
  // The sheet handler is registered before the command so it answers the sheet that the Properties
  // item opens.
  ui_.Once(WindowMatch::Kind(WindowKind::kPropertySheet), sheet);
  return ContextCommand(path, "Properties");
}

bool ConsoleDriver::Refresh(const std::string& path) { return ContextCommand(path, "Refresh"); }

bool ConsoleDriver::Drag(const std::string& from, const std::string& to) {
  // The tree's drop gesture, as the web desktop sends it.
  return Tree().DragTreeItem(from, to);
}

std::vector<std::string> ConsoleDriver::ToolbarButtons() const {
  std::vector<std::string> texts;
  // Ids are read consecutively from the first toolbar button, and the list ends at the first id
  // with no control.
  for (std::uint32_t id = ids::kFirstToolbarButton;; ++id) {
    ControlDriver b = Main().Control(id);
    if (!b.exists()) break;
    texts.push_back(b.Text());
  }
  return texts;
}

bool ConsoleDriver::ClickToolbarButton(const std::string& text) {
  ControlDriver b = Main().ControlByText(text);
  return b.exists() && b.Click();
}

}  // namespace mconsole::testing
