/*
 * Tests SDDL parsing and formatting against kCorp, a fixed domain identity that resolves
 * domain-relative aliases. Real-world fixtures must round-trip unchanged through text and binary.
 * Other cases check canonical respelling, alias resolution with and without a domain, the exact
 * error for each malformed input, refusal of ACEs that cannot be formatted, and rights in both
 * directions. Parse and Format report failures with EXPECT, so one bad case does not stop a loop.
 */
#include "platform/security/sddl.h"

#include <gtest/gtest.h>

#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

// Builds the test domain; its SID is the prefix that aliases such as DA, DU and EA resolve
// against.
DomainIdentity Corp() {
  DomainIdentity d;
  d.sid = *Sid::Parse("S-1-5-21-1004336348-1177238915-682003330");
  d.flat_name = "CORP";
  d.dns_name = "corp.example";
  return d;
}
// Built once; Parse and Format pass its address, so every helper call can resolve domain aliases.
const DomainIdentity kCorp = Corp();
// The object GUID named by the GPO container fixture's OA ACE, checked in ParsesWhatTheTextSays.
const Guid kApplyGroupPolicy = MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}");

// Uses EXPECT rather than ASSERT, so a failed parse reports the text and reason and returns an
// empty descriptor instead of ending the test.
SecurityDescriptor Parse(std::string_view text) {
  SecurityDescriptor sd;
  std::string why;
  EXPECT_EQ(ParseSddl(text, &sd, &kCorp, &why), S_OK) << text << ": " << why;
  return sd;
}

// Formats with the test domain, so domain SIDs come back as aliases.
std::string Format(const SecurityDescriptor& sd) {
  std::string text, why;
  EXPECT_EQ(FormatSddl(sd, &text, &kCorp, &why), S_OK) << why;
  return text;
}

// Real-world descriptors, written in the canonical spelling FormatSddl produces.
const char* const kFixtures[] = {
    // The public documentation's examples.
    "O:AOG:DAD:(A;;CCDCLCSWRPWPRCWDWOGA;;;S-1-0-0)",
    "O:DAG:DAD:(A;;CCDCLCSWRPWPSDRCWDWO;;;SY)(A;;CCDCLCSWRPWPSDRCWDWO;;;DA)"
    "(OA;;CCDC;bf967aba-0de6-11d0-a285-00aa003049e2;;AO)(OA;;CCDC;bf967a9c-0de6-11d0-a285-00aa003049e2;;AO)"
    "(OA;;CCDC;6da8a4ff-0e52-11d0-a286-00aa003049e2;;AO)(OA;;CCDC;bf967aa8-0de6-11d0-a285-00aa003049e2;;PO)"
    "(A;;LCRPRC;;;AU)S:(AU;SAFA;CCDCSWWPSDWDWO;;;WD)",
    // A GPO container's default descriptor.
    "O:DAG:DAD:PAI(A;CI;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;DA)(A;CI;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;EA)"
    "(A;CIIO;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;CO)(A;CI;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;SY)(A;CI;LCRPLORC;;;AU)"
    "(OA;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)(A;CI;LCRPLORC;;;ED)",
    // A domain root (abridged), with a SACL.
    "O:BAG:BAD:AI(OA;CIIO;RP;4c164200-20c0-11d0-a768-00aa006e0529;4828cc14-1437-45bc-9b07-ad6f015e5f28;RU)"
    "(OA;CIIO;RP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;RU)"
    "(OA;;CR;1131f6aa-9c07-11d1-f79f-00c04fc2dcd2;;ED)(OA;;CR;1131f6ad-9c07-11d1-f79f-00c04fc2dcd2;;BA)"
    "(A;;LCRPLORC;;;AU)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;SY)(A;CI;LC;;;RU)(A;CI;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;EA)"
    "(A;;RPRC;;;RU)S:AI(OU;CISA;WP;f30e3bbe-9ff0-11d1-b603-0000f80367c1;bf967aa5-0de6-11d0-a285-00aa003049e2;WD)"
    "(AU;SA;CR;;;DU)",
    // An organizational unit.
    "O:DAG:DAD:(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;DA)(OA;;CCDC;bf967a86-0de6-11d0-a285-00aa003049e2;;AO)"
    "(OA;;CCDC;bf967aba-0de6-11d0-a285-00aa003049e2;;AO)(A;;LCRPLORC;;;AU)(A;;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;SY)"
    "(A;CIIO;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;EA)(A;CI;LC;;;RU)"
    "(OA;CIIO;RP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;RU)",
    // A GPO folder on SYSVOL and a file inheriting from it.
    "O:BAG:DUD:PAI(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;AU)(A;OICI;0x1301bf;;;SO)",
    "O:BAG:DUD:AI(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;AU)(A;ID;0x1301bf;;;SO)",
    // A denied ACE; a mandatory label.
    "O:S-1-5-21-1004336348-1177238915-682003330-1105D:(D;OICINP;WDWO;;;WD)(A;;FR;;;S-1-5-21-9-8-7-1000)",
    "S:(ML;;NW;;;LW)",
    // Authorities beyond 32 bits are written in hex, right before the next part.
    "O:S-1-0x000C73DA7383D:NO_ACCESS_CONTROL",
    "G:S-1-0x123456789ABC-5-32D:(A;;GA;;;SY)",
    // NULL, empty and absent DACLs.
    "D:NO_ACCESS_CONTROL",
    "O:SYD:",
    "",
};

// Each fixture must come back from Format character for character, survive ToBinary and FromBinary
// as an equal descriptor, and format identically again.
TEST(Sddl, RealWorldDescriptorsRoundTripThroughTextAndBinary) {
  for (const char* text : kFixtures) {
    SCOPED_TRACE(text);
    SecurityDescriptor sd = Parse(text);
    EXPECT_EQ(Format(sd), text);
    std::vector<std::uint8_t> bytes;
    // ASSERT here, because without bytes there is nothing to read back.
    ASSERT_EQ(sd.ToBinary(&bytes), S_OK);
    SecurityDescriptor read;
    std::string why;
    ASSERT_EQ(SecurityDescriptor::FromBinary(bytes, &read, &why), S_OK) << why;
    EXPECT_EQ(read, sd);
    EXPECT_EQ(Format(read), text);
  }
}

// Checks the decoded values behind fixture 2, the GPO container, and fixture 5, the inheriting
// file.
TEST(Sddl, ParsesWhatTheTextSays) {
  SecurityDescriptor sd = Parse(kFixtures[2]);
  EXPECT_EQ(sd.owner, kCorp.sid.WithRid(rids::kDomainAdmins));
  // PAI sets exactly the protected and auto-inherited DACL bits and nothing else.
  EXPECT_EQ(sd.control, sd_control::kDaclProtected | sd_control::kDaclAutoInherited);
  ASSERT_TRUE(sd.dacl);
  // This DACL holds object ACEs and gets the DS revision; fixture 5 has none and gets the plain
  // revision below.
  EXPECT_EQ(sd.dacl->revision, kAclRevisionDs);
  const Ace& co = sd.dacl->aces[2];
  EXPECT_EQ(co.sid, sids::kCreatorOwner);
  EXPECT_EQ(co.flags, ace_flag::kContainerInherit | ace_flag::kInheritOnly);
  // CCDCLCSWRPWPDTLOCRSDRCWDWO decodes to 0xF01FF.
  EXPECT_EQ(co.mask, 0xF01FFu);
  const Ace& apply = sd.dacl->aces[5];
  EXPECT_EQ(apply.type, ace_type::kAccessAllowedObject);
  EXPECT_EQ(apply.mask, rights::kDsControlAccess);
  EXPECT_EQ(apply.object_type, kApplyGroupPolicy);
  // Only the object type GUID is given, so only its presence flag is set.
  EXPECT_EQ(apply.ObjectFlags(), ace_object_flag::kObjectTypePresent);
  EXPECT_EQ(apply.sid, sids::kAuthenticatedUsers);

  SecurityDescriptor file = Parse(kFixtures[5]);
  EXPECT_EQ(file.dacl->revision, kAclRevision);
  EXPECT_EQ(file.dacl->aces[3].mask, 0x1200A9u);
  EXPECT_EQ(file.group, kCorp.sid.WithRid(rids::kDomainUsers));
  // NO_ACCESS_CONTROL sets null_dacl but leaves dacl empty, while D: with no ACEs yields a
  // present, empty ACL.
  EXPECT_TRUE(Parse("D:NO_ACCESS_CONTROL").null_dacl);
  EXPECT_FALSE(Parse("D:NO_ACCESS_CONTROL").dacl);
  EXPECT_TRUE(Parse("O:SYD:").dacl->aces.empty());
}

// Each input must reformat to the one canonical spelling: bits in ascending order, lowercase hex,
// file composites for exact masks, aliases for known SIDs, parts in O, G, D, S order, and spaces
// between parts dropped.
TEST(Sddl, OtherSpellingsComeOutCanonical) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"D:(A;;RPWPCCDCLCRCWOWDSDSW;;;SY)", "D:(A;;CCDCLCSWRPWPSDRCWDWO;;;SY)"},
      {"D:(A;;0X1200A9;;;AU)", "D:(A;;0x1200a9;;;AU)"},
      {"D:(A;;1179817;;;AU)", "D:(A;;0x1200a9;;;AU)"},
      {"D:(A;;0x1f01ff;;;AU)", "D:(A;;FA;;;AU)"},
      // Registry composites are the same bits as directory rights and are written as those.
      {"D:PARAI(A;CI;KA;;;BA)(A;CIIO;KA;;;CO)(A;CI;KR;;;BU)(A;;KX;;;BU)(A;;KW;;;BU)",
       "D:PARAI(A;CI;CCDCLCSWRPWPSDRCWDWO;;;BA)(A;CIIO;CCDCLCSWRPWPSDRCWDWO;;;CO)(A;CI;CCSWRPRC;;;BU)"
       "(A;;CCSWRPRC;;;BU)(A;;DCLCRC;;;BU)"},
      {"D:(A;CIOI;GRGX;;;BU)", "D:(A;OICI;GXGR;;;BU)"},
      {"O:S-1-5-32-544G:S-1-5-21-1004336348-1177238915-682003330-513", "O:BAG:DU"},
      {"D:AIP(OA;;CR;EDACFD8F-FFB3-11D1-B41D-00A0C968F939;;s-1-5-11)",
       "D:PAI(OA;;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"},
      {"S:(AU;FA;SD;;;WD)D:(A;;GA;;;SY)G:SYO:BA", "O:BAG:SYD:(A;;GA;;;SY)S:(AU;FA;SD;;;WD)"},
      {"  O:BA  D:(A;;GA;;;SY)  ", "O:BAD:(A;;GA;;;SY)"},
      {"D:(A;;;;;WD)", "D:(A;;0x0;;;WD)"},
  };
  // Compares only Format(Parse(in)); failures inside the helpers are reported separately by their
  // EXPECTs.
  for (const auto& c : cases) EXPECT_EQ(Format(Parse(c.in)), c.out) << c.in;
}

// Domain-relative aliases must fail without a domain, and the reason must carry the account name.
TEST(Sddl, DomainAliasesNeedTheDomain) {
  SecurityDescriptor sd;
  std::string why;
  EXPECT_EQ(ParseSddl("O:DA", &sd, nullptr, &why), HresultFromWin32(ERROR_INVALID_SID));
  EXPECT_NE(why.find("Domain Admins"), std::string::npos) << why;
  // Without a domain, domain SIDs are written in S-form; fixed aliases still apply.
  ASSERT_EQ(ParseSddl("O:DAD:(A;;GA;;;BA)", &sd, &kCorp), S_OK);
  std::string text;
  // Formatting without a domain: the DA owner finds no alias and comes out in S-form, while BA
  // stays an alias.
  ASSERT_EQ(FormatSddl(sd, &text), S_OK);
  EXPECT_EQ(text, "O:S-1-5-21-1004336348-1177238915-682003330-512D:(A;;GA;;;BA)");
  // Enterprise groups are relative to the forest root.
  DomainIdentity child = kCorp;
  child.sid = *Sid::Parse("S-1-5-21-7-7-7");
  child.forest_root_sid = kCorp.sid;
  EXPECT_EQ(ParseSddlSid("EA", &child), kCorp.sid.WithRid(rids::kEnterpriseAdmins));
  EXPECT_EQ(ParseSddlSid("DA", &child), child.sid.WithRid(rids::kDomainAdmins));
  // Formatting with the child identity still finds the EA alias for the root's SID.
  EXPECT_EQ(FormatSddlSid(*kCorp.sid.WithRid(rids::kEnterpriseAdmins), &child), "EA");
}

// Each malformed text must fail with exactly its listed Win32 error and leave a nonempty reason.
TEST(Sddl, MalformedTextIsRefusedWithItsError) {
  struct Case {
    const char* text;
    std::uint32_t error;
  } cases[] = {
      {"X:BA", ERROR_INVALID_SECURITY_DESCR},
      {"O:BAO:SY", ERROR_INVALID_SECURITY_DESCR},
      {"O:BA junk", ERROR_INVALID_SECURITY_DESCR},
      {"D:PX(A;;GA;;;SY)", ERROR_INVALID_SECURITY_DESCR},
      {"D:(A;;GA;;;SY)junk", ERROR_INVALID_SECURITY_DESCR},
      {"O:", ERROR_INVALID_SID},
      {"O:ZZ", ERROR_INVALID_SID},
      {"O:S-1-5-4294967296", ERROR_INVALID_SID},
      {"D:(A;;GA;;;ZZ)", ERROR_INVALID_SID},
      {"D:(A;;GA;;;)", ERROR_INVALID_SID},
      {"D:(A;;GA;;;S-1-5-)", ERROR_INVALID_SID},
      {"D:(A;;GA;;;SY", ERROR_INVALID_ACL},
      {"D:(A;;GA;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;GA;;;SY;)", ERROR_INVALID_ACL},
      {"D:(Q;;GA;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;XX;GA;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;C;GA;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;QQ;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;GAG;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;0x100000000;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;0x;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;12ab;;;SY)", ERROR_INVALID_ACL},
      {"D:(A;;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)", ERROR_INVALID_ACL},
      {"D:(OA;;CR;edacfd8f-ffb3-11d1-b41d;;AU)", ERROR_INVALID_ACL},
      {"D:(OA;;CR;{edacfd8f-ffb3-11d1-b41d-00a0c968f939};;AU)", ERROR_INVALID_ACL},
      {"D:NO_ACCESS_CONTROL(A;;GA;;;SY)", ERROR_INVALID_ACL},
      {"D:(XA;;FX;;;WD;(@User.Title == \"PM\"))", ERROR_NOT_SUPPORTED},
      {"S:(RA;;;;;WD;(\"Project\",TS,0,\"Windows\"))", ERROR_NOT_SUPPORTED},
  };
  for (const auto& c : cases) {
    SecurityDescriptor sd;
    std::string why;
    // Passes kCorp so that domain aliases resolve and only the intended fault is exercised.
    EXPECT_EQ(ParseSddl(c.text, &sd, &kCorp, &why), HresultFromWin32(c.error)) << c.text << ": " << why;
    EXPECT_FALSE(why.empty()) << c.text;
  }
}

// An opaque compound ACE has no SDDL type, and the ACE built with Ace::Allowed below must also be
// refused; both fail with ERROR_NOT_SUPPORTED.
TEST(Sddl, FormatRefusesWhatSddlCannotSay) {
  SecurityDescriptor sd;
  sd.dacl = Acl{};
  Ace opaque;
  opaque.type = ace_type::kAccessAllowedCompound;
  opaque.opaque = {1, 2, 3, 4};
  sd.dacl->aces.push_back(opaque);
  std::string text, why;
  // No why pointer is passed here, so the failure path must also work when the caller wants no
  // reason.
  EXPECT_EQ(FormatSddl(sd, &text), HresultFromWin32(ERROR_NOT_SUPPORTED));

  sd.dacl->aces = {Ace::Allowed(sids::kEveryone, 1, 0x20)};
  EXPECT_EQ(FormatSddl(sd, &text, nullptr, &why), HresultFromWin32(ERROR_NOT_SUPPORTED));
  EXPECT_FALSE(why.empty());
}

// Each mask must format to its text and parse back. The cases cover hex for bits without codes,
// exact file composites, and the GA and GR generic bits.
TEST(Sddl, RightsBothWays) {
  struct Case {
    AccessMask mask;
    const char* text;
  } cases[] = {
      {0x20014, "LCRPRC"},       {0x100, "CR"},         {0x2003F, "CCDCLCSWRPWPRC"},
      {0x1200BD, "0x1200bd"},    {0x1F01FF, "FA"},      {0x120089, "FR"},
      {0x120116, "FW"},          {0x1200A0, "FX"},      {0xF003F, "CCDCLCSWRPWPSDRCWDWO"},
      {0xF01FF, "CCDCLCSWRPWPDTLOCRSDRCWDWO"},
      {0x10000000, "GA"},        {0x80000000, "GR"},    {0x200, "0x200"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSddlRights(c.mask), c.text);
    EXPECT_EQ(ParseSddlRights(c.text), c.mask) << c.text;
  }
  // Label mode writes NR before NW, and parsing label letters needs no label argument.
  EXPECT_EQ(FormatSddlRights(0x3, true), "NRNW");
  EXPECT_EQ(ParseSddlRights("NWNRNX"), 0x7u);
  // KA and KR are accepted as composites on input, even though they are never written.
  EXPECT_EQ(ParseSddlRights("KA"), rights::kKeyAllAccess);
  EXPECT_EQ(ParseSddlRights("KR"), rights::kKeyRead);
}

}  // namespace
}  // namespace plat::sec
