/*
 * Implements the drivers a test uses to read and operate windows and controls. Each query looks
 * its handle up again in the window system and falls back to a neutral value (kUnknown, 0, empty,
 * false) when the lookup yields nothing or the window is of another kind. Actions never change
 * controls directly; they build an InputEvent addressed to the handle and return the result of
 * WindowSystem::DeliverInput. Tree items are addressed by slash-joined text paths from the root,
 * which FindTreeItem resolves.
 */
#include "platform/ui/automation_driver.h"

#include <functional>

#include "platform/base/text.h"
#include "platform/ui/button_control.h"
#include "platform/ui/combo_box_control.h"
#include "platform/ui/edit_control.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/tab_control.h"

namespace plat::ui::automation {

namespace {
WindowSystem& Ws() { return WindowSystem::Get(); }
}  // namespace

// --- ControlDriver: state ---

WindowKind ControlDriver::kind() const {
  const Window* w = window();
  return w ? w->kind() : WindowKind::kUnknown;
}

std::uint32_t ControlDriver::id() const {
  const Window* w = window();
  return w ? w->id() : 0;
}

std::uint32_t ControlDriver::style() const {
  const Window* w = window();
  return w ? w->style() : 0;
}

std::string ControlDriver::Text() const {
  const Window* w = window();
  if (!w) return {};
  // A password edit reports one '*' per UTF-16 code unit of its text, so "abc" reads as "***" and
  // the real text is never returned.
  if (const auto* e = dynamic_cast<const EditControl*>(w); e && e->password()) {
    return std::string(Utf8ToUtf16(e->text()).size(), '*');
  }
  return w->text();
}

bool ControlDriver::Enabled() const {
  const Window* w = window();
  return w && w->enabled();
}

bool ControlDriver::Visible() const {
  const Window* w = window();
  return w && w->visible();
}

// Controls that are not buttons read as kUnchecked.
int ControlDriver::Checked() const {
  const auto* b = As<ButtonControl>();
  return b ? b->check() : kUnchecked;
}

std::vector<std::string> ControlDriver::Items() const {
  std::vector<std::string> out;
  if (const auto* lb = As<ListBoxControl>()) {
    for (const ListItem& i : lb->items()) out.push_back(i.text);
  } else if (const auto* cb = As<ComboBoxControl>()) {
    for (const ListItem& i : cb->items()) out.push_back(i.text);
  } else if (const auto* lv = As<ListViewControl>()) {
    // A list view item contributes the text of its first column; at() throws if an item has no
    // texts.
    for (const ListViewItem& i : lv->items()) out.push_back(i.texts.at(0));
  } else if (const auto* tab = As<TabControl>()) {
    // Tab controls report their tab titles as items, so SelectText can pick a tab by its title.
    out = tab->tabs();
  }
  return out;
}

std::vector<int> ControlDriver::Selection() const {
  if (const auto* lb = As<ListBoxControl>()) return lb->SelectedItems();
  if (const auto* lv = As<ListViewControl>()) return lv->SelectedItems();
  if (const auto* cb = As<ComboBoxControl>()) {
    // Single-selection controls give a one-element list, or an empty list when the selection is
    // kNoItem.
    return cb->GetCurSel() == kNoItem ? std::vector<int>{} : std::vector<int>{cb->GetCurSel()};
  }
  if (const auto* tab = As<TabControl>()) {
    return tab->selection() == kNoItem ? std::vector<int>{} : std::vector<int>{tab->selection()};
  }
  return {};
}

std::intptr_t ControlDriver::ItemData(int index) const {
  if (const auto* lb = As<ListBoxControl>()) return lb->ItemData(index);
  if (const auto* cb = As<ComboBoxControl>()) return cb->ItemData(index);
  if (const auto* lv = As<ListViewControl>()) return lv->ItemData(index);
  return 0;
}

std::vector<ListViewColumn> ControlDriver::Columns() const {
  const auto* lv = As<ListViewControl>();
  return lv ? lv->columns() : std::vector<ListViewColumn>{};
}

std::vector<std::vector<std::string>> ControlDriver::Rows() const {
  std::vector<std::vector<std::string>> rows;
  const auto* lv = As<ListViewControl>();
  if (!lv) return rows;
  // The width is at least one, so a list view without columns still yields one cell per item.
  const std::size_t width = std::max<std::size_t>(1, lv->columns().size());
  for (int i = 0; i < lv->count(); ++i) {
    std::vector<std::string> row;
    for (std::size_t c = 0; c < width; ++c) row.push_back(lv->ItemText(i, static_cast<int>(c)));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<int> ControlDriver::ItemImages() const {
  std::vector<int> out;
  if (const auto* lv = As<ListViewControl>()) {
    for (const ListViewItem& i : lv->items()) out.push_back(i.image);
  }
  return out;
}

std::vector<std::string> ControlDriver::TreePaths() const {
  std::vector<std::string> out;
  const auto* tv = As<TreeViewControl>();
  if (!tv) return out;
  // The walk is depth-first, with each parent before its children. For example, a root child "A"
  // holding "B" gives "A", then "A/B".
  std::function<void(TreeItem, const std::string&)> walk = [&](TreeItem parent,
                                                               const std::string& prefix) {
    for (TreeItem c : tv->Children(parent)) {
      const std::string path = prefix.empty() ? tv->ItemText(c) : prefix + "/" + tv->ItemText(c);
      out.push_back(path);
      walk(c, path);
    }
  };
  walk(kTreeRoot, "");
  return out;
}

TreeItem ControlDriver::FindTreeItem(const std::string& path) const {
  const auto* tv = As<TreeViewControl>();
  if (!tv) return 0;
  TreeItem at = kTreeRoot;
  std::size_t start = 0;
  // Walks one path segment per level from the root. For "A/B", it looks for a root child "A" and
  // then for "B" under it, and the first child with equal text wins. A missing segment gives 0,
  // and an empty path looks for a root child with empty text.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos
                                                                           : slash - start);
    TreeItem found = 0;
    for (TreeItem c : tv->Children(at)) {
      if (tv->ItemText(c) == part) {
        found = c;
        break;
      }
    }
    if (!found) return 0;
    at = found;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  // The result is never kTreeRoot; 0 means not found.
  return at == kTreeRoot ? 0 : at;
}

TreeItem ControlDriver::TreeSelection() const {
  const auto* tv = As<TreeViewControl>();
  return tv ? tv->selection() : 0;
}

bool ControlDriver::TreeExpanded(const std::string& path) const {
  const auto* tv = As<TreeViewControl>();
  // An unknown path, or a control that is not a tree, reports false.
  const TreeNode* n = tv ? tv->Item(FindTreeItem(path)) : nullptr;
  return n && n->expanded;
}

// --- ControlDriver: actions ---

bool ControlDriver::Deliver(InputEvent event) const {
  // Sets this driver's handle as the target, so callers can build events without naming a window.
  event.window = hwnd_;
  return Ws().DeliverInput(event);
}

bool ControlDriver::Click() { return Deliver(InputEvent{InputKind::kClick}); }

bool ControlDriver::Type(const std::string& text) {
  InputEvent e{InputKind::kSetText};
  e.text = text;
  return Deliver(e);
}

bool ControlDriver::Check(bool checked) {
  const int want = checked ? kChecked : kUnchecked;
  // Returns at once when the state already matches, so no click is delivered.
  if (Checked() == want) return true;
  // A three-state box may need two clicks to get there.
  for (int i = 0; i < 2 && Checked() != want; ++i) {
    if (!Click()) return false;
  }
  // Returns false if the clicks did not reach the wanted state, or if a click was not delivered.
  return Checked() == want;
}

bool ControlDriver::Select(int index) { return Select(std::vector<int>{index}); }

bool ControlDriver::Select(const std::vector<int>& indices) {
  InputEvent e{InputKind::kSelect};
  // The indices go into the event as given; the receiving control decides whether they are valid.
  e.items.assign(indices.begin(), indices.end());
  return Deliver(e);
}

bool ControlDriver::SelectText(const std::string& text) {
  const std::vector<std::string> items = Items();
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The first item with exactly equal text is selected by its index.
    if (items[i] == text) return Select(static_cast<int>(i));
  }
  return false;
}

bool ControlDriver::ClickItem(int index) {
  InputEvent e{InputKind::kClick};
  e.item = index;
  return Deliver(e);
}

bool ControlDriver::DoubleClickItem(int index) {
  InputEvent e{InputKind::kDoubleClick};
  e.item = index;
  return Deliver(e);
}

bool ControlDriver::RightClickItem(int index) {
  InputEvent e{InputKind::kRightClick};
  e.item = index;
  return Deliver(e);
}

bool ControlDriver::ClickColumn(int column) {
  InputEvent e{InputKind::kColumnClick};
  e.item = column;
  return Deliver(e);
}

bool ControlDriver::SelectTreeItem(const std::string& path) {
  const TreeItem item = FindTreeItem(path);
  if (!item) return false;
  InputEvent e{InputKind::kClick};
  // Tree items travel in the same item field as list indices, here holding the TreeItem resolved
  // from the path.
  e.item = item;
  return Deliver(e);
}

bool ControlDriver::DoubleClickTreeItem(const std::string& path) {
  const TreeItem item = FindTreeItem(path);
  if (!item) return false;
  InputEvent e{InputKind::kDoubleClick};
  e.item = item;
  return Deliver(e);
}

bool ControlDriver::ExpandTreeItem(const std::string& path, bool expand) {
  const TreeItem item = FindTreeItem(path);
  if (!item) return false;
  InputEvent e{InputKind::kExpand};
  e.item = item;
  e.flag = expand;
  return Deliver(e);
}

bool ControlDriver::DragTreeItem(const std::string& from, const std::string& to) {
  const TreeItem item = FindTreeItem(from);
  const TreeItem target = FindTreeItem(to);
  // Both paths must resolve; otherwise nothing is delivered.
  if (!item || !target) return false;
  InputEvent e{InputKind::kDrop};
  e.item = item;
  e.target = target;
  return Deliver(e);
}

bool ControlDriver::FollowLink(const std::string& address) {
  InputEvent e{InputKind::kNavigate};
  e.text = address;
  return Deliver(e);
}

// --- WindowDriver ---

std::string WindowDriver::Title() const {
  const Window* w = Ws().Find(hwnd_);
  return w ? w->text() : std::string();
}

WindowKind WindowDriver::kind() const {
  const Window* w = Ws().Find(hwnd_);
  return w ? w->kind() : WindowKind::kUnknown;
}

std::uint32_t WindowDriver::template_id() const {
  const Window* w = Ws().Find(hwnd_);
  return w ? w->template_id() : 0;
}

bool WindowDriver::Enabled() const {
  const Window* w = Ws().Find(hwnd_);
  return w && w->enabled();
}

bool WindowDriver::Visible() const {
  const Window* w = Ws().Find(hwnd_);
  return w && w->visible();
}

std::string WindowDriver::MessageText() const {
  const auto* box = Ws().FindAs<MessageBoxWindow>(hwnd_);
  return box ? box->message() : std::string();
}

MessageIcon WindowDriver::Icon() const {
  const auto* box = Ws().FindAs<MessageBoxWindow>(hwnd_);
  return box ? box->icon() : MessageIcon::kNone;
}

std::vector<int> WindowDriver::Buttons() const {
  const auto* box = Ws().FindAs<MessageBoxWindow>(hwnd_);
  return box ? box->buttons() : std::vector<int>{};
}

const res::Menu* WindowDriver::Menu() const {
  const Window* w = Ws().Find(hwnd_);
  // Returns null when the window is gone or has no menu.
  return w && w->menu() ? &*w->menu() : nullptr;
}

namespace {

// Direct children first, then the children of visible child dialogs, then of hidden ones.
template <class Match>
Hwnd SearchControls(Hwnd root, Match match) {
  // Only one level of child dialogs is searched, so controls inside a dialog nested in a page are
  // not found. The first match in this order wins, so a direct child hides a control with the same
  // id on a page.
  const Window* w = Ws().Find(root);
  if (!w) return kNoWindow;
  for (Hwnd c : w->children()) {
    if (const Window* cw = Ws().Find(c); cw && match(*cw)) return c;
  }
  for (bool visible : {true, false}) {
    for (Hwnd c : w->children()) {
      const Window* page = Ws().Find(c);
      if (!page || page->kind() != WindowKind::kDialog || page->visible() != visible) continue;
      for (Hwnd pc : page->children()) {
        if (const Window* pw = Ws().Find(pc); pw && match(*pw)) return pc;
      }
    }
  }
  return kNoWindow;
}

}  // namespace

ControlDriver WindowDriver::Control(std::uint32_t id) const {
  return ControlDriver(SearchControls(hwnd_, [&](const Window& w) { return w.id() == id; }));
}

ControlDriver WindowDriver::ControlByText(const std::string& text) const {
  return ControlDriver(SearchControls(hwnd_, [&](const Window& w) {
    // Dialogs are excluded, so a page whose text equals the wanted text is not returned in place
    // of a control.
    return w.kind() != WindowKind::kDialog && w.text() == text;
  }));
}

int WindowDriver::ActivePage() const {
  // Reads the child with id 0x3020 as a TabControl; kNoItem comes back when there is no such tab
  // control.
  const auto* tab = Ws().FindAs<TabControl>(Ws().ChildById(hwnd_, 0x3020));
  return tab ? tab->selection() : kNoItem;
}

std::vector<std::string> WindowDriver::PageTitles() const {
  const auto* tab = Ws().FindAs<TabControl>(Ws().ChildById(hwnd_, 0x3020));
  return tab ? tab->tabs() : std::vector<std::string>{};
}

bool WindowDriver::SelectPage(int index) {
  // Wizards hide their tabs; a user cannot pick a page there.
  return ControlDriver(Ws().ChildById(hwnd_, 0x3020)).Select(index);
}

WindowDriver WindowDriver::Page() const {
  const Window* w = Ws().Find(hwnd_);
  if (!w) return WindowDriver();
  for (Hwnd c : w->children()) {
    // The first visible child dialog is taken as the current page; an empty driver comes back when
    // none is visible.
    const Window* page = Ws().Find(c);
    if (page && page->kind() == WindowKind::kDialog && page->visible()) return WindowDriver(c);
  }
  return WindowDriver();
}

bool WindowDriver::ChooseMenu(std::uint32_t command) {
  // Unlike ControlDriver actions, window-level events name their window in the initializer.
  InputEvent e{InputKind::kMenuCommand, hwnd_};
  e.command = command;
  return Ws().DeliverInput(e);
}

bool WindowDriver::Close() { return Ws().DeliverInput(InputEvent{InputKind::kClose, hwnd_}); }

bool WindowDriver::PressKey(std::uint32_t key) {
  InputEvent e{InputKind::kKey, hwnd_};
  e.key = key;
  return Ws().DeliverInput(e);
}

}  // namespace plat::ui::automation
