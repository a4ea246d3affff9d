// Search Group Policy on the demo domain, from the domain node in the console: the dialog
// searches the domain the console is connected to, and a result opens in its property sheet.
#include <chrono>

#include "platform/ui/animation_control.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"
#include "tools/demo-domain/demo_domain.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

class DomainSearch : public VEVuzadScenario {
 protected:
  HRESULT CreateDomain(std::string* error) override { return nimba::demo::CreateDemoDomain(error); }
};

TEST_F(DomainSearch, FindsTheGposThatSetAValueAndOpensOne) {
  AddAndExpand();
  ui_.Once(WindowMatch::Template(IDD_ADD_CRITERIA), [](WindowDriver& add) {
    EXPECT_TRUE(add.SelectText(IDC_SEARCH_FOR, "Registry"));
    EXPECT_TRUE(add.Type(IDC_REG_KEY, "*\\Explorer"));
    EXPECT_TRUE(add.Type(IDC_REG_NAME, "NoRun"));
    EXPECT_TRUE(add.Type(IDC_VALUE, "1"));
    EXPECT_TRUE(add.Click(ui::kIdOk));
  });
  ui_.Once(WindowMatch::Title("Group Policy Property"), [](WindowDriver& sheet) {
    EXPECT_EQ(sheet.PageTitles(), (std::vector<std::string>{"General", "Security"}));
    EXPECT_TRUE(sheet.Click(ui::kIdCancel));
  });
  ui_.Once(WindowMatch::Template(IDD_SEARCH_GPO), [](WindowDriver& w) {
    EXPECT_TRUE(w.Click(IDC_ADD_CRITERIA));
    EXPECT_TRUE(w.Click(ui::kIdOk));
    EXPECT_TRUE(ui::WindowSystem::Get().RunPostedUntil(
        [&] { return !w.Control(IDC_SEARCH_ANIMATION).As<ui::AnimationControl>()->playing(); },
        std::chrono::seconds(30)));
    EXPECT_EQ(w.Control(IDC_SEARCH_RESULTS).Items(), std::vector<std::string>{"Kiosk Lockdown (Pilot)"});
    EXPECT_TRUE(w.DoubleClickItem(IDC_SEARCH_RESULTS, 0));
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  ASSERT_TRUE(console_->ContextCommand(kDomain, "Search Group Policy"));
  EXPECT_TRUE(ui_.UnusedHandlers().empty());
}

}  // namespace
}  // namespace vevuzad::testing
