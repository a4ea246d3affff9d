// A GPO link node in the console: its two children, its property pages, and the commands whose
// engines come later.
#include "nodes/scenarios/policy_scenario.h"
#include "platform/grouppolicy/gpo_browser.h"
#include "platform/grouppolicy/gpo_pages.h"
#include "platform/mmc/data_object.h"
#include "platform/ui/folder_browser.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

const std::string kSalesLink = std::string(kDomain) + "/Sales Policy";
const std::string kDomainControllers = std::string(kDomain) + "/Domain Controllers";

class PolicyNodeScenario : public PolicyScenario {
 protected:
  void SetUp() override {
    PolicyScenario::SetUp();
    gpo_ = CreateGpo("Sales Policy");
    Link(kDomainPath, gpo_);
    AddAndExpand();
    ASSERT_TRUE(console_->Expand(kDomain));
  }

  TestGpo gpo_;
};

TEST_F(PolicyNodeScenario, ExpandingShowsFiltersThenSettings_AgainTheSameFiltersAndANewSettings) {
  ASSERT_TRUE(console_->Expand(kSalesLink));
  const std::string filters = kSalesLink + "/Filters", settings = kSalesLink + "/Settings";
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain, kSalesLink, filters, settings, kDomainControllers}));
  const mmc::MmcCookie first_filters = CookieOf(filters), first_settings = CookieOf(settings);
  ASSERT_NE(first_filters, 0);
  com::ComPtr<mmc::IDataObject> old_settings;
  ASSERT_EQ(Data()->QueryDataObject(first_settings, mmc::CCT_SCOPE, old_settings.Put()), S_OK);

  // The console drops the children and asks again, as it does when it rebuilds an item.
  auto& site = *console_->console().snapins().front();
  const mmc::HScopeItem link_item = console_->Tree().FindTreeItem(kSalesLink);
  ASSERT_EQ(console_->console().DeleteScopeItem(site, link_item, false), S_OK);
  com::ComPtr<mmc::IDataObject> link;
  ASSERT_EQ(Data()->QueryDataObject(CookieOf(kSalesLink), mmc::CCT_SCOPE, link.Put()), S_OK);
  ASSERT_EQ(Data()->Notify(link.Get(), mmc::MMCN_EXPAND, 1, static_cast<mmc::LParam>(link_item)), S_OK);

  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain, kSalesLink, filters, settings, kDomainControllers}));
  EXPECT_EQ(CookieOf(filters), first_filters) << "the same Filters node";
  EXPECT_NE(CookieOf(settings), first_settings) << "a new Settings node";
  // The console may still hold the replaced Settings node's data object: it still answers.
  std::u16string name;
  EXPECT_EQ(mmc::ReadDataObjectText(old_settings.Get(), "CCF_DISPLAY_NAME", &name), S_OK);
  EXPECT_EQ(name, u"Settings");
}

TEST_F(PolicyNodeScenario, PropertiesShowTheGposOwnPages) {
  for (int round = 0; round < 2; ++round) {  // a second sheet opens the GPO again
    ASSERT_TRUE(console_->Properties(kSalesLink, [](WindowDriver& sheet) {
      EXPECT_EQ(sheet.PageTitles(), (std::vector<std::string>{"General", "Security"}));
      EXPECT_EQ(sheet.Control(gp::general_page::kName).Text(), "Sales Policy");
      EXPECT_TRUE(sheet.Click(ui::kIdCancel));
    })) << round;
  }
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(PolicyNodeScenario, CommandsWhoseEnginesComeLaterSaySo) {
  // Merge: cancelling the GPO browser ends the command; choosing a GPO reaches the merge.
  ui_.Once(WindowMatch::Template(gp::browser_dialog::kTemplateId), [](WindowDriver& w) { w.Click(ui::kIdCancel); });
  ASSERT_TRUE(console_->ContextCommand(kSalesLink, "Merge"));
  ui_.Once(WindowMatch::Template(gp::browser_dialog::kTemplateId), [](WindowDriver& w) {
    EXPECT_TRUE(w.Select(gp::browser_dialog::kList, 0));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  });
  ui_.AnswerMessageBox("Merge is not available", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kSalesLink, "Merge"));

  // Import asks for the backup folder first; cancelling ends the command.
  ui_.Once(WindowMatch::Title("Browse for Folder"), [](WindowDriver& w) {
    EXPECT_EQ(w.Control(ui::kBrowseTitleId).Text(), "Select GPO Backup Directory:");
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  ASSERT_TRUE(console_->ContextCommand(kSalesLink, "Import..."));

  // The Settings node's report command.
  ASSERT_TRUE(console_->Expand(kSalesLink));
  ui_.AnswerMessageBox("is not available", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kSalesLink + "/Settings", "Launch GP Snap-in"));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{"NIMBA 2000: Merge is not available in this version yet.",
                                                      "NIMBA 2000: Launch GP Snap-in is not available in this version yet."}));
}

}  // namespace
}  // namespace vevuzad::testing
