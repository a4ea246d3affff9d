/*
 * Unit tests for the GPO permission helpers, built on hand-made DACLs. Ace builds one entry. Shown
 * turns PermissionsOf's result into a compact string, so each case states the expected rights in
 * one line. The cases cover how ACE type, object type, inherit-only flags, several ACEs and other
 * trustees affect the result, how TrusteesOf removes duplicates, and which entries
 * ReadAndApplyAces builds.
 */
#include "platform/grouppolicy/gpo_permissions.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"

namespace plat::gp {
namespace {

// Sets the object-type-present bit (1) whenever an object type is given, so object ACEs built here
// reach NamesApplyRight in EffectOf.
ads::AceEntry Ace(std::u16string trustee, std::uint32_t mask, std::int32_t type,
                  std::int32_t flags = 0, std::u16string object_type = {}) {
  ads::AceEntry ace;
  ace.trustee = std::move(trustee);
  ace.access_mask = static_cast<std::int32_t>(mask);
  ace.ace_type = type;
  ace.ace_flags = flags;
  ace.flags = object_type.empty() ? 0 : 1;
  ace.object_type = std::move(object_type);
  return ace;
}

// "Read+,Write-": the rights allowed (+) and denied (-) to a trustee.
std::string Shown(const std::vector<ads::AceEntry>& dacl, std::u16string_view trustee) {
  // Allowed and denied are appended separately, so a right held both ways would appear twice, once
  // with "+" and once with "-".
  std::string out;
  for (const PermissionState& p : PermissionsOf(dacl, trustee)) {
    if (p.allowed) out += std::string(out.empty() ? "" : ",") + p.name + "+";
    if (p.denied) out += std::string(out.empty() ? "" : ",") + p.name + "-";
  }
  return out;
}

// These repeat the ACE type numbers used in gpo_permissions.cpp.
constexpr std::int32_t kAllow = 0, kDeny = 1, kAllowObject = 5, kDenyObject = 6;
// The cases expect this object type to be read as the apply right, and kOtherRight below not to
// be.
const std::u16string kApply = u"{edacfd8f-ffb3-11d1-b41d-00a0c968f939}";
const std::u16string kOtherRight = u"{00299570-246d-11d0-a768-00aa006e0529}";

TEST(GpoPermissions, RightsFollowTheTrusteesOwnAcesForTheGpoItself) {
  struct Case {
    const char* what;
    std::vector<ads::AceEntry> dacl;
    std::string shown;
  } cases[] = {
      {"read and apply", {Ace(u"A", 0x20094, kAllow), Ace(u"A", 0x100, kAllowObject, 0, kApply)},
       "Read+,Apply Group Policy+"},
      {"generic all is full control and every extended right",
       {Ace(u"A", 0x10000000, kAllow)},
       "Full Control+,Read+,Write+,Create All Child Objects+,Delete All Child Objects+,"
       "Apply Group Policy+"},
      {"deny of apply (security filtering out)",
       {Ace(u"A", 0x20094, kAllow), Ace(u"A", 0x100, kDenyObject, 0, kApply)},
       "Read+,Apply Group Policy-"},
      {"another extended right does not apply the GPO",
       {Ace(u"A", 0x100, kAllowObject, 0, kOtherRight)}, ""},
      {"inherit-only ACEs are for children", {Ace(u"A", 0xF01FF, kAllow, 0x0A)}, ""},
      {"rights add up across ACEs",
       {Ace(u"A", 0x20014, kAllow), Ace(u"A", 0x80, kAllow), Ace(u"A", 0x28, kDeny)},
       "Read+,Write-"},
      {"other trustees do not count", {Ace(u"B", 0xF01FF, kAllow)}, ""},
  };
  // The lowercase "a" checks that trustees match without regard to case.
  for (const Case& c : cases) EXPECT_EQ(Shown(c.dacl, u"a"), c.shown) << c.what;
}

TEST(GpoPermissions, TrusteesAreListedOnceInTheirOrder) {
  const std::vector<ads::AceEntry> dacl = {Ace(u"CORP\\Domain Admins", 1, kAllow),
                                           Ace(u"NT AUTHORITY\\SYSTEM", 1, kAllow),
                                           Ace(u"corp\\domain admins", 2, kAllow)};
  // The third entry differs from the first only in case, so it is merged into the first and the
  // first spelling is kept.
  EXPECT_EQ(TrusteesOf(dacl),
            (std::vector<std::u16string>{u"CORP\\Domain Admins", u"NT AUTHORITY\\SYSTEM"}));
}

TEST(GpoPermissions, AddingAnAccountGrantsReadAndApply) {
  const auto aces = ReadAndApplyAces(u"CORP\\Sales");
  EXPECT_EQ(Shown(aces, u"CORP\\Sales"), "Read+,Apply Group Policy+");
  // The lowercase name still matches, since IsExplicitAceOf compares names without regard to case.
  for (const auto& ace : aces) EXPECT_TRUE(IsExplicitAceOf(ace, u"corp\\sales"));
  ads::AceEntry inherited = aces[0];
  // 0x10 is the inherited bit, which makes the same entry no longer the trustee's own.
  inherited.ace_flags |= 0x10;
  EXPECT_FALSE(IsExplicitAceOf(inherited, u"CORP\\Sales"));
}

}  // namespace
}  // namespace plat::gp
