#include "platform/security/inheritance.h"

#include <gtest/gtest.h>

#include "platform/security/access_check.h"
#include "platform/security/sddl.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

const Sid kAlice(5, {21, 1, 2, 3, 1105});
const Sid kBob(5, {21, 1, 2, 3, 1106});
const Sid kUsers(5, {21, 1, 2, 3, 513});
const Guid kUserClass = MakeGuid("{BF967ABA-0DE6-11D0-A285-00AA003049E2}");
const Guid kOuClass = MakeGuid("{BF967AA5-0DE6-11D0-A285-00AA003049E2}");

SecurityDescriptor Sd(std::string_view sddl) {
  SecurityDescriptor sd;
  std::string why;
  EXPECT_EQ(ParseSddl(sddl, &sd, nullptr, &why), S_OK) << sddl << ": " << why;
  return sd;
}

std::string Text(const SecurityDescriptor& sd) {
  std::string text, why;
  EXPECT_EQ(FormatSddl(sd, &text, nullptr, &why), S_OK) << why;
  return text;
}

std::string DaclText(const SecurityDescriptor& sd) { return Text(sd.Select(security_info::kDacl | security_info::kSacl)); }

InheritanceContext Files(bool container, const Sid& owner = kAlice) {
  InheritanceContext ctx;
  ctx.is_container = container;
  ctx.mapping = kFileGenericMapping;
  ctx.owner = owner;
  ctx.group = kUsers;
  return ctx;
}

InheritanceContext Directory(const Guid& object_class) {
  InheritanceContext ctx;
  ctx.object_class = object_class;
  ctx.owner = kAlice;
  ctx.group = kUsers;
  return ctx;
}

// A SYSVOL-like folder: inheritance of every flag combination to files and sub-folders.
const char* const kFolder =
    "D:PAI(A;OICI;FA;;;BA)(A;OICIIO;GA;;;CO)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;AU)(A;CI;0x1301bf;;;SO)"
    "(A;OI;FR;;;BU)(A;OICINP;FW;;;BG)(A;;FA;;;WD)";

TEST(Inheritance, FilesAndFoldersInheritByTheirFlags) {
  struct Case {
    const char* what;
    const char* parent;
    InheritanceContext ctx;
    const char* child;
  } cases[] = {
      {"file in the folder", kFolder, Files(false),
       "D:AI(A;ID;FA;;;BA)(A;ID;FA;;;S-1-5-21-1-2-3-1105)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;AU)(A;ID;FR;;;BU)"
       "(A;ID;FW;;;BG)"},
      {"sub-folder of the folder", kFolder, Files(true),
       "D:AI(A;OICIID;FA;;;BA)(A;ID;FA;;;S-1-5-21-1-2-3-1105)(A;OICIIOID;GA;;;CO)(A;OICIID;FA;;;SY)"
       "(A;OICIID;0x1200a9;;;AU)(A;CIID;0x1301bf;;;SO)(A;OIIOID;FR;;;BU)(A;ID;FW;;;BG)"},
      {"file in that sub-folder",
       "D:AI(A;OICIID;FA;;;BA)(A;ID;FA;;;S-1-5-21-1-2-3-1105)(A;OICIIOID;GA;;;CO)(A;OICIID;FA;;;SY)"
       "(A;OICIID;0x1200a9;;;AU)(A;CIID;0x1301bf;;;SO)(A;OIIOID;FR;;;BU)(A;ID;FW;;;BG)",
       Files(false, kBob),
       "D:AI(A;ID;FA;;;BA)(A;ID;FA;;;S-1-5-21-1-2-3-1106)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;AU)(A;ID;FR;;;BU)"},
      {"inherit-only and no-propagate to a leaf", "D:(A;OIIONP;FR;;;BU)(A;CIIONP;FR;;;BG)", Files(false),
       "D:AI(A;ID;FR;;;BU)"},
      {"inherit-only and no-propagate to a container", "D:(A;OIIONP;FR;;;BU)(A;CIIONP;FR;;;BG)", Files(true),
       "D:AI(A;ID;FR;;;BG)"},
      {"audit ACEs keep their audit flags",
       "D:(A;OICI;FA;;;SY)S:AI(AU;CISA;WD;;;WD)(AU;OIFA;SD;;;WD)", Files(true),
       "D:AI(A;OICIID;FA;;;SY)S:AI(AU;CIIDSA;WD;;;WD)(AU;OIIOIDFA;SD;;;WD)"},
  };
  for (const auto& c : cases) {
    SecurityDescriptor parent = Sd(c.parent);
    EXPECT_EQ(DaclText(ComputeChildDescriptor(&parent, nullptr, c.ctx)), c.child) << c.what;
  }
}

TEST(Inheritance, ObjectSpecificAcesFollowTheChildClass) {
  const SecurityDescriptor ou = Sd(
      "D:(OA;CIIO;RP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;RU)"
      "(OA;CIIONP;WP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;AU)"
      "(OA;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)(A;CIIO;GA;;;CO)(A;;LCRPLORC;;;AU)");
  // A user object is the class the first two name: they take effect there.
  EXPECT_EQ(DaclText(ComputeChildDescriptor(&ou, nullptr, Directory(kUserClass))),
            "D:AI(OA;CIID;RP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;RU)"
            "(OA;ID;WP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;AU)"
            "(OA;CIID;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
            "(A;ID;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;S-1-5-21-1-2-3-1105)(A;CIIOID;GA;;;CO)");
  // A child OU only carries the user ACE on, inherit-only; the no-propagate one stops here.
  EXPECT_EQ(DaclText(ComputeChildDescriptor(&ou, nullptr, Directory(kOuClass))),
            "D:AI(OA;CIIOID;RP;4c164200-20c0-11d0-a768-00aa006e0529;bf967aba-0de6-11d0-a285-00aa003049e2;RU)"
            "(OA;CIID;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
            "(A;ID;CCDCLCSWRPWPDTLOCRSDRCWDWO;;;S-1-5-21-1-2-3-1105)(A;CIIOID;GA;;;CO)");
}

TEST(Inheritance, CreatorDescriptorExplicitAcesAndProtection) {
  const SecurityDescriptor parent = Sd(kFolder);
  // The creator's explicit ACEs come first; CREATOR OWNER and generic rights in an effective
  // ACE are resolved (keeping an inherit-only copy); inherited ACEs the creator passes are dropped.
  SecurityDescriptor creator = Sd("O:S-1-5-21-1-2-3-1106D:(A;;FR;;;S-1-5-21-1-2-3-1105)(A;OICI;GA;;;CO)(A;ID;FA;;;WD)");
  SecurityDescriptor child = ComputeChildDescriptor(&parent, &creator, Files(true));
  EXPECT_EQ(child.owner, kBob);
  EXPECT_EQ(child.group, kUsers);
  EXPECT_EQ(DaclText(child),
            "D:AI(A;;FR;;;S-1-5-21-1-2-3-1105)(A;;FA;;;S-1-5-21-1-2-3-1106)(A;OICIIO;GA;;;CO)"
            "(A;OICIID;FA;;;BA)(A;ID;FA;;;S-1-5-21-1-2-3-1106)(A;OICIIOID;GA;;;CO)(A;OICIID;FA;;;SY)"
            "(A;OICIID;0x1200a9;;;AU)(A;CIID;0x1301bf;;;SO)(A;OIIOID;FR;;;BU)(A;ID;FW;;;BG)");

  // A protected DACL takes nothing from the parent.
  SecurityDescriptor protected_creator = Sd("D:P(A;;FA;;;SY)");
  EXPECT_EQ(DaclText(ComputeChildDescriptor(&parent, &protected_creator, Files(false))), "D:PAI(A;;FA;;;SY)");
}

TEST(Inheritance, NothingToInheritGivesAnEmptyDaclNotAnOpenOne) {
  const SecurityDescriptor parent = Sd("D:(A;;FA;;;WD)");  // nothing inheritable
  SecurityDescriptor child = ComputeChildDescriptor(&parent, nullptr, Files(false));
  ASSERT_TRUE(child.dacl);
  EXPECT_TRUE(child.dacl->aces.empty());
  EXPECT_FALSE(child.sacl);
  EXPECT_EQ(AccessCheck(child, {kBob, {sids::kEveryone}}, {rights::kFileReadData, kFileGenericMapping, {}, {}}),
            E_ACCESSDENIED);
  // Its owner can still fix the DACL.
  EXPECT_EQ(AccessCheck(child, {kAlice, {}}, {rights::kWriteDac, kFileGenericMapping, {}, {}}), S_OK);
  // A root with no parent and no creator: the same.
  EXPECT_TRUE(ComputeChildDescriptor(nullptr, nullptr, Files(true)).dacl);
  // Unless the creating user has a default DACL.
  InheritanceContext with_default = Files(false);
  with_default.default_dacl = Sd("D:(A;;GA;;;CO)(A;;FA;;;SY)").dacl;
  EXPECT_EQ(DaclText(ComputeChildDescriptor(&parent, nullptr, with_default)),
            "D:(A;;FA;;;S-1-5-21-1-2-3-1105)(A;;FA;;;SY)");
}

TEST(Inheritance, ReapplyReplacesInheritedAcesAndKeepsExplicitOnes) {
  const SecurityDescriptor old_parent = Sd(kFolder);
  const SecurityDescriptor creator = Sd("D:(A;;FR;;;S-1-5-21-1-2-3-1106)(D;;WD;;;BG)");
  const SecurityDescriptor child = ComputeChildDescriptor(&old_parent, &creator, Files(true));

  const SecurityDescriptor new_parent = Sd("D:(A;OICI;FA;;;SY)(A;CI;FR;;;AU)");
  SecurityDescriptor reapplied = ReapplyInheritance(child, &new_parent, Files(true));
  EXPECT_EQ(DaclText(reapplied), "D:AI(A;;FR;;;S-1-5-21-1-2-3-1106)(D;;WD;;;BG)(A;OICIID;FA;;;SY)(A;CIID;FR;;;AU)");
  // The same as creating the object under the new parent in the first place.
  EXPECT_EQ(reapplied.dacl, ComputeChildDescriptor(&new_parent, &creator, Files(true)).dacl);
  EXPECT_EQ(reapplied.owner, child.owner);

  // A protected DACL keeps what it has.
  SecurityDescriptor protected_child = Sd("D:P(A;;FA;;;SY)(A;ID;FA;;;WD)");
  EXPECT_EQ(ReapplyInheritance(protected_child, &new_parent, Files(true)), protected_child);
}

TEST(Inheritance, AnExplicitAceMarkedInheritedIsLostOnReapply) {
  // Why explicit ACEs must never carry the inherited flag: the next refresh from the parent
  // replaces every ACE so marked, and the grant silently disappears.
  SecurityDescriptor gpo = Sd("D:(A;CI;LCRPLORC;;;AU)");
  gpo.dacl->AddCanonical(Ace::AllowedObject(kAlice, rights::kDsControlAccess,
                                            MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}"), std::nullopt,
                                            ace_flag::kInherited));
  const SecurityDescriptor parent = Sd("D:(A;CI;LCRPLORC;;;ED)");
  SecurityDescriptor refreshed = ReapplyInheritance(gpo, &parent, Directory(kUserClass));
  EXPECT_EQ(refreshed.dacl->FindFirstAceOf(kAlice), static_cast<std::size_t>(-1));
}

}  // namespace
}  // namespace plat::sec
