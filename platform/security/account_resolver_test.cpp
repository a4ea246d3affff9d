/*
 * Tests account naming against one fixed test domain, CORP: the SDDL two-letter aliases, name
 * lookups in every accepted form, round trips through the well-known table, rejection of unknown
 * and malformed names, the trustee-text fallback, name parsing, and the chain's handling of
 * failures with a fake directory.
 */
#include "platform/security/account_resolver.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/security/sddl.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

// The test domain; domain-relative accounts are its SID plus a RID, so Domain Admins is this SID
// followed by -512.
DomainIdentity Corp() {
  DomainIdentity d;
  d.sid = *Sid::Parse("S-1-5-21-1004336348-1177238915-682003330");
  d.flat_name = "CORP";
  d.dns_name = "corp.example";
  return d;
}

const HRESULT kNoneMapped = HresultFromWin32(ERROR_NONE_MAPPED);

TEST(WellKnownAccounts, SddlAliasesNameTheDocumentedSids) {
  const DomainIdentity corp = Corp();
  const std::string d = corp.sid.ToString();
  struct Case {
    const char* alias;
    std::string sid;
  } cases[] = {
      {"WD", "S-1-1-0"},        {"AU", "S-1-5-11"},        {"SY", "S-1-5-18"},     {"BA", "S-1-5-32-544"},
      {"CO", "S-1-3-0"},        {"CG", "S-1-3-1"},         {"PS", "S-1-5-10"},     {"ED", "S-1-5-9"},
      {"DA", d + "-512"},       {"EA", d + "-519"},        {"DU", d + "-513"},     {"DC", d + "-515"},
      {"DD", d + "-516"},       {"CA", d + "-517"},        {"SA", d + "-518"},     {"PA", d + "-520"},
      {"RU", "S-1-5-32-554"},   {"NS", "S-1-5-20"},        {"LS", "S-1-5-19"},     {"AN", "S-1-5-7"},
      {"IU", "S-1-5-4"},        {"BU", "S-1-5-32-545"},    {"BG", "S-1-5-32-546"}, {"PU", "S-1-5-32-547"},
      {"AO", "S-1-5-32-548"},   {"SO", "S-1-5-32-549"},    {"RE", "S-1-5-32-552"}, {"LA", d + "-500"},
      {"LG", d + "-501"},       {"DG", d + "-514"},        {"RS", d + "-553"},     {"OW", "S-1-3-4"},
      {"NU", "S-1-5-2"},        {"PO", "S-1-5-32-550"},    {"BO", "S-1-5-32-551"}, {"LW", "S-1-16-4096"},
  };
  for (const auto& c : cases) {
    // Each alias must parse to its SID, and the SID must format back to the same alias, with corp
    // supplying the domain-relative ones.
    EXPECT_EQ(ParseSddlSid(c.alias, &corp), Sid::Parse(c.sid)) << c.alias;
    EXPECT_EQ(FormatSddlSid(*Sid::Parse(c.sid), &corp), c.alias);
  }
  // Aliases must be unique in the table; otherwise two entries could claim one alias.
  std::set<std::string_view> aliases;
  for (const auto& entry : WellKnownAccounts()) {
    if (!entry.alias.empty()) {
      EXPECT_TRUE(aliases.insert(entry.alias).second) << entry.alias << " twice";
    }
  }
}

// Covers case-insensitive matching, the backslash and "@" forms with flat or DNS domain names,
// forest-root groups resolving in CORP because no root is set, and the domains themselves by name.
TEST(WellKnownAccountResolver, NamesInEveryFormResolve) {
  WellKnownAccountResolver resolver(Corp());
  const std::string d = Corp().sid.ToString();
  struct Case {
    const char* name;
    std::string sid;
    const char* account;
    const char* domain;
    SidKind kind;
  } cases[] = {
      {"Everyone", "S-1-1-0", "Everyone", "", SidKind::kWellKnownGroup},
      {"EVERYONE", "S-1-1-0", "Everyone", "", SidKind::kWellKnownGroup},
      {"SYSTEM", "S-1-5-18", "SYSTEM", "NT AUTHORITY", SidKind::kWellKnownGroup},
      {"NT AUTHORITY\\SYSTEM", "S-1-5-18", "SYSTEM", "NT AUTHORITY", SidKind::kWellKnownGroup},
      {"nt authority\\authenticated users", "S-1-5-11", "Authenticated Users", "NT AUTHORITY",
       SidKind::kWellKnownGroup},
      {"Administrators", "S-1-5-32-544", "Administrators", "BUILTIN", SidKind::kAlias},
      {"BUILTIN\\Administrators", "S-1-5-32-544", "Administrators", "BUILTIN", SidKind::kAlias},
      {"CREATOR OWNER", "S-1-3-0", "CREATOR OWNER", "", SidKind::kWellKnownGroup},
      {"ENTERPRISE DOMAIN CONTROLLERS", "S-1-5-9", "ENTERPRISE DOMAIN CONTROLLERS", "NT AUTHORITY",
       SidKind::kWellKnownGroup},
      {"Domain Admins", d + "-512", "Domain Admins", "CORP", SidKind::kGroup},
      {"CORP\\Domain Admins", d + "-512", "Domain Admins", "CORP", SidKind::kGroup},
      {"corp.example\\Domain Users", d + "-513", "Domain Users", "CORP", SidKind::kGroup},
      {"Domain Computers@corp.example", d + "-515", "Domain Computers", "CORP", SidKind::kGroup},
      {"Domain Controllers@CORP", d + "-516", "Domain Controllers", "CORP", SidKind::kGroup},
      {"Enterprise Admins", d + "-519", "Enterprise Admins", "CORP", SidKind::kGroup},
      {"CORP\\Group Policy Creator Owners", d + "-520", "Group Policy Creator Owners", "CORP", SidKind::kGroup},
      {"CORP\\Administrator", d + "-500", "Administrator", "CORP", SidKind::kUser},
      {"Cert Publishers", d + "-517", "Cert Publishers", "CORP", SidKind::kAlias},
      {"CORP", d, "CORP", "CORP", SidKind::kDomain},
      {"corp.example", d, "CORP", "CORP", SidKind::kDomain},
      {"BUILTIN", "S-1-5-32", "BUILTIN", "BUILTIN", SidKind::kDomain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Account account;
    // The controller name is passed, but this resolver ignores it.
    ASSERT_EQ(resolver.LookupName("DC1", c.name, &account), S_OK);
    EXPECT_EQ(account, (Account{*Sid::Parse(c.sid), c.account, c.domain, c.kind}));
  }
}

TEST(WellKnownAccountResolver, EveryTableEntryResolvesBothWays) {
  WellKnownAccountResolver resolver(Corp());
  const DomainIdentity corp = Corp();
  for (const auto& entry : WellKnownAccounts()) {
    SCOPED_TRACE(entry.name);
    // Builds each entry's SID with corp, so domain-scoped entries get real SIDs; the dereference
    // expects every entry to yield one.
    const Sid sid = *WellKnownSid(entry, &corp);
    Account by_sid, by_name;
    ASSERT_EQ(resolver.LookupSid("", sid, &by_sid), S_OK);
    EXPECT_EQ(by_sid.name, entry.name);
    EXPECT_EQ(by_sid.kind, entry.kind);
    // The name lookup uses the trustee text just produced, so the round trip covers both the
    // "DOMAIN\name" and bare forms.
    ASSERT_EQ(resolver.LookupName("", TrusteeText(by_sid), &by_name), S_OK);
    EXPECT_EQ(by_name, by_sid);
  }
}

TEST(WellKnownAccountResolver, UnknownAndMalformedNames) {
  WellKnownAccountResolver resolver(Corp());
  Account account;
  // Names that parse but match nothing: a domain-scoped group under a foreign domain, or a fixed
  // account under a domain it does not belong to.
  for (const char* name : {"nobody", "OTHER\\Domain Admins", "NT AUTHORITY\\Administrators",
                           "BUILTIN\\SYSTEM", "Domain Admins@other.example"})
    EXPECT_EQ(resolver.LookupName("", name, &account), kNoneMapped) << name;
  // Each breaks one ParseAccountName rule: empty, nothing after the backslash, two backslashes, or
  // an empty side of "@".
  for (const char* name : {"", "CORP\\", "a\\b\\c", "@corp.example", "alice@"})
    EXPECT_EQ(resolver.LookupName("", name, &account), HresultFromWin32(ERROR_INVALID_NAME)) << name;

  // Without a domain only the fixed accounts resolve.
  WellKnownAccountResolver bare;
  EXPECT_EQ(bare.LookupName("", "Domain Admins", &account), kNoneMapped);
  // SID lookup fails too, since no domain is known to resolve Corp's RID 512.
  EXPECT_EQ(bare.LookupSid("", *Corp().sid.WithRid(512), &account), kNoneMapped);
  EXPECT_EQ(bare.LookupName("", "SYSTEM", &account), S_OK);
}

TEST(AccountNames, TrusteeTextFallsBackToTheSid) {
  WellKnownAccountResolver resolver(Corp());
  EXPECT_EQ(TrusteeTextOf(resolver, "DC1", sids::kEveryone), "Everyone");
  EXPECT_EQ(TrusteeTextOf(resolver, "DC1", sids::kAuthenticatedUsers), "NT AUTHORITY\\Authenticated Users");
  EXPECT_EQ(TrusteeTextOf(resolver, "DC1", *Corp().sid.WithRid(512)), "CORP\\Domain Admins");
  const Sid alice = *Corp().sid.WithRid(1105);
  // RID 1105 is in no table, so the trustee text is the SID's S-form.
  EXPECT_EQ(TrusteeTextOf(resolver, "DC1", alice), alice.ToString());
}

TEST(AccountNames, ParseTheThreeForms) {
  EXPECT_EQ(ParseAccountName("CORP\\alice"), (AccountName{"CORP", "alice"}));
  EXPECT_EQ(ParseAccountName("alice"), (AccountName{"", "alice"}));
  EXPECT_EQ(ParseAccountName("alice@corp.example"), (AccountName{"corp.example", "alice"}));
  // A leading backslash gives an empty domain, which lookup treats as any domain.
  EXPECT_EQ(ParseAccountName("\\Everyone"), (AccountName{"", "Everyone"}));
}

// A directory stand-in: knows one user, or fails as an unreachable controller would.
class FakeDirectory : public AccountResolver {
 public:
  // failure_ is checked before the name, so a failing directory never reports ERROR_NONE_MAPPED.
  explicit FakeDirectory(HRESULT failure = S_OK) : failure_(failure) {}
  HRESULT LookupName(std::string_view, std::string_view name, Account* out) override {
    if (FAILED(failure_)) return failure_;
    // An exact, case-sensitive match on one string, unlike the well-known resolver.
    if (name != "CORP\\alice") return kNoneMapped;
    *out = alice_;
    return S_OK;
  }
  HRESULT LookupSid(std::string_view, const Sid& sid, Account* out) override {
    if (FAILED(failure_)) return failure_;
    if (sid != alice_.sid) return kNoneMapped;
    *out = alice_;
    return S_OK;
  }

 private:
  HRESULT failure_;
  Account alice_{*Corp().sid.WithRid(1105), "alice", "CORP", SidKind::kUser};
};

TEST(ChainedAccountResolver, FirstAnswerWinsAndTransportFailuresAreNotHidden) {
  WellKnownAccountResolver well_known(Corp());
  FakeDirectory directory;
  FakeDirectory down(HresultFromWin32(ERROR_DS_SERVER_DOWN));
  Account account;

  // Well-known comes first: "SYSTEM" is answered there, "CORP\alice" falls through to the
  // directory, and "CORP\bob" gets ERROR_NONE_MAPPED from both.
  ChainedAccountResolver chain({&well_known, &directory});
  EXPECT_EQ(chain.LookupName("DC1", "CORP\\alice", &account), S_OK);
  EXPECT_EQ(account.name, "alice");
  EXPECT_EQ(chain.LookupName("DC1", "SYSTEM", &account), S_OK);
  EXPECT_EQ(chain.LookupName("DC1", "CORP\\bob", &account), kNoneMapped);
  // SID lookup through the chain also reaches the directory, giving alice's trustee text.
  EXPECT_EQ(TrusteeTextOf(chain, "DC1", *Corp().sid.WithRid(1105)), "CORP\\alice");

  // With the directory down, well-known names still resolve, but any name the first resolver lacks
  // returns the server-down error instead of ERROR_NONE_MAPPED.
  ChainedAccountResolver unreachable({&well_known, &down});
  EXPECT_EQ(unreachable.LookupName("DC1", "Everyone", &account), S_OK);
  EXPECT_EQ(unreachable.LookupName("DC1", "CORP\\alice", &account), HresultFromWin32(ERROR_DS_SERVER_DOWN));
  EXPECT_EQ(unreachable.LookupSid("DC1", *Corp().sid.WithRid(1105), &account),
            HresultFromWin32(ERROR_DS_SERVER_DOWN));
}

}  // namespace
}  // namespace plat::sec
