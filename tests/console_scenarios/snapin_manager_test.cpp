// Adding and removing snap-ins: the registered list with About information, the snap-in
// manager's wizard, and snap-ins that cannot be used.
#include "platform/ui/property_sheet.h"
#include "tests/console_scenarios/console_fixture.h"
#include "tests/sample_snapin/sample_ids.h"

namespace mconsole::testing {
namespace {

using namespace plat;
using plat::ui::automation::WindowMatch;

// AvailableSnapins returns one row per stand-alone registered snap-in, holding its name, vendor
// and version from its About object. It also fills the out-parameter with a description, here the
// sample's.
TEST_F(ConsoleScenario, TheAddDialogListsRegisteredSnapinsWithTheirAboutInformation) {
  std::string description;
  const auto rows = console_->AvailableSnapins(&description);
  ASSERT_EQ(rows.size(), 2u) << "the sample and the broken snap-in are both stand-alone";
  EXPECT_EQ(rows[0], (std::vector<std::string>{"Sample Snap-in", "Nimba Test Works", "v2.5"}));
  EXPECT_EQ(rows[1][0], "Sample Broken Snap-in");
  // A snap-in with no About object is still listed, with blank columns.
  EXPECT_EQ(rows[1][1], "") << "no About object: blank, not a failure";
  EXPECT_NE(description.find("exercises every console interface"), std::string::npos);
}

// Cancelling the wizard makes AddSnapin return false and leaves no snap-in and no tree node. The
// normal add after it shows that the wizard's page was asked of the snap-in under SNAPIN_MANAGER.
TEST_F(ConsoleScenario, AddingRunsTheWizardAndCancellingItLeavesTheSnapinOut) {
  EXPECT_FALSE(console_->AddSnapin(sample::kSnapinName, [](WindowDriver& w) { w.Click(ui::kIdCancel); }));
  EXPECT_TRUE(console_->console().snapins().empty());
  EXPECT_TRUE(console_->TreePaths().empty());

  AddSample();
  EXPECT_EQ(console_->TreePaths(), std::vector<std::string>{kRoot}) << "the label from the wizard";
  EXPECT_TRUE(HasEvent("CreatePropertyPages SNAPIN_MANAGER"));
  EXPECT_TRUE(console_->RemoveSnapin(sample::kSnapinName));
  EXPECT_TRUE(console_->TreePaths().empty());
}

// A snap-in that cannot give the component-data interface is refused with one message naming it.
// Nothing is added, and a later add still works.
TEST_F(ConsoleScenario, ASnapinWithoutTheSnapinInterfacesIsRefusedWithAMessage) {
  ui_.AnswerMessageBox("no component data interface", ui::kIdOk);
  EXPECT_FALSE(console_->AddSnapin(sample::kBrokenName));
  ASSERT_EQ(ui_.MessageBoxTexts().size(), 1u);
  EXPECT_NE(ui_.MessageBoxTexts()[0].find("Sample Broken Snap-in"), std::string::npos);
  EXPECT_TRUE(console_->console().snapins().empty());
  AddSample();  // the console goes on working
  EXPECT_EQ(console_->TreePaths(), std::vector<std::string>{kRoot});
}

// Adding by a class identifier that has no registration returns REGDB_E_CLASSNOTREG from the
// console itself. A message comes first, which the queued answer closes.
TEST_F(ConsoleScenario, AnUnregisteredClassInAConsoleFileIsToldAndSkipped) {
  ASSERT_TRUE(console_->console().running());
  ui_.AnswerMessageBox("is not registered", ui::kIdOk);
  EXPECT_EQ(console_->console().AddSnapin(MakeGuid("{00000000-1111-2222-3333-444444444444}")),
            REGDB_E_CLASSNOTREG);
  EXPECT_TRUE(console_->console().snapins().empty());
}

}  // namespace
}  // namespace mconsole::testing
