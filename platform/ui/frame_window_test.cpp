/*
 * Drives a frame window subclass as a user would, through the automation driver; the subclass
 * routes a web view link, a menu command and the close box to its own handlers through the message
 * map. The test checks that following a link and choosing a menu item reach those handlers while
 * the frame's content does not change on its own. It also checks that a grayed item cannot be
 * chosen, and that the close box only asks: the window lasts until DestroyWindow.
 */
#include "platform/ui/frame_window.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/web_view_control.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;

// Control ids for the tree and the web view, and the menu command id.
constexpr std::uint32_t kScope = 10, kResult = 11, kConnect = 32783;

// A console-like main window: a scope tree and a web view for the result pane.
class ConsoleFrame : public FrameWindow {
 public:
  ConsoleFrame() {
    OnNotify(kResult, notify::kWebNavigate, &ConsoleFrame::OnLink);
    OnClicked(kConnect, &ConsoleFrame::OnConnect);
    OnClose(&ConsoleFrame::OnCloseBox);
  }
  std::vector<std::string> links;
  int connects = 0;
  bool close_asked = false;

 private:
  void OnLink(const NotifyInfo& info) { links.push_back(info.text); }
  void OnConnect() { ++connects; }
  void OnCloseBox() { close_asked = true; }
};

TEST(FrameWindow, HostsControlsAMenuAndAWebView) {
  automation::Automation ui{automation::ReportToGoogleTest()};
  ConsoleFrame frame;
  ASSERT_TRUE(frame.Create("Console Root", Rect{0, 0, 600, 400}));
  // A second Create fails while the first window exists.
  EXPECT_FALSE(frame.Create("again", Rect{}));
  const Hwnd tree = frame.AddControl(TemplateLine(kScope, cc::kTreeView, "", st::kTabStop));
  const Hwnd web = frame.AddControl(TemplateLine(kResult, WebViewControl::kClassName, "", 0));
  res::MenuItem action;
  action.text = "&Action";
  action.popup = true;
  res::MenuItem connect;
  connect.text = "Connect to Domain...";
  connect.id = kConnect;
  action.children = {connect};
  // The menu bar has one popup, Action, which holds the Connect item.
  ASSERT_TRUE(frame.SetMenu(res::Menu{{action}}));
  frame.Show();

  auto* view = WindowSystem::Get().FindAs<WebViewControl>(web);
  ASSERT_NE(view, nullptr);
  view->SetContent("<html><a href='res://snapin/#task100'>Search</a></html>", "report.htm");
  WindowSystem::Get().FindAs<TreeViewControl>(tree)->InsertItem(kTreeRoot, kTreeLast, "NIMBA 2000");

  automation::WindowDriver w = *ui.Find(automation::WindowMatch::Kind(WindowKind::kFrame));
  EXPECT_EQ(w.Title(), "Console Root");
  EXPECT_TRUE(w.Control(kResult).FollowLink("res://snapin/#task100"));
  EXPECT_EQ(frame.links, std::vector<std::string>{"res://snapin/#task100"});
  EXPECT_EQ(view->html(), "<html><a href='res://snapin/#task100'>Search</a></html>")
      << "the frame decides what to show next";
  EXPECT_TRUE(w.ChooseMenu(kConnect));
  EXPECT_EQ(frame.connects, 1);
  // Grays the Connect item, so the automated choice below is refused.
  ASSERT_TRUE(frame.SetMenuItemState(kConnect, true, false));
  EXPECT_FALSE(w.ChooseMenu(kConnect));
  EXPECT_TRUE(w.Close());
  EXPECT_TRUE(frame.close_asked);
  EXPECT_TRUE(w.exists()) << "closing is the frame's decision";
  frame.DestroyWindow();
  EXPECT_FALSE(w.exists());
}

}  // namespace
}  // namespace plat::ui
