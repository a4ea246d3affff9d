/*
 * Tests the domain tree builder directly and the browser dialog end to end. Flatten turns the
 * built trees into slash-joined paths so they can be compared. The dialog tests save domains,
 * register automation handlers that drive the dialog that appears, then call BrowseDomainTree and
 * check its HRESULT and the names returned. The second dialog test relies on each Once handler
 * serving one dialog, in the order registered.
 */
#include "platform/ui/dialogs/domain_browser.h"

#include <gtest/gtest.h>

#include "platform/ads/core/directory_config.h"
#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/dialogs/domain_browser_tree.h"
#include "tests/support/temp_dir.h"

namespace plat::ui::dialogs {
namespace {

using automation::WindowDriver;
using automation::WindowMatch;
using namespace domain_browser_dialog;

// Every node as "parent/child" paths with its flat name, depth first.
void Flatten(const std::vector<DomainTreeNode>& nodes, const std::string& above,
             std::vector<std::string>* out) {
  for (const DomainTreeNode& node : nodes) {
    // Top-level nodes have no prefix, so their paths are bare DNS names.
    const std::string path = above.empty() ? node.dns_name : above + "/" + node.dns_name;
    out->push_back(path + " (" + node.flat_name + ")");
    Flatten(node.children, path, out);
  }
}

TEST(DomainTreeTest, ChildDomainsHangUnderTheirNearestConfiguredParent) {
  // The input is unsorted, and EAST.CORP.EXAMPLE duplicates East.corp.example in another case.
  // That later entry is dropped, so EAST is kept. a.b.west.corp.example drops labels until
  // corp.example matches, since west.corp.example is absent. For xcorp.example, dropping xcorp.
  // leaves example, which is not configured, so it stays a root.
  const std::vector<ads::DomainConfig> domains = {
      {"sales.east.corp.example", "SALES", "", false},
      {"corp.example", "CORP", "DC1", true},
      {"other.test", "", "", false},
      {"East.corp.example", "EAST", "", false},
      {"a.b.west.corp.example", "AB", "", false},  // no west.corp.example configured
      {"xcorp.example", "XCORP", "", false},       // a longer name, not a child
      {"EAST.CORP.EXAMPLE", "DUPLICATE", "", false},
  };
  std::vector<std::string> paths;
  Flatten(BuildDomainTree(domains), "", &paths);
  // Siblings are sorted ignoring case, so a.b.west comes before East under corp.example, and each
  // name keeps its configured case.
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "corp.example (CORP)",
                       "corp.example/a.b.west.corp.example (AB)",
                       "corp.example/East.corp.example (EAST)",
                       "corp.example/East.corp.example/sales.east.corp.example (SALES)",
                       "other.test ()",
                       "xcorp.example (XCORP)",
                   }));
}

class DomainBrowserTest : public ::testing::Test {
 protected:
  void Configure() {
    // An ASSERT_EQ inside this helper returns only from Configure, not from the calling test.
    ASSERT_EQ(ads::SaveDomain({"corp.example", "CORP", "DC1", true}), 0u);
    ASSERT_EQ(ads::SaveDomain({"east.corp.example", "EAST", "DC2", false}), 0u);
    ASSERT_EQ(ads::SaveDomain({"other.test", "", "DC9", false}), 0u);
  }

  nimba::test::ScopedNimbaHome home_;
  automation::Automation ui{automation::ReportToGoogleTest()};
};

TEST_F(DomainBrowserTest, ReturnsTheChosenDomainWithItsFlatName) {
  Configure();
  // This handler runs when the dialog appears, while BrowseDomainTree below is blocked in DoModal.
  ui.Once(WindowMatch::Title("Browse for Domain"), [](WindowDriver& w) {
    EXPECT_EQ(w.template_id(), kTemplateId);
    automation::ControlDriver tree = w.Control(kTree);
    EXPECT_EQ(
        tree.TreePaths(),
        (std::vector<std::string>{"corp.example", "corp.example/east.corp.example", "other.test"}));
    // Add expanded the parent, so the child is listed without a click.
    EXPECT_TRUE(tree.TreeExpanded("corp.example"));
    // OK is created disabled and stays so until a node is selected.
    EXPECT_FALSE(w.Control(kIdOk).Enabled()) << "nothing chosen yet";
    EXPECT_TRUE(tree.SelectTreeItem("corp.example/east.corp.example"));
    // The selection change runs OnSelected, which writes the short name EAST into the flat-name
    // label.
    EXPECT_NE(w.Control(kFlatName).Text().find("EAST"), std::string::npos);
    EXPECT_TRUE(w.Click(kIdOk));
  });
  BrowsedDomain chosen;
  ASSERT_EQ(BrowseDomainTree(kNoWindow, &chosen), S_OK);
  EXPECT_EQ(chosen.dns_name, u"east.corp.example");
  EXPECT_EQ(chosen.flat_name, u"EAST");
}

TEST_F(DomainBrowserTest, DoubleClickChoosesAndCancelLeavesTheChoiceAlone) {
  Configure();
  ui.Once(WindowMatch::Template(kTemplateId),
          [](WindowDriver& w) { EXPECT_TRUE(w.Control(kTree).DoubleClickTreeItem("other.test")); });
  // This second handler serves the second BrowseDomainTree call: it selects a node, then cancels.
  ui.Once(WindowMatch::Template(kTemplateId), [](WindowDriver& w) {
    w.Control(kTree).SelectTreeItem("corp.example");
    EXPECT_TRUE(w.Click(kIdCancel));
  });
  BrowsedDomain chosen;
  ASSERT_EQ(BrowseDomainTree(kNoWindow, &chosen), S_OK);
  EXPECT_EQ(chosen.dns_name, u"other.test");
  EXPECT_EQ(chosen.flat_name, u"");
  // Cancel returns S_FALSE, and the result of the first call survives in chosen.
  EXPECT_EQ(BrowseDomainTree(kNoWindow, &chosen), S_FALSE);
  EXPECT_EQ(chosen.dns_name, u"other.test");
}

TEST_F(DomainBrowserTest, WithoutDomainsTheUserIsToldAndNothingIsChosen) {
  // Configure is not called here, so no domain is configured. The message box is answered with OK
  // by matching part of its text.
  ui.AnswerMessageBox("knows no domain", kIdOk);
  BrowsedDomain chosen;
  EXPECT_EQ(BrowseDomainTree(kNoWindow, &chosen), HresultFromWin32(ERROR_NO_SUCH_DOMAIN));
  // A null out-pointer returns E_POINTER before the configuration is read, so only one message box
  // appears in total.
  EXPECT_EQ(BrowseDomainTree(kNoWindow, nullptr), E_POINTER);
  EXPECT_EQ(ui.MessageBoxTexts().size(), 1u);
}

}  // namespace
}  // namespace plat::ui::dialogs
