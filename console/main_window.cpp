/*
 * Builds the console's main frame and forwards what the user does to Console. The constructor
 * routes notifications from the scope tree, the result list and the web view to the handlers
 * below, and it sends every clicked command id to Console::OnConsoleCommand. That covers menu
 * items, snap-in items and toolbar buttons. Build creates the frame and its controls at
 * placeholder sizes, then calls Layout. Layout derives every pane rectangle from toolbar_ and
 * has_title_, so SetToolbar and SetResultTitle call it again after changing those fields. Controls
 * are looked up by id through WindowSystem on each call, and a missing control is skipped.
 */
#include "console/main_window.h"

#include "console/console.h"
#include "platform/ui/template_builder.h"
#include "platform/ui/window_system.h"

namespace mconsole {

using namespace plat;
using namespace plat::ui;

namespace {

// A plain menu entry that sends 'id' when chosen.
res::MenuItem MenuCommandItem(const char* text, std::uint32_t id) {
  res::MenuItem item;
  item.text = text;
  item.id = id;
  return item;
}

// A submenu entry that holds 'children'.
res::MenuItem Popup(const char* text, std::vector<res::MenuItem> children) {
  res::MenuItem popup;
  popup.text = text;
  popup.popup = true;
  popup.children = std::move(children);
  return popup;
}

// The layout in dialog units: about 1200 x 760 pixels, which fits a 1280 x 900 browser page
// beside the desktop's task bar. The scope pane is wide enough for a root node's name with its
// server (the user can drag the splitter between the panes in the browser).
constexpr std::int32_t kWidth = 800;
constexpr std::int32_t kHeight = 470;
constexpr std::int32_t kScopeWidth = 230;
constexpr std::int32_t kSplitterWidth = 4;
constexpr std::int32_t kToolbarRow = 16;
constexpr std::int32_t kDescriptionRow = 14;
constexpr std::int32_t kStatusRow = 12;
// The result pane starts right of the scope pane and the splitter: 230 + 4 = 234.
constexpr std::int32_t kResultX = kScopeWidth + kSplitterWidth;
// Bar texts are names and messages, not labels: '&' is a character, and a line never wraps.
constexpr std::uint32_t kBarTextStyle = 0x80 /* no prefix */ | 0xC /* no word wrap */;
// The description text is right-aligned on the same row as the left-aligned title.
constexpr std::uint32_t kRightBarTextStyle = 0x80 /* no prefix */ | res::style::kSsRight;

res::MenuItem Separator() {
  res::MenuItem item;
  item.separator = true;
  return item;
}

}  // namespace

MainWindow::MainWindow(Console& console) : console_(console) {
  OnNotify(ids::kScopeTree, notify::kTreeSelChanged, &MainWindow::OnTreeSelChanged);
  OnNotify(ids::kScopeTree, notify::kTreeItemExpanding, &MainWindow::OnTreeExpanding);
  OnNotify(ids::kScopeTree, notify::kDoubleClick, &MainWindow::OnTreeDoubleClick);
  OnNotify(ids::kScopeTree, notify::kRightClick, &MainWindow::OnTreeRightClick);
  OnNotify(ids::kScopeTree, notify::kTreeDrop, &MainWindow::OnTreeDrop);
  OnNotify(ids::kResultList, notify::kDoubleClick, &MainWindow::OnListDoubleClick);
  OnNotify(ids::kResultList, notify::kRightClick, &MainWindow::OnListRightClick);
  OnNotify(ids::kResultList, notify::kColumnClick, &MainWindow::OnListColumnClick);
  OnNotify(ids::kResultWeb, notify::kWebNavigate, &MainWindow::OnWebNavigate);
  OnClose(&MainWindow::OnCloseBox);
  // Menu commands and toolbar buttons.
  AddHandler(MessageKind::kCommand, kAnyId, command::kClicked, [this](const Message& m) {
    // Toolbar button i arrives here as kFirstToolbarButton + i. The handler always returns 0.
    console_.OnConsoleCommand(m.id);
    return std::intptr_t{0};
  });
}

bool MainWindow::Build(const std::string& title) {
  // If the frame cannot be created, no controls are added.
  if (!Create(title, Rect{0, 0, kWidth, kHeight})) return false;
  namespace st = res::style;
  // Placed for real by Layout().
  AddControl(Place(ids::kScopeTree, res::control_class::kTreeView, "",
                   st::kTabStop | st::kBorder | st::kTvsHasButtons | st::kTvsHasLines |
                       st::kTvsLinesAtRoot | st::kTvsShowSelAlways,
                   0, 0, kScopeWidth, 1));
  // The title and the description bar share one rectangle. Their alignment keeps the two texts
  // apart.
  AddControl(Place(ids::kResultTitle, res::control_class::kStatic, "", kBarTextStyle, kResultX, 0, kWidth - kResultX, 12));
  AddControl(Place(ids::kDescriptionBar, res::control_class::kStatic, "", kRightBarTextStyle, kResultX, 0,
                   kWidth - kResultX, 12));
  AddControl(Place(ids::kResultList, res::control_class::kListView, "",
                   st::kTabStop | st::kBorder | st::kLvsReport | st::kLvsShowSelAlways, kResultX, 0,
                   kWidth - kResultX, 1));
  // The web view gets the same rectangle as the list. ShowList decides which of the two is
  // visible.
  AddControl(Place(ids::kResultWeb, WebViewControl::kClassName, "", st::kBorder, kResultX, 0, kWidth - kResultX, 1));
  AddControl(Place(ids::kStatusBar, res::control_class::kStatic, "", kBarTextStyle, 0, kHeight - kStatusRow,
                   kWidth, kStatusRow));
  // The result pane starts out showing the list.
  ShowList(true);
  // Replaces the placeholder heights of 1 with the real sizes.
  Layout();
  // The Action popup stays empty until the console supplies its items.
  SetActionMenu(Popup("&Action", {}));
  return true;
}

// Example: with no toolbar and no title, top is 0 and bottom is 470 - 12 - 2 = 456, so the tree
// and the list are 456 high. With both, top is 16 and result_top is 30, so the list is 426 high
// and the tree is 440.
void MainWindow::Layout() {
  const std::int32_t top = toolbar_.empty() ? 0 : kToolbarRow;
  const std::int32_t bottom = kHeight - kStatusRow - 2;
  const std::int32_t result_top = top + (has_title_ ? kDescriptionRow : 0);
  const auto place = [&](std::uint32_t id, Rect rect) {
    if (Window* w = WindowSystem::Get().Find(Item(id))) w->SetRect(rect);
  };
  place(ids::kScopeTree, Rect{0, top, kScopeWidth, bottom - top});
  for (std::uint32_t bar : {ids::kResultTitle, ids::kDescriptionBar}) {
    place(bar, Rect{kResultX, top, kWidth - kResultX, 12});
    // Both bars are hidden while no title is set, and the result panes move up into their row.
    if (Window* w = WindowSystem::Get().Find(Item(bar))) w->SetVisible(has_title_);
  }
  for (std::uint32_t pane : {ids::kResultList, ids::kResultWeb})
    place(pane, Rect{kResultX, result_top, kWidth - kResultX, bottom - result_top});
}

TreeViewControl* MainWindow::tree() const {
  return WindowSystem::Get().FindAs<TreeViewControl>(Item(ids::kScopeTree));
}
ListViewControl* MainWindow::list() const {
  return WindowSystem::Get().FindAs<ListViewControl>(Item(ids::kResultList));
}
WebViewControl* MainWindow::web() const {
  return WindowSystem::Get().FindAs<WebViewControl>(Item(ids::kResultWeb));
}

// Exactly one of the list and the web view is made visible.
void MainWindow::ShowList(bool list) {
  if (Window* w = WindowSystem::Get().Find(Item(ids::kResultList))) w->SetVisible(list);
  if (Window* w = WindowSystem::Get().Find(Item(ids::kResultWeb))) w->SetVisible(!list);
}

void MainWindow::SetStatus(const std::string& text) {
  if (Window* w = WindowSystem::Get().Find(Item(ids::kStatusBar))) w->SetText(text);
}

std::string MainWindow::status() const {
  const Window* w = WindowSystem::Get().Find(Item(ids::kStatusBar));
  // Returns an empty string when the status bar is missing.
  return w ? w->text() : std::string();
}

void MainWindow::SetDescription(const std::string& text) {
  if (Window* w = WindowSystem::Get().Find(Item(ids::kDescriptionBar))) w->SetText(text);
}

void MainWindow::SetResultTitle(const std::string& text) {
  if (Window* w = WindowSystem::Get().Find(Item(ids::kResultTitle))) w->SetText(text);
  // Layout runs only when the title changes between empty and non-empty. Replacing one non-empty
  // title with another does not move anything.
  if (has_title_ == !text.empty()) return;
  has_title_ = !text.empty();
  Layout();
}

// The whole menu bar is rebuilt each time: File, then the given Action popup, then Help.
void MainWindow::SetActionMenu(res::MenuItem action) {
  res::Menu menu;
  menu.items.push_back(Popup("&File", {MenuCommandItem("&Open...", cmd::kOpen), MenuCommandItem("&Save", cmd::kSave),
                                       MenuCommandItem("Save &As...", cmd::kSaveAs), Separator(),
                                       MenuCommandItem("Add/Remove Snap-&in...", cmd::kAddRemoveSnapin),
                                       Separator(), MenuCommandItem("E&xit", cmd::kExit)}));
  menu.items.push_back(std::move(action));
  menu.items.push_back(Popup("&Help", {MenuCommandItem("&Help Topics", cmd::kHelpTopics),
                                       MenuCommandItem("&About Console...", cmd::kAbout)}));
  SetMenu(std::move(menu));
}

void MainWindow::SetToolbar(const std::vector<std::pair<std::string, bool>>& buttons) {
  // The old buttons are destroyed first. Numbering then restarts at kFirstToolbarButton, so button
  // i always sends that id + i.
  for (Hwnd h : toolbar_) WindowSystem::Get().Destroy(h);
  toolbar_.clear();
  int x = 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    const Hwnd h = AddControl(Place(ids::kFirstToolbarButton + static_cast<std::uint32_t>(i),
                                    res::control_class::kButton, buttons[i].first,
                                    res::style::kTabStop, x, 0, 60, 14));
    if (Window* w = WindowSystem::Get().Find(h)) w->SetEnabled(buttons[i].second);
    toolbar_.push_back(h);
    // Each button is 60 units wide, with a 2-unit gap before the next.
    x += 62;
  }
  // Moves the panes below the toolbar row, or back to the top when there are no buttons.
  Layout();
}

void MainWindow::OnTreeSelChanged(const NotifyInfo& info) {
  console_.OnTreeSelection(static_cast<mmc::HScopeItem>(info.tree_item));
}

std::intptr_t MainWindow::OnTreeExpanding(const NotifyInfo& info) {
  // Passes whether the node is opening rather than closing.
  console_.OnTreeExpanding(static_cast<mmc::HScopeItem>(info.tree_item),
                           info.action == tree_action::kExpand);
  return 0;
}

void MainWindow::OnTreeDoubleClick(const NotifyInfo& info) {
  console_.OnTreeDoubleClick(static_cast<mmc::HScopeItem>(info.tree_item));
}

void MainWindow::OnTreeRightClick(const NotifyInfo& info) {
  // A right click away from any tree item opens no menu.
  if (info.tree_item) console_.ShowContextMenu(static_cast<mmc::HScopeItem>(info.tree_item));
}

void MainWindow::OnTreeDrop(const NotifyInfo& info) {
  // Passes the dragged item and the item it was dropped on, both as scope handles.
  console_.DropScopeItem(static_cast<mmc::HScopeItem>(info.tree_item),
                         static_cast<mmc::HScopeItem>(info.tree_drop_target));
}

// The list's row index goes to the console as it is.
void MainWindow::OnListDoubleClick(const NotifyInfo& info) { console_.OnResultDoubleClick(info.item); }
void MainWindow::OnListRightClick(const NotifyInfo& info) { console_.ShowResultContextMenu(info.item); }
void MainWindow::OnListColumnClick(const NotifyInfo& info) { console_.OnResultColumnClick(info.column); }
void MainWindow::OnWebNavigate(const NotifyInfo& info) { console_.FollowLink(info.text); }
void MainWindow::OnCloseBox() { console_.Close(); }

}  // namespace mconsole
