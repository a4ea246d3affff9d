// Property sheets: the snap-in's pages, applying a change, and the change-notification
// handle that carries it back to the snap-in.
#include "platform/ui/property_sheet.h"
#include "tests/console_scenarios/console_fixture.h"
#include "tests/sample_snapin/sample_pages.h"

namespace mconsole::testing {
namespace {

using namespace plat;

// The sheet for Folder A has a single General page whose name field starts with the node's text.
// Typing Renamed and pressing OK must reach the snap-in as a property change. After that, a view
// change is sent, and the tree's next callback returns the new text in Folder A's place.
TEST_F(ConsoleScenario, ApplyingAPageNotifiesTheSnapinThroughItsHandle) {
  AddAndExpandSample();
  std::vector<std::string> titles;
  ASSERT_TRUE(console_->Properties(Under("Folder A"), [&](WindowDriver& w) {
    titles = w.PageTitles();
    EXPECT_EQ(w.Title(), "Folder A");
    EXPECT_EQ(w.Control(sample::kNameEdit).Text(), "Folder A");
    EXPECT_TRUE(w.Type(sample::kNameEdit, "Renamed"));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  EXPECT_EQ(titles, std::vector<std::string>{"General"});
  EXPECT_TRUE(HasEvent("CreatePropertyPages Folder A"));
  EXPECT_TRUE(HasEvent("Data PROPERTY_CHANGE Renamed"));
  EXPECT_TRUE(HasEvent("Notify VIEW_CHANGE 1")) << "the snap-in updated every view";
  EXPECT_EQ(console_->TreePaths()[1], Under("Renamed")) << "the new text was called back";
}

// Cancel throws the typed name away. No property change reaches the snap-in, and Folder B keeps
// its place and its text in the tree.
TEST_F(ConsoleScenario, CancellingTheSheetChangesNothing) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Properties(Under("Folder B"), [](WindowDriver& w) {
    w.Type(sample::kNameEdit, "Other");
    w.Click(ui::kIdCancel);
  }));
  EXPECT_FALSE(HasEvent("Data PROPERTY_CHANGE Other"));
  EXPECT_EQ(console_->TreePaths()[2], Under("Folder B"));
}

}  // namespace
}  // namespace mconsole::testing
