/*
 * Drives FindPickerObjects, OpenPickerDomain and PickerServer directly against the fixture domain,
 * with no dialog. Find opens DC1, builds the offer for a scope and searches every kind that scope
 * offers. Watched keeps only the names in kWatched, so other objects the embedded domain creates
 * do not disturb the expected sets. The cases cover which kinds are listed, the fields of each
 * row, literal prefix matching, the row limit, fetched attributes, mixed mode and the choice of
 * controller.
 */
#include "platform/ui/dialogs/object_picker_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/base/text.h"
#include "platform/ui/dialogs/object_picker_test_domain.h"

namespace plat::ui::dialogs {
namespace {

namespace f = picker_filter;
namespace dl = picker_downlevel;

// The fixture's own objects and two the domain brings, one of each kind.
const std::set<std::string> kWatched = {"John Smith",       "Sally Sun",          "Hidden Service",
                                        "Sales (EU)",       "Sales Mail",         "Sales Locals",
                                        "Sales Everywhere", "SALES-PC1",          "Sam Supplier",
                                        "Administrators",   "Authenticated Users"};

class PickerSearchTest : public test::PickerDomainTest {
 protected:
  // Any failure is recorded through EXPECT and an empty result is still returned, so each case in
  // a loop reports its own failure.
  PickerResults Find(const PickerScope& scope, std::u16string prefix = {}) {
    PickerDomain domain;
    EXPECT_EQ(OpenPickerDomain("DC1", &domain), S_OK);
    const PickerOffer offer = OfferOf(scope, domain.mixed_mode);
    PickerResults results;
    EXPECT_EQ(FindPickerObjects(domain, offer, {offer.kinds, std::move(prefix), {}}, &results),
              S_OK);
    return results;
  }

  std::set<std::string> Watched(const PickerScope& scope) {
    std::set<std::string> found;
    for (const PickerRow& row : Find(scope).rows) {
      const std::string name = Utf16ToUtf8(row.object.display_name);
      if (kWatched.count(name)) found.insert(name);
    }
    return found;
  }

  // An uplevel scope of the joined domain, with the same filter in both modes.
  static PickerScope Uplevel(std::uint32_t filter) {
    PickerScope scope;
    scope.types = picker_scope::kUplevelJoinedDomain;
    scope.uplevel.both_modes = filter;
    return scope;
  }
  static PickerScope Downlevel(std::uint32_t filter) {
    PickerScope scope;
    scope.types = picker_scope::kDownlevelJoinedDomain;
    scope.downlevel = filter;
    return scope;
  }
};

TEST_F(PickerSearchTest, FilterKindsChooseTheObjectsListed) {
  struct Case {
    const char* what;
    PickerScope scope;
    std::set<std::string> expected;
  };
  // Sales Mail, whose groupType lacks the security bit, is classified as a global distribution
  // group and so appears only in the contacts case. Hidden Service appears only when advanced view
  // is asked for.
  const Case cases[] = {
      {"users and security groups (ADM delegation)",
       Uplevel(0x2A6),
       {"John Smith", "Sally Sun", "Sales (EU)", "Sales Locals", "Sales Everywhere",
        "Administrators"}},
      {"computers", Uplevel(f::kComputers), {"SALES-PC1"}},
      {"contacts and global distribution groups",
       Uplevel(f::kContacts | f::kGlobalGroupsDl),
       {"Sam Supplier", "Sales Mail"}},
      {"advanced view adds hidden objects",
       Uplevel(f::kUsers | f::kIncludeAdvancedView),
       {"John Smith", "Sally Sun", "Hidden Service"}},
      {"well-known principals", Uplevel(f::kWellKnownPrincipals), {"Authenticated Users"}},
      {"down-level users, local and global groups",
       Downlevel(0x80000007),
       {"John Smith", "Sally Sun", "Sales (EU)", "Sales Locals", "Administrators"}},
      {"down-level local groups without the built-in ones",
       Downlevel(dl::kLocalGroups | dl::kExcludeBuiltinGroups),
       {"Sales Locals"}},
      {"one named well-known principal",
       Downlevel(dl::kAuthenticatedUser),
       {"Authenticated Users"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Watched(c.scope), c.expected) << c.what;
}

TEST_F(PickerSearchTest, RowsCarryAccountNamesPathsAndFolders) {
  const PickerResults results = Find(Uplevel(0x2A6 | f::kWellKnownPrincipals));
  // When a name is missing, this returns a static empty row so that the checks below fail instead
  // of reading past the end.
  auto row = [&](const char* display) -> const PickerRow& {
    const auto it = std::find_if(results.rows.begin(), results.rows.end(), [&](const PickerRow& r) {
      return r.object.display_name == Utf8ToUtf16(display);
    });
    static const PickerRow none;
    return it == results.rows.end() ? none : *it;
  };
  const PickerRow& john = row("John Smith");
  EXPECT_EQ(john.object.name, u"CORP\\jsmith") << "the account name, which lookups resolve";
  EXPECT_EQ(john.object.ads_path, u"LDAP://DC1/CN=John Smith,OU=Sales,DC=corp,DC=example");
  EXPECT_EQ(john.object.class_name, u"user");
  EXPECT_EQ(john.object.upn, u"jsmith@corp.example");
  EXPECT_EQ(john.object.scope_type, picker_scope::kUplevelJoinedDomain);
  EXPECT_EQ(john.type, "User");
  EXPECT_EQ(john.folder, "corp.example/Sales");

  const PickerRow& admins = row("Administrators");
  EXPECT_EQ(admins.object.name, u"BUILTIN\\Administrators");
  EXPECT_EQ(admins.folder, "corp.example/Builtin");
  ASSERT_TRUE(admins.object.sid.has_value());
  EXPECT_EQ(admins.object.sid->ToString(), "S-1-5-32-544");

  // A well-known row takes its name from TrusteeText and has no directory path.
  const PickerRow& everyone = row("Everyone");
  EXPECT_EQ(everyone.object.name, u"Everyone");
  EXPECT_EQ(everyone.object.ads_path, u"");
  EXPECT_EQ(row("Authenticated Users").object.name, u"NT AUTHORITY\\Authenticated Users");

  for (std::size_t i = 1; i < results.rows.size(); ++i)
    EXPECT_LE(
        CompareNoCase(results.rows[i - 1].object.display_name, results.rows[i].object.display_name),
        0)
        << "sorted by name";
}

TEST_F(PickerSearchTest, NamePrefixIsMatchedAsTextNeverAsFilter) {
  struct Case {
    std::u16string prefix;
    std::vector<std::string> expected;
  };
  // Matches come back sorted ignoring case, so "(" sorts before letters and Sales (EU) comes
  // first. Filter characters in the prefix are escaped, so they match only the same characters
  // literally and find nothing here.
  const Case cases[] = {
      {u"sales", {"Sales (EU)", "Sales Everywhere", "Sales Locals"}},
      {u"Sales (", {"Sales (EU)"}},
      {u"jsm", {"John Smith"}},  // the account name counts too
      {u"*", {}},
      {u"*)(cn=*", {}},
      {u"x)(|(objectClass=*)", {}},
      {u"\\", {}},
      {u"Everyone", {}},  // not offered by this scope
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const PickerRow& row : Find(Uplevel(0x2A6), c.prefix).rows)
      names.push_back(Utf16ToUtf8(row.object.display_name));
    EXPECT_EQ(names, c.expected) << Utf16ToUtf8(c.prefix);
  }
}

TEST_F(PickerSearchTest, ALimitStopsTheListAndSaysSo) {
  PickerDomain domain;
  ASSERT_EQ(OpenPickerDomain("DC1", &domain), S_OK);
  const PickerOffer offer = OfferOf(Uplevel(0x2A6), false);
  PickerResults results;
  // Three objects start with "Sales" under this offer. A limit of 2 keeps two of them and reports
  // the third as cut off, while a limit of 3 keeps all three and reports nothing, since no fourth
  // match arrives.
  ASSERT_EQ(FindPickerObjects(domain, offer, {offer.kinds, u"Sales", {}}, &results, 2), S_OK);
  EXPECT_EQ(results.rows.size(), 2u);
  EXPECT_TRUE(results.truncated);
  ASSERT_EQ(FindPickerObjects(domain, offer, {offer.kinds, u"Sales", {}}, &results, 3), S_OK);
  EXPECT_EQ(results.rows.size(), 3u);
  EXPECT_FALSE(results.truncated);
}

TEST_F(PickerSearchTest, FetchedAttributesFollowTheRequestedOrder) {
  PickerDomain domain;
  ASSERT_EQ(OpenPickerDomain("DC1", &domain), S_OK);
  const PickerOffer offer = OfferOf(Uplevel(f::kUsers), false);
  PickerResults results;
  ASSERT_EQ(
      FindPickerObjects(domain, offer, {offer.kinds, u"John", {u"description", u"sAMAccountName"}},
                        &results),
      S_OK);
  ASSERT_EQ(results.rows.size(), 1u);
  const auto& fetched = results.rows[0].object.fetched;
  ASSERT_EQ(fetched.size(), 2u);
  // A missing attribute keeps its slot as an empty value list rather than being dropped.
  EXPECT_TRUE(fetched[0].empty()) << "no description";
  ASSERT_EQ(fetched[1].size(), 1u);
  EXPECT_EQ(fetched[1][0], ads::Value(u"jsmith"));
}

TEST_F(PickerSearchTest, AMixedModeDomainOffersNoUniversalSecurityGroups) {
  std::shared_ptr<ads::DirectoryObject> domain_object;
  ASSERT_EQ(ads::Bind(u"LDAP://DC1", &domain_object), S_OK);
  // Marking the fixture domain as mixed before opening it makes OpenPickerDomain report mixed
  // mode, and the offer built from it then drops Sales Everywhere, a universal security group.
  ASSERT_EQ(domain_object->Put(u"nTMixedDomain", ads::Value(std::int32_t{1})), S_OK);
  ASSERT_EQ(domain_object->SetInfo(), S_OK);
  PickerDomain domain;
  ASSERT_EQ(OpenPickerDomain("DC1", &domain), S_OK);
  EXPECT_TRUE(domain.mixed_mode);
  EXPECT_EQ(Watched(Uplevel(0x2A6)).count("Sales Everywhere"), 0u);
}

TEST_F(PickerSearchTest, TheControllerIsTheScopesTheTargetsOrThisComputersDomains) {
  // The scope's own controller comes first, then the target computer with its leading backslashes
  // dropped, then the default controller of this computer's domain.
  PickerInit init{u"", {Uplevel(f::kUsers)}, 0, {}};
  EXPECT_EQ(PickerServer(init, init.scopes[0]), "DC1") << "the default domain's controller";
  init.target_computer = u"\\\\DC7";
  EXPECT_EQ(PickerServer(init, init.scopes[0]), "DC7");
  init.scopes[0].dc_name = u"DC8";
  EXPECT_EQ(PickerServer(init, init.scopes[0]), "DC8");
}

TEST_F(PickerSearchTest, AnUnknownControllerIsAnError) {
  PickerDomain domain;
  // An unknown name fails in the domain lookup; an empty name fails before any lookup.
  EXPECT_TRUE(FAILED(OpenPickerDomain("NOPE", &domain)));
  EXPECT_TRUE(FAILED(OpenPickerDomain("", &domain)));
}

}  // namespace
}  // namespace plat::ui::dialogs
