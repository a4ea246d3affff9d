/*
 * Tests the path parser and name translation. A full path is split into every format, the leaf is
 * removed and another added, escaped slashes are checked, and inputs that do not parse are refused
 * without changing the parser. Distinguished names are translated to canonical ones, and names
 * with no domain are refused.
 */
#include "platform/ads/path_name.h"

#include <gtest/gtest.h>

#include "platform/ads/name_translate.h"

namespace plat::ads {
namespace {

TEST(PathNameTest, SplitsAFullPathIntoItsParts) {
  Pathname path;
  // The leaf's value contains braces and hyphens, which need no escaping, so it comes back
  // unchanged in every format below.
  ASSERT_EQ(path.Set(u"LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,"
                     u"CN=System,DC=corp,DC=example",
                     PathSetType::kFull),
            S_OK);
  struct Case {
    PathFormat format;
    const char16_t* text;
  };
  const Case cases[] = {
      {PathFormat::kLeaf, u"CN={31B2F340-016D-11D2-945F-00C04FB984F9}"},
      {PathFormat::kServer, u"DC1"},
      {PathFormat::kProvider, u"LDAP"},
      {PathFormat::kX500,
       u"LDAP://DC1/CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,"
       u"DC=example"},
      {PathFormat::kX500Parent, u"LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example"},
      {PathFormat::kX500NoServer,
       u"LDAP://CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,"
       u"DC=example"},
      {PathFormat::kX500Dn,
       u"CN={31B2F340-016D-11D2-945F-00C04FB984F9},CN=Policies,CN=System,DC=corp,DC=example"},
      {PathFormat::kWindows,
       u"LDAP://DC1/DC=example/DC=corp/CN=System/CN=Policies/"
       u"CN={31B2F340-016D-11D2-945F-00C04FB984F9}"},
  };
  for (const Case& c : cases) {
    std::u16string text;
    ASSERT_EQ(path.Retrieve(c.format, &text), S_OK);
    EXPECT_EQ(text, c.text) << static_cast<int>(c.format);
  }
  // Five components: the braced leaf, Policies, System, corp and example.
  EXPECT_EQ(path.NumElements(), 5u);

  // Split off the leaf, then add another.
  ASSERT_EQ(path.RemoveLeafElement(), S_OK);
  std::u16string text;
  ASSERT_EQ(path.Retrieve(PathFormat::kX500, &text), S_OK);
  EXPECT_EQ(text, u"LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example");
  ASSERT_EQ(path.AddLeafElement(u"CN=User"), S_OK);
  ASSERT_EQ(path.Retrieve(PathFormat::kX500, &text), S_OK);
  EXPECT_EQ(text, u"LDAP://DC1/CN=User,CN=Policies,CN=System,DC=corp,DC=example");
}

TEST(PathNameTest, ServerlessPathsAndEscapedSlashes) {
  Pathname path;
  // The DN's first value contains an escaped slash, which must not be read as the separator after
  // a server.
  ASSERT_EQ(path.Set(u"LDAP://CN=a\\/b,DC=corp", PathSetType::kFull), S_OK);
  std::u16string text;
  ASSERT_EQ(path.Retrieve(PathFormat::kServer, &text), S_OK);
  // With no server part the server comes back empty, and Retrieve still succeeds.
  EXPECT_EQ(text, u"");
  ASSERT_EQ(path.Retrieve(PathFormat::kX500, &text), S_OK);
  EXPECT_EQ(text, u"LDAP://CN=a\\/b,DC=corp");  // the slash stays escaped inside a path
}

TEST(PathNameTest, RefusesWhatDoesNotParseAndStaysUnchanged) {
  Pathname path;
  ASSERT_EQ(path.Set(u"LDAP://DC1/OU=A,DC=corp", PathSetType::kFull), S_OK);
  // In order: empty text, a prefix with nothing after it, a lower-case provider, another provider,
  // an empty component, and a host with a space. Each one must fail.
  for (const char16_t* bad : {u"", u"LDAP://", u"ldap://DC1", u"WinNT://x", u"LDAP://DC1/OU=A,,DC=x",
                              u"LDAP://bad host/OU=A"})
    EXPECT_EQ(path.Set(bad, PathSetType::kFull), E_ADS_BAD_PATHNAME);
  // Two components where one is allowed is refused in the same way as text that does not parse.
  EXPECT_EQ(path.AddLeafElement(u"CN=a,CN=b"), E_ADS_BAD_PATHNAME);  // one component only
  EXPECT_EQ(path.AddLeafElement(u"garbage"), E_ADS_BAD_PATHNAME);
  std::u16string text;
  ASSERT_EQ(path.Retrieve(PathFormat::kX500, &text), S_OK);
  EXPECT_EQ(text, u"LDAP://DC1/OU=A,DC=corp");
  // OU=A,DC=corp has two components, so two removals succeed and leave the DN empty.
  ASSERT_EQ(path.RemoveLeafElement(), S_OK);
  ASSERT_EQ(path.RemoveLeafElement(), S_OK);
  // A third removal finds nothing to remove, and then there is no leaf to retrieve either.
  EXPECT_EQ(path.RemoveLeafElement(), E_ADS_BAD_PATHNAME);
  EXPECT_EQ(path.Retrieve(PathFormat::kLeaf, &text), E_ADS_BAD_PATHNAME);
}

TEST(NameTranslateTest, DistinguishedToCanonical) {
  struct Case {
    const char16_t* dn;
    const char16_t* canonical;
  };
  // The last case has the value "a/b,c". In canonical form the slash is escaped, because slashes
  // separate the elements there. The comma is left bare, because its DN escape applied only inside
  // the DN.
  const Case cases[] = {
      {u"DC=corp,DC=example", u"corp.example/"},
      {u"CN=Users,DC=corp,DC=example", u"corp.example/Users"},
      {u"CN=Sales,OU=East,DC=corp,DC=example", u"corp.example/East/Sales"},
      {u"CN=a/b\\,c,DC=corp", u"corp/a\\/b,c"},
  };
  for (const Case& c : cases) {
    std::u16string out;
    ASSERT_EQ(TranslateName(c.dn, NameFormat::k1779, NameFormat::kCanonical, &out), S_OK);
    EXPECT_EQ(out, c.canonical);
  }
  std::u16string out = u"untouched";
  // CN=x,OU=y ends in no DC component, so it has no domain to put first.
  EXPECT_EQ(TranslateName(u"CN=x,OU=y", NameFormat::k1779, NameFormat::kCanonical, &out),
            kStatusNameNotFound);
  EXPECT_EQ(TranslateName(u"not a name", NameFormat::k1779, NameFormat::kCanonical, &out),
            kStatusNameNotFound);
  // Failing calls leave the output untouched.
  EXPECT_EQ(out, u"untouched");
  // Only translation from a distinguished name is offered, so a canonical source gives E_NOTIMPL.
  EXPECT_EQ(TranslateName(u"corp.example/", NameFormat::kCanonical, NameFormat::k1779, &out),
            E_NOTIMPL);
}

}  // namespace
}  // namespace plat::ads
