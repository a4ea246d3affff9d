// The Group Policy and Object pages in the console: Properties on the root (the domain
// object's Object page), on the domain and on an OU.
#include <algorithm>

#include "nodes/page_test_content.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;
using namespace page_test;

// Drives the console's Properties sheets on the root, the domain and the Sales OU, and checks both
// what the pages show and what OK writes back. The fixture makes the Sales OU and the GPOs Alpha
// and Beta before every test. Each test adds its own content, calls AddAndExpand, and opens a
// sheet with a callback that works the controls and clicks OK. It then reads back the domain's or
// OU's gPLink text, the block flag and the message boxes that appeared. Members and Has turn the
// Object page's list into name/image pairs so rows can be matched exactly.
const std::string kSales = std::string(kDomain) + "/Sales";

using Member = std::pair<std::string, int>;

// The Object page's member rows.
std::vector<Member> Members(WindowDriver& sheet) {
  // The names and images come from two parallel lists; the loop pairs them only up to the shorter
  // one's length.
  auto list = sheet.Control(IDC_OBJECT_MEMBERS);
  const auto names = list.Items();
  const auto images = list.ItemImages();
  std::vector<Member> members;
  for (std::size_t i = 0; i < names.size() && i < images.size(); ++i) members.emplace_back(names[i], images[i]);
  return members;
}

// Both the name and the image must match, so "Ann" shown with a group image would not count as the
// user Ann.
bool Has(const std::vector<Member>& members, const Member& member) {
  return std::find(members.begin(), members.end(), member) != members.end();
}

class PagePropertiesScenario : public VEVuzadScenario {
 protected:
  void SetUp() override {
    VEVuzadScenario::SetUp();
    // sales_ is the directory path CreateChild returns; it is the container that BlockFlag and
    // LinkText read later.
    sales_ = CreateChild(kDomainPath, u"organizationalUnit", "OU=Sales");
    alpha_ = CreateGpo(u"Alpha");
    beta_ = CreateGpo(u"Beta");
  }

  std::string sales_, alpha_, beta_;
};

TEST_F(PagePropertiesScenario, TheRootShowsTheDomainObjectsObjectPage) {
  // WS7 sits in the Computers container and Ann in the Sales OU; the root's member list is
  // expected to include the first but not the second.
  CreateChild(PathIn("CN=Computers"), u"computer", "CN=WS7");
  CreateChild(sales_, u"user", "CN=Ann");
  AddAndExpand();
  ASSERT_TRUE(console_->Properties(kRoot, [](WindowDriver& w) {
    EXPECT_EQ(w.PageTitles(), std::vector<std::string>{"Object"});
    EXPECT_EQ(w.Control(IDC_OBJECT_NAME).Text(), "DC=corp");
    EXPECT_EQ(w.Control(IDC_OBJECT_PATH).Text(), "LDAP://DC1/DC=corp,DC=example");
    const auto members = Members(w);
    EXPECT_TRUE(Has(members, {"Administrator", MEMBER_IMAGE_USER}));
    EXPECT_TRUE(Has(members, {"Domain Users", MEMBER_IMAGE_GROUP}));
    EXPECT_TRUE(Has(members, {"WS7", MEMBER_IMAGE_COMPUTER}));
    EXPECT_FALSE(Has(members, {"Ann", MEMBER_IMAGE_USER})) << "an OU's user";
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  EXPECT_TRUE(MessageBoxes().empty());
}

TEST_F(PagePropertiesScenario, TheDomainsLinksAreReorderedAndTheirOptionsSet) {
  // gPLink holds Alpha then Beta, and the page lists them in reverse order: Beta, Alpha.
  SetLinkText("LDAP://DC1", Link(alpha_) + Link(beta_));
  AddAndExpand();
  ASSERT_TRUE(console_->Properties(kDomain, [](WindowDriver& w) {
    EXPECT_EQ(w.PageTitles(), (std::vector<std::string>{"Group Policy", "Object"}));
    auto list = w.Control(IDC_GPO_LINKS);
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_TRUE(list.Select(0));
    EXPECT_TRUE(w.Check(IDC_NO_OVERRIDE));
    EXPECT_TRUE(w.Check(IDC_LINK_DISABLED));
    EXPECT_TRUE(w.Click(IDC_LINK_DOWN));
    EXPECT_EQ(list.Items(), (std::vector<std::string>{"Alpha", "Beta"}));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  // Row 0 was Beta; moving it down gives the list Alpha, Beta, which is written back reversed as
  // Beta, Alpha. Beta, with both boxes checked, is written with option '3', and Alpha keeps '0'.
  EXPECT_EQ(LinkText("LDAP://DC1"), Link(beta_, '3') + Link(alpha_, '0'));

  // Clearing both boxes writes "0"; the Object page of the domain is the sheet's second.
  ASSERT_TRUE(console_->Properties(kDomain, [](WindowDriver& w) {
    auto list = w.Control(IDC_GPO_LINKS);
    // The sheet again lists Alpha, Beta, so row 1 is Beta, the link whose options were set in the
    // first sheet.
    EXPECT_TRUE(list.Select(1));
    EXPECT_TRUE(w.Check(IDC_NO_OVERRIDE, false));
    EXPECT_TRUE(w.Check(IDC_LINK_DISABLED, false));
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_NAME).Text(), "DC=corp");
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  EXPECT_EQ(LinkText("LDAP://DC1"), Link(beta_, '0') + Link(alpha_, '0'));
}

TEST_F(PagePropertiesScenario, AnOusPagesSaveBlockInheritanceAloneAndListItsDirectMembers) {
  CreateChild(sales_, u"user", "CN=Ann");
  CreateChild(sales_, u"group", "CN=Staff");
  CreateChild(sales_, u"computer", "CN=PC1");
  // East is a nested OU, so Bob, its user, must not appear among the direct members of Sales.
  const std::string east = CreateChild(sales_, u"organizationalUnit", "OU=East");
  CreateChild(east, u"user", "CN=Bob");
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Properties(kSales, [](WindowDriver& w) {
    EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Items().empty());
    EXPECT_TRUE(w.Check(IDC_BLOCK_INHERITANCE));
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_NAME).Text(), "OU=Sales");
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_PATH).Text(), "LDAP://DC1/OU=Sales,DC=corp,DC=example");
    EXPECT_EQ(Members(w), (std::vector<Member>{{"Ann", MEMBER_IMAGE_USER},
                                               {"Staff", MEMBER_IMAGE_GROUP},
                                               {"PC1", MEMBER_IMAGE_COMPUTER}}));
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  EXPECT_EQ(BlockFlag(sales_), 1);
  // Only the block-inheritance box changed, so no gPLink value is written for the OU.
  EXPECT_EQ(LinkText(sales_), "<absent>");
}

TEST_F(PagePropertiesScenario, ALinkWhoseGpoIsGoneLeavesTheOuOnApply) {
  const std::string gone = CreateGpo(u"Gone");
  SetLinkText(sales_, Link(alpha_) + Link(gone));
  // The GPO is deleted after its link was written, so gPLink still names it.
  DeleteGpo(gone);
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  ASSERT_TRUE(console_->Properties(kSales, [](WindowDriver& w) {
    EXPECT_EQ(w.Control(IDC_GPO_LINKS).Items(), std::vector<std::string>{"Alpha"});
    EXPECT_TRUE(w.Click(ui::kIdOk));
  }));
  // After OK, only the link whose GPO still exists is saved.
  EXPECT_EQ(LinkText(sales_), Link(alpha_));
}

TEST_F(PagePropertiesScenario, AnOuThatIsGoneIsToldOnBothPages) {
  AddAndExpand();
  ASSERT_TRUE(console_->Expand(kDomain));
  AdsObject domain;
  ASSERT_EQ(AdsBind(kDomainPath, &domain), S_OK);
  // The OU is deleted after the tree was loaded, so the console's Sales node still exists when its
  // sheet opens.
  ASSERT_EQ(domain->Delete(u"organizationalUnit", u"OU=Sales"), S_OK);
  // The same message is answered twice, once for each page that fails to read the OU.
  ui_.AnswerMessageBox("Unable to retrieve Object Properties.", ui::kIdOk, 2);
  ASSERT_TRUE(console_->Properties(kSales, [](WindowDriver& w) {
    EXPECT_TRUE(w.Control(IDC_GPO_LINKS).Items().empty());
    EXPECT_TRUE(w.SelectPage(1));
    EXPECT_EQ(w.Page().Control(IDC_OBJECT_NAME).Text(), "");
    EXPECT_TRUE(w.Click(ui::kIdOk)) << "nothing was read, so nothing is written";
  }));
  EXPECT_EQ(MessageBoxes(), (std::vector<std::string>{": Unable to retrieve Object Properties.",
                                                      ": Unable to retrieve Object Properties."}));
  // -1 means no flag can be read because the OU no longer exists.
  EXPECT_EQ(BlockFlag(sales_), -1);
}

}  // namespace
}  // namespace vevuzad::testing
