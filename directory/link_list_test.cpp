/*
 * Checks the link-list functions in two layers: text helpers run on literal strings, and directory
 * functions run against an embedded domain that the fixture creates for each test. SetUp creates
 * GPO objects with display names for kA and kB, plus an OU named Sales. It never creates kGone, so
 * any link to kGone fails to bind and stands for a GPO that is gone. Most directory tests write
 * gPLink directly, run one function, and compare the raw text read back.
 */
#include "directory/link_list.h"

#include <gtest/gtest.h>

#include "directory/ads_access.h"
#include "directory/gpo_catalog.h"
#include "platform/ads/store/create_domain.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(LinkText, EntriesAndPaths) {
  const std::string text = "[LDAP://A;0][LDAP://B,DC=x;2]";
  EXPECT_EQ(LinkCount(text), 2u);
  // " " has no '[', so the stored empty list counts as zero entries.
  EXPECT_EQ(LinkCount(" "), 0u);
  EXPECT_EQ(LinkPathOf(text, 0), "LDAP://A");
  EXPECT_EQ(LinkPathOf(text, 1), "LDAP://B,DC=x");
  EXPECT_EQ(LinkEntryOf(text, 1), "[LDAP://B,DC=x;2]");
  // Index 2 is past the last entry and gives an empty path.
  EXPECT_EQ(LinkPathOf(text, 2), "");
  // Long paths are taken whole.
  const std::string longPath = "LDAP://CN=" + std::string(3000, 'x');
  EXPECT_EQ(LinkPathOf("[" + longPath + ";0]", 0), longPath);
}

TEST(LinkText, OptionsAndBoxes) {
  struct Case {
    bool noOverride, disabled;
    char option;
  } cases[] = {{false, false, '0'}, {false, true, '1'}, {true, false, '2'}, {true, true, '3'}};
  for (const auto& c : cases) {
    EXPECT_EQ(BoxesToOption(c.noOverride, c.disabled), c.option);
    // The boxes start at the opposite values, so the checks below prove that OptionToBoxes writes
    // both of them.
    bool noOverride = !c.noOverride, disabled = !c.disabled;
    EXPECT_TRUE(OptionToBoxes(c.option, &noOverride, &disabled));
    EXPECT_EQ(noOverride, c.noOverride);
    EXPECT_EQ(disabled, c.disabled);
  }
  bool noOverride = true, disabled = true;
  EXPECT_FALSE(OptionToBoxes('7', &noOverride, &disabled));
  // After a rejected option, both boxes still hold true.
  EXPECT_TRUE(noOverride && disabled);
}

// An embedded domain with three GPOs (A, B and one whose object is gone) and an OU.
class LinkListTest : public ::testing::Test {
 protected:
  static constexpr const char* kDomain = "DC=corp,DC=example";
  static constexpr const char* kA = "{AAAAAAAA-0000-0000-0000-000000000001}";
  static constexpr const char* kB = "{BBBBBBBB-0000-0000-0000-000000000002}";
  static constexpr const char* kGone = "{DEADDEAD-0000-0000-0000-000000000003}";

  void SetUp() override {
    std::string error;
    ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK)
        << error;
    AdsObject policies, domain, ou;
    ASSERT_EQ(AdsBind(std::string("LDAP://DC1/CN=Policies,CN=System,") + kDomain, &policies), S_OK);
    for (auto [guid, name] : {std::pair{kA, "Alpha"}, std::pair{kB, "Beta"}}) {
      AdsObject gpo;
      // Each GPO gets the relative name "CN=" + GUID under CN=Policies.
      ASSERT_EQ(policies->Create(u"groupPolicyContainer", Wide(std::string("CN=") + guid), &gpo), S_OK);
      ASSERT_EQ(AdsPutString(gpo, "displayName", name), S_OK);
    }
    ASSERT_EQ(AdsBind(std::string("LDAP://DC1/") + kDomain, &domain), S_OK);
    ASSERT_EQ(domain->Create(u"organizationalUnit", u"OU=Sales", &ou), S_OK);
    // The OU is committed with SetInfo so that the tests can bind it by path.
    ASSERT_EQ(ou->SetInfo(), S_OK);
  }

  static std::string Gpo(const char* guid) {
    return std::string("LDAP://CN=") + guid + ",CN=Policies,CN=System," + kDomain;
  }
  static std::string Ou() { return std::string("LDAP://DC1/OU=Sales,") + kDomain; }

  std::string LinkText() {
    AdsObject ou;
    std::string text;
    EXPECT_EQ(AdsBind(Ou(), &ou), S_OK);
    // "<absent>" tells a missing gPLink apart from any stored text, including " ".
    if (FAILED(AdsGetString(ou, "gPLink", &text))) return "<absent>";
    return text;
  }
  void SetLinkText(const std::string& text) {
    AdsObject ou;
    ASSERT_EQ(AdsBind(Ou(), &ou), S_OK);
    ASSERT_EQ(AdsPutString(ou, "gPLink", text), S_OK);
  }

  nimba::test::ScopedNimbaHome home_;
};

TEST_F(LinkListTest, AppendAndRemove) {
  EXPECT_EQ(LinkText(), "<absent>");
  ASSERT_EQ(AppendLink(Ou(), Gpo(kA)), S_OK);
  ASSERT_EQ(AppendLink(Ou(), Gpo(kB)), S_OK);
  // Each append goes at the end of the text, so A, which was added first, comes first here and B
  // is the one shown first.
  EXPECT_EQ(LinkText(), "[" + Gpo(kA) + ";0][" + Gpo(kB) + ";0]");

  // The key is matched with regard to letter case: "cn=" finds nothing and changes nothing.
  std::string lower = Gpo(kA);
  // Replacing three characters turns "CN={" into "cn={". The path then holds no "CN={", so
  // RemoveLink returns S_OK before reading the list and both links stay.
  lower.replace(lower.find("CN={"), 3, "cn=");
  EXPECT_EQ(RemoveLink(lower, Ou()), S_OK);
  EXPECT_EQ(LinkCount(LinkText()), 2u);
  // A path naming no GPO matches nothing (it must not take the first link).
  EXPECT_EQ(RemoveLink("LDAP://DC1", Ou()), S_OK);
  EXPECT_EQ(LinkCount(LinkText()), 2u);
  // An unreachable container counts as success without change.
  EXPECT_EQ(RemoveLink(Gpo(kA), "LDAP://DC1/OU=Nowhere,DC=corp,DC=example"), S_OK);

  // Removing A leaves B alone, and removing B then empties the list.
  EXPECT_EQ(RemoveLink(Gpo(kA), Ou()), S_OK);
  EXPECT_EQ(LinkText(), "[" + Gpo(kB) + ";0]");
  EXPECT_EQ(RemoveLink(Gpo(kB), Ou()), S_OK);
  EXPECT_EQ(LinkText(), " ");  // an empty list is stored as one space

  std::vector<LinkEntry> entries;
  // block starts at -1, so the check below proves that a missing gPOptions is written out as 0.
  std::int32_t block = -1;
  ASSERT_EQ(ReadLinksForPage(Ou(), &entries, &block), S_OK);
  EXPECT_TRUE(entries.empty());
  EXPECT_EQ(block, 0);

  ASSERT_EQ(AppendLink(Ou(), Gpo(kA)), S_OK);  // after " " the new entry stands alone
  EXPECT_EQ(LinkText(), "[" + Gpo(kA) + ";0]");
}

TEST_F(LinkListTest, PageShowsLastFirstDropsDeadLinksAndWritesBack) {
  // The text order is A, Gone, B. The page shows the last entry first, so B leads and Gone, which
  // does not bind, is dropped.
  const std::string text = "[" + Gpo(kA) + ";0][" + Gpo(kGone) + ";1][" + Gpo(kB) + ";2]";
  SetLinkText(text);
  std::vector<LinkEntry> entries;
  std::int32_t block = 0;
  ASSERT_EQ(ReadLinksForPage(Ou(), &entries, &block), S_OK);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, Gpo(kB));
  EXPECT_EQ(entries[0].option, '2');
  // The display name comes from the GPO object that SetUp created.
  EXPECT_EQ(entries[0].displayName, "Beta");
  EXPECT_EQ(entries[1].path, Gpo(kA));

  // Written back unedited: the same order; the dead link is gone.
  ASSERT_EQ(WriteLinksFromPage(Ou(), entries, block), S_OK);
  EXPECT_EQ(LinkText(), "[" + Gpo(kA) + ";0][" + Gpo(kB) + ";2]");

  // Moving B down writes B before A.
  std::swap(entries[0], entries[1]);
  // Flag 1 is saved together with the list, and the next ReadLinksForPage reads it back.
  ASSERT_EQ(WriteLinksFromPage(Ou(), entries, 1), S_OK);
  EXPECT_EQ(LinkText(), "[" + Gpo(kB) + ";2][" + Gpo(kA) + ";0]");
  ASSERT_EQ(ReadLinksForPage(Ou(), &entries, &block), S_OK);
  EXPECT_EQ(block, 1);
}

TEST_F(LinkListTest, BlockInheritanceWithoutLinksIsSaved) {
  // With an empty list and flag 1, gPLink stays absent while gPOptions becomes 1.
  ASSERT_EQ(WriteLinksFromPage(Ou(), {}, 1), S_OK);
  EXPECT_EQ(LinkText(), "<absent>");
  std::vector<LinkEntry> entries;
  std::int32_t block = 0;
  ASSERT_EQ(ReadLinksForPage(Ou(), &entries, &block), S_OK);
  EXPECT_EQ(block, 1);
  // A missing OU makes the bind fail, and that error is returned unchanged.
  EXPECT_EQ(WriteLinksFromPage("LDAP://DC1/OU=Nowhere,DC=corp,DC=example", {}, 1),
            HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT));
}

TEST_F(LinkListTest, AddLinkPutsTheLinkFirstOrLastShownWithItsOption) {
  // Starting from " ", AddLink's trim lets the first entry stand alone. Traced: A shown last gives
  // "[A;2]"; B shown last is prepended, giving "[B;3][A;2]"; Gone shown first is appended. AddLink
  // does not check that the GPO exists.
  SetLinkText(" ");
  ASSERT_EQ(AddLink(Ou(), Gpo(kA), link_option::kNoOverride, LinkPlace::kShownLast), S_OK);
  ASSERT_EQ(AddLink(Ou(), Gpo(kB), link_option::kBoth, LinkPlace::kShownLast), S_OK);
  ASSERT_EQ(AddLink(Ou(), Gpo(kGone), link_option::kDisabled, LinkPlace::kShownFirst), S_OK);
  EXPECT_EQ(LinkText(), "[" + Gpo(kB) + ";3][" + Gpo(kA) + ";2][" + Gpo(kGone) + ";1]");

  // An invalid option fails before any bind, and the list keeps its three entries.
  EXPECT_EQ(AddLink(Ou(), Gpo(kA), '7', LinkPlace::kShownFirst), E_INVALIDARG);
  EXPECT_EQ(LinkCount(LinkText()), 3u);
  // A missing container fails with the bind's own error.
  EXPECT_EQ(AddLink("LDAP://DC1/OU=Nowhere,DC=corp,DC=example", Gpo(kA), '0', LinkPlace::kShownFirst),
            HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT));
}

TEST_F(LinkListTest, BlockInheritanceIsGpOptionsOne) {
  bool blocked = true;
  ASSERT_EQ(ReadBlockInheritance(Ou(), &blocked), S_OK);
  EXPECT_FALSE(blocked);  // no gPOptions at all
  // true is stored as gPOptions 1, which ReadLinksForPage also reports as 1.
  ASSERT_EQ(WriteBlockInheritance(Ou(), true), S_OK);
  ASSERT_EQ(ReadBlockInheritance(Ou(), &blocked), S_OK);
  EXPECT_TRUE(blocked);
  std::vector<LinkEntry> entries;
  std::int32_t flag = 0;
  ASSERT_EQ(ReadLinksForPage(Ou(), &entries, &flag), S_OK);
  EXPECT_EQ(flag, 1);  // as the link page reads it
  ASSERT_EQ(WriteBlockInheritance(Ou(), false), S_OK);
  ASSERT_EQ(ReadBlockInheritance(Ou(), &blocked), S_OK);
  EXPECT_FALSE(blocked);
  EXPECT_EQ(ReadBlockInheritance("LDAP://DC1/OU=Nowhere,DC=corp,DC=example", &blocked),
            HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT));
}

TEST_F(LinkListTest, TreeListsCatalogGposLastFirst) {
  CGpoCatalog catalog;
  // The catalog is loaded from the embedded DC and must hold at least A and B.
  ASSERT_TRUE(catalog.Load("DC1"));
  ASSERT_GE(catalog.paths().size(), 2u);
  // Lookup returns the counter that ListLinksForTree is expected to hand out for A.
  auto counterA = catalog.Lookup("LDAP://DC1/CN=" + std::string(kA) + ",cn=policies,CN=System," + kDomain);
  ASSERT_NE(counterA, nullptr);  // paths compare without regard to case

  // The text order is A, Gone, B, so the tree lists B first, skips Gone and then lists A.
  SetLinkText("[" + Gpo(kA) + ";0][" + Gpo(kGone) + ";0][" + Gpo(kB) + ";1]");
  std::vector<LinkedGpo> links;
  ASSERT_EQ(ListLinksForTree(Ou(), catalog, &links), S_OK);
  ASSERT_EQ(links.size(), 2u);
  EXPECT_NE(links[0].path.find(kB), std::string::npos);
  EXPECT_EQ(links[1].counter, counterA);  // the catalog's counter is shared

  // Loading from an unknown DC name fails.
  EXPECT_FALSE(CGpoCatalog().Load("NOSUCHDC"));
}

}  // namespace
