// Adding the snap-in from the Add/Remove Snap-in dialog: its About information, the Choose
// Domain page the console shows while adding it, and what happens without a domain.
#include <filesystem>

#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

TEST_F(VEVuzadScenario, TheAddDialogListsTheSnapinWithItsAboutInformation) {
  std::string description;
  // In the fresh state only this snap-in is listed; its row holds name, vendor and version, and
  // the description comes from its About object.
  const auto rows = console_->AvailableSnapins(&description);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"NIMBA 2000 Administrator", "Veltrane Corporation", "v1.0"}));
  EXPECT_EQ(description,
            "NIMBA 2000 Administrator by Veltrane Corporation manages the Group Policy Objects of Active Directory "
            "domains.");
}

TEST_F(VEVuzadScenario, AddingAsksForTheDomainAndShowsItInTheTitle) {
  // Cancelling the only page, Choose Domain, makes AddSnapin return false and adds nothing to the
  // tree.
  EXPECT_FALSE(console_->AddSnapin(kSnapinName, [](WindowDriver& w) {
    EXPECT_EQ(w.Title(), kSnapinName);
    EXPECT_EQ(w.PageTitles(), std::vector<std::string>{"Choose Domain"});
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  })) << "cancelled: not added";
  EXPECT_TRUE(console_->TreePaths().empty());

  // Once added, only the root shows until it is expanded.
  AddVEVuzad();
  EXPECT_EQ(console_->TreePaths(), std::vector<std::string>{kRoot});
  ASSERT_TRUE(console_->Expand(kRoot));
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
}

TEST_F(VEVuzadScenario, WithoutALoggedOnDomainTheSnapinIsNotAdded) {
  // Without platform.conf there is no logged-on domain, so exactly two boxes appear: the snap-in's
  // error, then the console's report that the add failed.
  std::filesystem::remove(home_.path() / "platform.conf");
  ui_.AnswerMessageBox("Unable to retrieve Domain Information.", ui::kIdOk);
  ui_.AnswerMessageBox("could not be added", ui::kIdOk);
  EXPECT_FALSE(console_->AddSnapin(kSnapinName));
  const auto boxes = MessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0],
            "NIMBA 2000: Unable to retrieve Domain Information.\nPlease check if you have logged on to the Domain.");
  EXPECT_TRUE(console_->TreePaths().empty());
}

}  // namespace
}  // namespace vevuzad::testing
