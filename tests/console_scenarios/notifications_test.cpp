// Drag and drop of scope items (query paste, paste, cut or move), and every notification the
// console sends reaching the snap-in.
#include <set>

#include "tests/console_scenarios/console_fixture.h"

namespace mconsole::testing {
namespace {

using namespace plat;

// A drop runs through the snap-in in a fixed order. The target is asked whether it accepts a
// paste, then told to paste, and only after that is the source told to give up its items. The test
// checks this order by each event's position in the log.
TEST_F(ConsoleScenario, DroppingAFolderOnAnotherPastesAndMovesItsItems) {
  AddAndExpandSample();
  ClearEvents();
  ASSERT_TRUE(console_->Drag(Under("Folder A"), Under("Folder B")));
  EXPECT_EQ(console_->Status(), "Dropped \"Folder A\" on \"Folder B\".");
  EXPECT_EQ(console_->Selected(), "") << "a drop selects nothing";
  const auto events = Events();
  // at gives an event's index in the log, or the log's size when the event is missing, so a
  // missing event compares as coming after every recorded one.
  const auto at = [&](const std::string& e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
  EXPECT_LT(at("Notify QUERY_PASTE Folder B"), at("Notify PASTE Folder B"));
  EXPECT_LT(at("Notify PASTE Folder B"), at("Notify CUTORMOVE Folder A"));
  // A missing event's index equals the size, so only this check proves CUTORMOVE was recorded. The
  // two comparisons above cannot tell a missing event from a late one.
  EXPECT_LT(at("Notify CUTORMOVE Folder A"), static_cast<std::ptrdiff_t>(events.size()));
  ASSERT_TRUE(console_->Select(Under("Folder B")));
  EXPECT_EQ(console_->ResultRows(), (std::vector<std::vector<std::string>>{{"alpha", "1"}, {"beta", "2"}}));
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  EXPECT_TRUE(console_->ResultRows().empty()) << "moved, not copied";
}

TEST_F(ConsoleScenario, ATargetThatRefusesTheDropIsNotPastedOn) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->ContextCommand(Under("Folder A"), "Copy"));
  // The Paste item is offered only when the target answers the query paste with yes. Web Page
  // answers no, so choosing Paste fails, and the paste notification never comes.
  EXPECT_FALSE(console_->ContextCommand(Under("Web Page"), "Paste")) << "query paste said no: no Paste item";
  EXPECT_TRUE(HasEvent("Notify QUERY_PASTE Web Page"));
  EXPECT_FALSE(HasEvent("Notify PASTE Web Page"));
  // This drop onto Tasks goes straight to the console rather than through a menu. The refusal
  // comes back as false with a status text, not as a message box.
  EXPECT_FALSE(console_->console().DropScopeItem(console_->Tree().FindTreeItem(Under("Folder A")),
                                                 console_->Tree().FindTreeItem(Under("Tasks"))));
  EXPECT_NE(console_->Status().find("cannot be dropped"), std::string::npos);
}

// Each case makes a later step of the same drop fail. It runs the drop anew, expects exactly one
// message box carrying that status's text, and expects the console to keep working.
TEST_F(ConsoleScenario, ASnapinCallThatFailsDuringADropIsToldAndTheConsoleGoesOn) {
  AddAndExpandSample();
  const struct {
    const char* call;
    HRESULT status;
    const char* message;
  } cases[] = {
      {"QueryDataObject", E_OUTOFMEMORY, "could not hand over \"Folder A\" to be dropped"},
      {"QUERY_PASTE", E_FAIL, "could not check the drop of \"Folder A\" on \"Folder B\""},
      {"PASTE", E_NOINTERFACE, "could not paste \"Folder A\" on \"Folder B\""},
      {"CUTORMOVE", E_UNEXPECTED, "could not finish moving \"Folder A\" to \"Folder B\""},
  };
  // told is the number of message boxes expected so far; each drop adds one.
  std::size_t told = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    FailNext(c.call, c.status);
    ui_.AnswerMessageBox(c.message, ui::kIdOk);
    ASSERT_TRUE(console_->Drag(Under("Folder A"), Under("Folder B")));
    EXPECT_EQ(ui_.MessageBoxTexts().size(), ++told);
    // The shown message must include FormatStatus's text for the status that was injected.
    EXPECT_NE(ui_.MessageBoxTexts().back().find(FormatStatus(c.status)), std::string::npos) << "with the status";
  }
  // Every queued answer was used, so each case's message box did appear.
  EXPECT_TRUE(ui_.UnusedHandlers().empty());
  // Only the last drop got as far as the paste; the source could not let go of its items.
  ASSERT_TRUE(console_->Select(Under("Folder B")));
  EXPECT_EQ(console_->ResultRows(), (std::vector<std::vector<std::string>>{{"alpha", "1"}, {"beta", "2"}}));
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  EXPECT_EQ(console_->ResultRows().size(), 2u);
}

// Each step is one user action chosen to make the console send one more kind of notification. The
// event log is then reduced to kinds and checked against the full list.
TEST_F(ConsoleScenario, EveryConsoleNotificationReachesTheSnapin) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  ASSERT_TRUE(console_->ClickToolbarButton("Add"));
  ASSERT_TRUE(console_->ClickColumn(0));
  ASSERT_TRUE(console_->DoubleClick(Under("Folder B")));
  ASSERT_TRUE(console_->Refresh(kRoot));
  ASSERT_TRUE(console_->Drag(Under("Folder A"), Under("Folder B")));
  // Typing B2 into control 300 and pressing OK renames Folder B, which the select of B2 below
  // relies on.
  ASSERT_TRUE(console_->Properties(Under("Folder B"), [](WindowDriver& w) {
    w.Type(300, "B2");
    w.Click(ui::kIdOk);
  }));
  ASSERT_TRUE(console_->Select(Under("B2")));
  ASSERT_TRUE(console_->ResultContextCommand(0, "Delete"));
  std::set<std::string> seen;
  for (const std::string& e : Events()) {
    // An event's kind is its first two words, so the code looks for the second space. For example,
    // "Notify SELECT Folder A" gives "Notify SELECT". If there is no second space, find returns
    // npos and substr keeps the whole string.
    const auto space = e.find(' ', e.find(' ') + 1);
    seen.insert(e.substr(0, space));
  }
  for (const char* e : {"Data EXPAND", "Data PROPERTY_CHANGE", "Notify ADD_IMAGES", "Notify SHOW", "Notify SELECT",
                        "Notify DBLCLICK", "Notify REFRESH", "Notify QUERY_PASTE", "Notify PASTE",
                        "Notify CUTORMOVE", "Notify VIEW_CHANGE", "Notify COLUMN_CLICK", "Notify DELETE",
                        "ControlbarNotify SELECT", "ControlbarNotify BTN_CLICK"})
    EXPECT_TRUE(seen.count(e)) << e;
}

}  // namespace
}  // namespace mconsole::testing
