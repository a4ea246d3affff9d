// Reading a GPO's current filter from its DACL, and the changes that turn one filter into another.
#include "security/filter_rules.h"

#include <gtest/gtest.h>

#include "platform/grouppolicy/group_policy_object.h"
#include "platform/security/well_known.h"
#include "security/filter_members.h"

namespace {

namespace sec = plat::sec;
using namespace filter_state;

// All of these share one domain part and differ only in the final number; kOtherJdoe has kJdoe's
// final number under another domain part, so only a comparison by SID can tell them apart.
const sec::Sid kSales = *sec::Sid::Parse("S-1-5-21-1-2-3-1201");
const sec::Sid kJdoe = *sec::Sid::Parse("S-1-5-21-1-2-3-1105");
const sec::Sid kOtherJdoe = *sec::Sid::Parse("S-1-5-21-7-8-9-1105");  // OTHERDOM\jdoe
const sec::Sid kKiosk = *sec::Sid::Parse("S-1-5-21-1-2-3-1301");

// Listed in a different order from the ACEs of the last case, to show that the output follows ACE
// order.
const std::vector<FilterMember> kMembers = {
    {"Authenticated Users", kGroup, sec::sids::kAuthenticatedUsers},
    {"jdoe", kUser, kJdoe},
    {"Sales Staff", kGroup, kSales},
    {"KIOSK$", kComputer, kKiosk},
};

// The flags are overwritten so that a case can make the apply ACE inherit-only.
sec::Ace Apply(const sec::Sid& sid, std::uint8_t flags = 0) {
  sec::Ace ace = ApplyGroupPolicyAce(sid);
  ace.flags = flags;
  return ace;
}
sec::Ace Edit(const sec::Sid& sid) { return EditAce(sid); }
sec::Ace Read(const sec::Sid& sid) { return FilterReadAce(sid); }

TEST(CurrentFiltersFromDacl, NamesEachMemberOnceByItsFirstAceThatCounts) {
  struct Case {
    const char* what;
    std::vector<sec::Ace> aces;
    std::vector<FilterMember> expected;
  };
  // Same right and SID as an apply ACE, but of the denied object type, which IsApplyAllowedAce
  // rejects.
  sec::Ace deny_apply = ApplyGroupPolicyAce(kJdoe);
  deny_apply.type = sec::ace_type::kAccessDeniedObject;
  // Each case checks one rule of CurrentFiltersFromDacl against kMembers; the edit-with-apply
  // cases show that the apply ACE wins only for its own SID.
  const Case cases[] = {
      {"plain filter", {Read(kSales), Apply(kSales)}, {{"Sales Staff", kGroup, kSales}}},
      {"edit ACE alone: delegated", {Edit(kSales), Edit(kJdoe)},
       {{"Sales Staff", kDelegatedGroup, kSales}, {"jdoe", kDelegatedUser, kJdoe}}},
      {"edit ACE of a computer: a plain filter", {Edit(kKiosk)}, {{"KIOSK$", kComputer, kKiosk}}},
      {"edit ACE with an apply ACE of the same account: plain", {Edit(kSales), Apply(kSales)},
       {{"Sales Staff", kGroup, kSales}}},
      {"edit ACE with another account's apply ACE: still delegated", {Edit(kSales), Apply(kJdoe)},
       {{"Sales Staff", kDelegatedGroup, kSales}, {"jdoe", kUser, kJdoe}}},
      {"an account of another domain with the member's name", {Apply(kOtherJdoe), Edit(kOtherJdoe)}, {}},
      {"no ACE names a member", {Read(kSales), sec::Ace::Allowed(kJdoe, 0x20094)}, {}},
      {"a denied apply right is no filter", {deny_apply}, {}},
      {"an inherit-only apply ACE is not the GPO's own", {Apply(kSales, sec::ace_flag::kContainerInherit |
                                                                   sec::ace_flag::kInheritOnly)}, {}},
      {"order of the ACEs, not of the members",
       {Apply(kKiosk), Apply(sec::sids::kAuthenticatedUsers), Apply(kKiosk)},
       {{"KIOSK$", kComputer, kKiosk}, {"Authenticated Users", kGroup, sec::sids::kAuthenticatedUsers}}},
  };
  for (const Case& c : cases) {
    // A fresh DACL for each case, so ACEs from one case do not leak into the next.
    sec::Acl dacl;
    dacl.aces = c.aces;
    EXPECT_EQ(CurrentFiltersFromDacl(dacl, kMembers), c.expected) << c.what;
  }
}

TEST(FilterAces, AreExplicitAndGoBeforeTheInheritedOnes) {
  sec::Acl dacl;
  // Starts from an explicit deny and an inherited allow, so the new explicit allows must land
  // between them to keep canonical order.
  dacl.aces = {sec::Ace::Denied(kJdoe, 0x100), sec::Ace::Allowed(kJdoe, 0x20094, sec::ace_flag::kInherited)};
  AddFilterAces(dacl, kSales);
  AddFilterAces(dacl, kSales);  // a second time adds nothing
  // Deny, Read, apply and the inherited allow: the second AddFilterAces call added nothing.
  ASSERT_EQ(dacl.aces.size(), 4u);
  EXPECT_EQ(dacl.aces[0].type, sec::ace_type::kAccessDenied);
  EXPECT_EQ(dacl.aces[1], Read(kSales));
  EXPECT_EQ(dacl.aces[1].mask, 0x20014u);
  EXPECT_EQ(dacl.aces[2].type, sec::ace_type::kAccessAllowedObject);
  EXPECT_EQ(dacl.aces[2].flags, 0) << "never marked inherited: the directory would recompute it away";
  EXPECT_EQ(dacl.aces[2].mask, 0x100u);
  EXPECT_EQ(dacl.aces[2].object_type, plat::gp::kApplyGroupPolicyRight);
  EXPECT_TRUE(dacl.aces[3].IsInherited());
  EXPECT_TRUE(dacl.IsCanonical());
}

TEST(FilterChanges, WriteOnlyWhatDiffersFromTheFilterAsItWas) {
  // SIDs are left empty because FilterChanges matches rows by name only.
  const std::vector<FilterMember> before = {{"Authenticated Users", kGroup, {}}, {"jdoe", kDelegatedUser, {}},
                                            {"Sales Staff", kGroup, {}}};
  struct Case {
    const char* what;
    std::vector<FilterMember> after;
    std::vector<FilterChange> expected;
  };
  const Case cases[] = {
      {"nothing changed", before, {}},
      {"the same rows in another order", {before[2], before[0], before[1]}, {}},
      {"a member added at the top, one taken out",
       {{"KIOSK$", kComputer, {}}, before[0], before[2]},
       {{"KIOSK$", kNone, kComputer}, {"jdoe", kDelegatedUser, kNone}}},
      {"delegation toggled both ways",
       {before[0], {"jdoe", kUser, {}}, {"Sales Staff", kDelegatedGroup, {}}},
       {{"jdoe", kDelegatedUser, kUser}, {"Sales Staff", kGroup, kDelegatedGroup}}},
      {"everyone taken out", {},
       {{"Authenticated Users", kGroup, kNone}, {"jdoe", kDelegatedUser, kNone}, {"Sales Staff", kGroup, kNone}}},
  };
  // Each case is diffed against the same before list.
  for (const Case& c : cases) EXPECT_EQ(FilterChanges(before, c.after), c.expected) << c.what;
}

}  // namespace
