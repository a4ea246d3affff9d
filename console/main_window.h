#pragma once
// The console's main window: the menu bar, the scope tree on the left, the result pane on the
// right (a list, or a web view for HTML views and taskpads) under its description bar, the
// toolbar row and the status bar. It only lays out and routes; the console decides. Rows with
// nothing to show (no toolbar buttons, no selected node) take no room.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/resource_types.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/static_control.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/web_view_control.h"

namespace mconsole {

class Console;

// Control ids of the main window.
namespace ids {
constexpr std::uint32_t kScopeTree = 100;
constexpr std::uint32_t kResultList = 101;
constexpr std::uint32_t kResultWeb = 102;
constexpr std::uint32_t kStatusBar = 103;
constexpr std::uint32_t kDescriptionBar = 104;  // the snap-in's text, at the bar's right
constexpr std::uint32_t kResultTitle = 105;     // the selected node's name, at the bar's left
constexpr std::uint32_t kFirstToolbarButton = 2000;  // toolbar buttons, in order
}  // namespace ids

// Commands of the console's own menus.
namespace cmd {
constexpr std::uint32_t kOpen = 1001;
constexpr std::uint32_t kSave = 1002;
constexpr std::uint32_t kSaveAs = 1003;
constexpr std::uint32_t kAddRemoveSnapin = 1004;
constexpr std::uint32_t kExit = 1005;
constexpr std::uint32_t kProperties = 1010;
constexpr std::uint32_t kRefresh = 1011;
constexpr std::uint32_t kCopy = 1012;
constexpr std::uint32_t kPaste = 1013;
constexpr std::uint32_t kDelete = 1014;
constexpr std::uint32_t kHelpTopics = 1020;
constexpr std::uint32_t kAbout = 1021;
// Snap-in menu items are numbered from here in the order collected.
constexpr std::uint32_t kFirstSnapinCommand = 20000;
}  // namespace cmd

class MainWindow : public plat::ui::FrameWindow {
 public:
  explicit MainWindow(Console& console);

  bool Build(const std::string& title);
  plat::ui::TreeViewControl* tree() const;
  plat::ui::ListViewControl* list() const;
  plat::ui::WebViewControl* web() const;
  // Shows the list or the web view in the result pane.
  void ShowList(bool list);
  void SetStatus(const std::string& text);
  std::string status() const;
  void SetDescription(const std::string& text);
  // The name of the node whose result pane shows; empty hides the description bar.
  void SetResultTitle(const std::string& text);
  // The menu bar with this Action popup.
  void SetActionMenu(plat::res::MenuItem action);
  // Replaces the toolbar buttons (texts and enabled states); clicks come back by index.
  void SetToolbar(const std::vector<std::pair<std::string, bool>>& buttons);

 private:
  void OnTreeSelChanged(const plat::ui::NotifyInfo& info);
  std::intptr_t OnTreeExpanding(const plat::ui::NotifyInfo& info);
  void OnTreeDoubleClick(const plat::ui::NotifyInfo& info);
  void OnTreeRightClick(const plat::ui::NotifyInfo& info);
  void OnTreeDrop(const plat::ui::NotifyInfo& info);
  void OnListDoubleClick(const plat::ui::NotifyInfo& info);
  void OnListRightClick(const plat::ui::NotifyInfo& info);
  void OnListColumnClick(const plat::ui::NotifyInfo& info);
  void OnWebNavigate(const plat::ui::NotifyInfo& info);
  void OnCloseBox();
  // Places the panes below the toolbar row and the description bar when they show.
  void Layout();

  Console& console_;
  std::vector<plat::ui::Hwnd> toolbar_;
  bool has_title_ = false;
};

}  // namespace mconsole
