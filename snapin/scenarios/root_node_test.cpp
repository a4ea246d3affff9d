// The root node in the console: its menus and the domain node's, the taskpads, connecting to
// another domain, refreshing, and its properties.
#include <filesystem>

#include "platform/ui/dialogs/domain_browser.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

// The root's name after connecting to west.example, with that domain's controller in brackets.
constexpr const char* kWestRoot = "NIMBA 2000 QRV Administrator [dc2.west.example]";

// Answers the Choose Domain wizard by browsing to `domain` and finishing.
void ChooseInWizard(plat::ui::automation::Automation& ui, const std::string& domain) {
  // Queued first, so it is waiting when the wizard's Browse click below opens the browser.
  ui.Once(WindowMatch::Template(ui::dialogs::domain_browser_dialog::kTemplateId), [domain](WindowDriver& browser) {
    EXPECT_TRUE(browser.Control(ui::dialogs::domain_browser_dialog::kTree).SelectTreeItem(domain));
    EXPECT_TRUE(browser.Click(ui::kIdOk));
  });
  // Each Once handler fires a single time; one that never fires fails the test in TearDown.
  ui.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) {
    EXPECT_TRUE(w.Click(IDC_BROWSE_DOMAIN));
    EXPECT_TRUE(w.Click(ui::kIdFinish));
  });
}

TEST_F(VEVuzadScenario, TheRootAndDomainMenusHoldTheirResourcesItems) {
  AddAndExpand();
  const auto root = console_->ContextMenu(kRoot);
  // This guards the slice, keeping begin() + 2 within range; entries after the first two are not
  // checked.
  ASSERT_GE(root.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(root.begin(), root.begin() + 2),
            (std::vector<std::string>{"Connect to Domain...", "All Tasks/Connect to Domain..."}));
  const auto domain = console_->ContextMenu(kDomain);
  ASSERT_GE(domain.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(domain.begin(), domain.begin() + 7),
            (std::vector<std::string>{"Search Group Policy", "Link Group Policy", "New/Group Policy",
                                      "All Tasks/Search Group Policy", "All Tasks/Link Group Policy",
                                      "All Tasks/Backup Group Policy", "All Tasks/Restore Group Policy"}));
  // Refresh appears on the root but never on the domain node.
  EXPECT_NE(std::find(root.begin(), root.end(), "Refresh"), root.end()) << "the root enables Refresh";
  EXPECT_EQ(std::find(domain.begin(), domain.end(), "Refresh"), domain.end());
}

TEST_F(VEVuzadScenario, TheRootAndTheDomainShowTheirTaskpads) {
  AddAndExpand();
  ASSERT_TRUE(console_->Select(kRoot));
  // Both nodes show a web result view; tasks are found by substring in its HTML.
  ASSERT_TRUE(console_->ResultIsWeb());
  std::string html = console_->ResultHtml();
  for (const char* task : {"News", "NIMBA 2000 Administrator", "Features", "Product Overview", "Support"})
    EXPECT_NE(html.find(task), std::string::npos) << task;
  EXPECT_NE(html.find("NIMBA 2000 QRV Edition"), std::string::npos) << "the taskpad's title";
  // The console records each link followed, and exactly one is expected.
  ASSERT_TRUE(console_->FollowLinkText("Support"));
  EXPECT_EQ(console_->console().opened_links(),
            std::vector<std::string>{"https://www.veltrane.example/nimba2000/support.htm"});

  ASSERT_TRUE(console_->Select(kDomain));
  ASSERT_TRUE(console_->ResultIsWeb());
  html = console_->ResultHtml();
  for (const char* task : {"Search", "Backup", "Restore", "Restore a previously backed up Group Policy"})
    EXPECT_NE(html.find(task), std::string::npos) << task;
}

TEST_F(VEVuzadScenario, ConnectToDomainSwitchesTheTreeToTheChosenDomain) {
  CreateWestDomain();
  AddAndExpand();
  // The handlers are queued before the command that opens the wizard.
  ChooseInWizard(ui_, "west.example");
  ASSERT_TRUE(console_->ContextCommand(kRoot, "Connect to Domain..."));
  // The corp.example root is replaced by the west root and its single domain node.
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kWestRoot, std::string(kWestRoot) + "/west.example"}));

  // Cancelling changes nothing; the console tells that the command did not complete.
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdCancel)); });
  // The console reports the cancelled command in a box titled "Connect to Domain", answered with
  // OK.
  ui_.AnswerMessageBox("Connect to Domain", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kWestRoot, "Connect to Domain..."));
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kWestRoot, std::string(kWestRoot) + "/west.example"}));
}

TEST_F(VEVuzadScenario, RefreshRebuildsTheTreeWithANewDomainNode) {
  AddAndExpand();
  // Looks up the domain tree item's scope entry; 0 means no entry was found, which is why before
  // must be nonzero.
  auto domain_cookie = [this] {
    const auto* entry = console_->console().FindScopeEntry(console_->Tree().FindTreeItem(kDomain));
    return entry ? entry->cookie : 0;
  };
  const mmc::MmcCookie before = domain_cookie();
  ASSERT_NE(before, 0);
  ASSERT_TRUE(console_->Refresh(kRoot));
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
  // A different cookie shows the node was rebuilt rather than reused.
  EXPECT_NE(domain_cookie(), before) << "a new domain node";
  // A second refresh still yields one domain node and adds no duplicate.
  ASSERT_TRUE(console_->Refresh(kRoot));
  EXPECT_EQ(console_->TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
}

TEST_F(VEVuzadScenario, RootPropertiesNeedTheDomainThroughItsController) {
  AddAndExpand();
  // Removing platform.conf after the snap-in was added makes the Properties command fail.
  std::filesystem::remove(home_.path() / "platform.conf");
  ui_.AnswerMessageBox("Unable to display Properties.", ui::kIdOk);
  // The second box is the console's own report; only the first, the snap-in's, is checked below.
  ui_.AnswerMessageBox("could not show the properties", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kRoot, "Properties"));
  const auto boxes = MessageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "NIMBA 2000: Unable to display Properties.");
}

}  // namespace
}  // namespace vevuzad::testing
