/*
 * Tests AccessCheck against descriptors parsed from SDDL: table-driven cases for files and the
 * owner, and separate tests for maximum allowed, object ACEs, PRINCIPAL SELF and conditional ACEs.
 * Alice's token includes the Staff group and Bob's only well-known groups, so the same descriptor
 * can give each a different answer.
 */
#include "platform/security/access_check.h"

#include <gtest/gtest.h>

#include "platform/security/sddl.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

// These share the domain prefix 21-1-2-3 and differ only in the last number, which the SDDL texts
// spell as S-1-5-21-1-2-3-1105 and so on.
const Sid kAlice(5, {21, 1, 2, 3, 1105});
const Sid kBob(5, {21, 1, 2, 3, 1106});
const Sid kStaff(5, {21, 1, 2, 3, 2000});  // a group alice belongs to
// Matches the lowercase GUID written in the object ACEs of the GPO test.
const Guid kApplyGroupPolicy = MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}");

AccessToken Alice() { return {kAlice, {sids::kEveryone, sids::kAuthenticatedUsers, kStaff}}; }
AccessToken Bob() { return {kBob, {sids::kEveryone, sids::kAuthenticatedUsers}}; }

// A parse failure is reported with its reason through EXPECT, but the descriptor is still returned
// so the test goes on.
SecurityDescriptor Sd(std::string_view sddl) {
  SecurityDescriptor sd;
  std::string why;
  EXPECT_EQ(ParseSddl(sddl, &sd, nullptr, &why), S_OK) << why;
  return sd;
}

struct Case {
  const char* what;
  const char* sddl;
  AccessMask desired;
  bool allowed;
};

// Each case gets a fresh request with only desired and the mapping set, so no object types and no
// PRINCIPAL SELF apply.
void RunCases(const std::vector<Case>& cases, const AccessToken& token, const GenericMapping& mapping) {
  for (const auto& c : cases) {
    AccessRequest request;
    request.desired = c.desired;
    request.mapping = mapping;
    EXPECT_EQ(AccessCheck(Sd(c.sddl), token, request), c.allowed ? S_OK : E_ACCESSDENIED) << c.what;
  }
}

// "rights add up" gets 0x1 through Everyone and 0x2 through Staff; "the SACL needs a privilege"
// fails even with a NULL DACL because the SACL right is never grantable.
TEST(AccessCheck, FilesDenyFirstInheritOnlySkippedGenericMapped) {
  RunCases(
      {
          {"allowed through a group", "D:(A;;FR;;;S-1-5-21-1-2-3-2000)", rights::kFileReadData, true},
          {"not a member", "D:(A;;FR;;;BA)", rights::kFileReadData, false},
          {"empty DACL lets no one in", "D:", rights::kFileReadData, false},
          {"NULL DACL lets everyone in", "D:NO_ACCESS_CONTROL", rights::kFileAllAccess, true},
          {"no DACL lets everyone in", "O:BA", rights::kFileAllAccess, true},
          {"explicit deny before allow wins", "D:(D;;FW;;;S-1-5-21-1-2-3-1105)(A;;FA;;;AU)", rights::kFileWriteData,
           false},
          {"deny of other rights leaves these", "D:(D;;FW;;;S-1-5-21-1-2-3-1105)(A;;FA;;;AU)", rights::kFileReadData,
           true},
          {"an allow before a deny decides first", "D:(A;;FA;;;AU)(D;;FA;;;WD)", rights::kFileReadData, true},
          {"rights add up over ACEs", "D:(A;;0x1;;;WD)(A;;0x2;;;S-1-5-21-1-2-3-2000)", 0x3, true},
          {"partly granted is denied", "D:(A;;0x1;;;WD)", 0x3, false},
          {"inherit-only ACEs do not apply", "D:(A;OICIIO;FA;;;WD)", rights::kFileReadData, false},
          {"inherit-only deny does not apply", "D:(D;OICIIO;FA;;;WD)(A;;FA;;;WD)", rights::kFileReadData, true},
          {"generic right asked is mapped", "D:(A;;FR;;;WD)", rights::kGenericRead, true},
          {"generic right in an ACE is mapped", "D:(A;;GR;;;WD)", rights::kFileReadData, true},
          {"generic write not covered by read", "D:(A;;GR;;;WD)", rights::kGenericWrite, false},
          {"CREATOR OWNER in a DACL matches no one", "D:(A;;FA;;;CO)", rights::kFileReadData, false},
          {"audit ACEs grant nothing", "D:(AU;SA;FA;;;WD)", rights::kFileReadData, false},
          {"inherited ACEs count", "D:(A;ID;FR;;;AU)", rights::kFileReadData, true},
          {"the SACL needs a privilege", "D:NO_ACCESS_CONTROL", rights::kAccessSystemSecurity, false},
      },
      Alice(), kFileGenericMapping);
}

// Alice is the owner directly or through Staff; the empty DACL grants her nothing beyond the
// implicit read control and write DAC.
TEST(AccessCheck, OwnerMayAlwaysReadAndChangeTheDacl) {
  RunCases(
      {
          {"owner reads the descriptor", "O:S-1-5-21-1-2-3-1105D:", rights::kReadControl | rights::kWriteDac, true},
          {"even past a deny", "O:S-1-5-21-1-2-3-1105D:(D;;FA;;;WD)", rights::kWriteDac, true},
          {"but nothing else", "O:S-1-5-21-1-2-3-1105D:", rights::kFileReadData, false},
          {"OWNER RIGHTS replaces the implicit grant", "O:S-1-5-21-1-2-3-1105D:(A;;FR;;;OW)", rights::kWriteDac,
           false},
          {"OWNER RIGHTS grants what it says", "O:S-1-5-21-1-2-3-1105D:(A;;FR;;;OW)", rights::kFileReadData, true},
          {"owner through a group", "O:S-1-5-21-1-2-3-2000D:", rights::kWriteDac, true},
      },
      Alice(), kFileGenericMapping);
  // Bob is neither the owner nor in Staff, so neither the implicit grant nor the OWNER RIGHTS ACE
  // applies to him.
  RunCases({{"not the owner", "O:S-1-5-21-1-2-3-1105D:", rights::kReadControl, false},
            {"OWNER RIGHTS is for the owner only", "O:S-1-5-21-1-2-3-1105D:(A;;FR;;;OW)", rights::kFileReadData, false}},
           Bob(), kFileGenericMapping);
}

// The first ACE denies 0x2; 0x1200A9 is granted through Authenticated Users; the last ACE's 0x1 is
// already granted and its 0x2 already denied, so the total stays 0x1200A9.
TEST(AccessCheck, MaximumAllowedReportsWhatTheDaclGrants) {
  AccessRequest request;
  request.desired = rights::kMaximumAllowed;
  request.mapping = kFileGenericMapping;
  AccessMask granted = 0;
  EXPECT_EQ(AccessCheck(Sd("D:(D;;0x2;;;WD)(A;;0x1200a9;;;AU)(A;;0x3;;;WD)"), Alice(), request, &granted), S_OK);
  EXPECT_EQ(granted, 0x1200A9u | 0x1u);
  // A NULL DACL grants every grantable right, which covers all file rights.
  EXPECT_EQ(AccessCheck(Sd("D:NO_ACCESS_CONTROL"), Alice(), request, &granted), S_OK);
  EXPECT_EQ(granted & rights::kFileAllAccess, rights::kFileAllAccess);
}

// Alice's control-access ACE names the GUID, so it applies only when the request lists that object
// type; Bob's deny names it too, and it comes before his ACE without a type.
TEST(AccessCheck, ObjectAcesApplyToTheirObjectTypeOnly) {
  // A GPO with a security filter for alice: read, and "Apply Group Policy" for her alone.
  const SecurityDescriptor gpo = Sd(
      "D:(A;;LCRPLORC;;;AU)(A;;LCRPRC;;;S-1-5-21-1-2-3-1105)"
      "(OA;;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;S-1-5-21-1-2-3-1105)"
      "(OD;;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;S-1-5-21-1-2-3-1106)(OA;;CR;;;S-1-5-21-1-2-3-1106)");
  AccessRequest apply;
  apply.desired = rights::kDsControlAccess;
  apply.object_types = {kApplyGroupPolicy};
  EXPECT_EQ(AccessCheck(gpo, Alice(), apply), S_OK);
  // Bob's all-rights CR ACE comes after the object-specific deny.
  EXPECT_EQ(AccessCheck(gpo, Bob(), apply), E_ACCESSDENIED);

  // With no object types, ACEs that name a type are skipped: Alice's other ACEs lack control
  // access, while Bob's untyped ACE grants it.
  AccessRequest plain_cr;
  plain_cr.desired = rights::kDsControlAccess;
  EXPECT_EQ(AccessCheck(gpo, Alice(), plain_cr), E_ACCESSDENIED);  // her ACE names a right
  EXPECT_EQ(AccessCheck(gpo, Bob(), plain_cr), S_OK);              // his deny names one too

  // The default directory mapping turns generic read into rights the Authenticated Users ACE
  // grants; generic write is not covered.
  AccessRequest read;
  read.desired = rights::kGenericRead;
  EXPECT_EQ(AccessCheck(gpo, Bob(), read), S_OK);
  read.desired = rights::kGenericWrite;
  EXPECT_EQ(AccessCheck(gpo, Bob(), read), E_ACCESSDENIED);
}

// The PS ACE applies only once the request names a principal and the caller's token contains it:
// Alice, not Bob.
TEST(AccessCheck, PrincipalSelfAndConditionalAces) {
  const SecurityDescriptor user = Sd("D:(A;;WP;;;PS)");
  AccessRequest write;
  write.desired = rights::kDsWriteProperty;
  EXPECT_EQ(AccessCheck(user, Alice(), write), E_ACCESSDENIED);
  write.principal_self = kAlice;
  EXPECT_EQ(AccessCheck(user, Alice(), write), S_OK);
  EXPECT_EQ(AccessCheck(user, Bob(), write), E_ACCESSDENIED);

  // Conditions are not evaluated: a conditional deny holds, a conditional allow does not.
  SecurityDescriptor conditional = Sd("D:(A;;FA;;;WD)");
  // A callback deny with a trailer is put ahead of an allow-all; it applies without its condition
  // being evaluated.
  Ace deny = Ace::Denied(sids::kEveryone, rights::kFileWriteData);
  deny.type = ace_type::kAccessDeniedCallback;
  deny.trailer = {'a', 'r', 't', 'x'};
  conditional.dacl->aces.insert(conditional.dacl->aces.begin(), deny);
  // Aggregate order is desired, mapping, object types, principal self.
  AccessRequest file_write{rights::kFileWriteData, kFileGenericMapping, {}, {}};
  EXPECT_EQ(AccessCheck(conditional, Alice(), file_write), E_ACCESSDENIED);
  Ace allow = Ace::Allowed(sids::kEveryone, rights::kFileAllAccess);
  allow.type = ace_type::kAccessAllowedCallback;
  // A DACL holding only a conditional allow grants nothing, since conditional allow ACEs are
  // skipped.
  SecurityDescriptor only_conditional;
  only_conditional.dacl = Acl{};
  only_conditional.dacl->aces.push_back(allow);
  EXPECT_EQ(AccessCheck(only_conditional, Alice(), {rights::kFileReadData, kFileGenericMapping, {}, {}}),
            E_ACCESSDENIED);
}

}  // namespace
}  // namespace plat::sec
