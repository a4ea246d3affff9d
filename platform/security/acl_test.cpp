#include "platform/security/acl.h"

#include <gtest/gtest.h>

#include "platform/security/sddl.h"
#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

Acl DaclOf(std::string_view sddl) {
  SecurityDescriptor sd;
  std::string why;
  EXPECT_EQ(ParseSddl(sddl, &sd, nullptr, &why), S_OK) << why;
  return sd.dacl.value_or(Acl{});
}

std::string Text(const Acl& acl) {
  SecurityDescriptor sd;
  sd.dacl = acl;
  std::string text;
  EXPECT_EQ(FormatSddl(sd, &text), S_OK);
  return text;
}

TEST(Acl, AddCanonicalPutsExplicitAcesBeforeInheritedOnes) {
  const Sid alice(5, {21, 1, 2, 3, 1105});
  struct Case {
    const char* before;
    Ace added;
    const char* after;
  } cases[] = {
      // An explicit allow goes after the explicit ACEs, ahead of every inherited one, so an
      // inherited deny cannot override it.
      {"D:(D;;WD;;;BG)(A;;FA;;;SY)(D;ID;FA;;;S-1-5-21-1-2-3-1105)(A;ID;FA;;;BA)",
       Ace::Allowed(alice, 0x1200A9, 3),
       "D:(D;;WD;;;BG)(A;;FA;;;SY)(A;OICI;0x1200a9;;;S-1-5-21-1-2-3-1105)(D;ID;FA;;;S-1-5-21-1-2-3-1105)(A;ID;FA;;;BA)"},
      // An explicit deny goes after the explicit denies, before the explicit allows.
      {"D:(D;;WD;;;BG)(A;;FA;;;SY)(A;ID;FA;;;BA)", Ace::Denied(alice, rights::kDelete),
       "D:(D;;WD;;;BG)(D;;SD;;;S-1-5-21-1-2-3-1105)(A;;FA;;;SY)(A;ID;FA;;;BA)"},
      {"D:", Ace::Allowed(alice, 1), "D:(A;;CC;;;S-1-5-21-1-2-3-1105)"},
      // An inherited ACE goes last.
      {"D:(A;ID;FA;;;BA)(A;;FA;;;SY)", Ace::Allowed(alice, 1, ace_flag::kInherited),
       "D:(A;ID;FA;;;BA)(A;;FA;;;SY)(A;ID;CC;;;S-1-5-21-1-2-3-1105)"},
  };
  for (const auto& c : cases) {
    Acl acl = DaclOf(c.before);
    acl.AddCanonical(c.added);
    EXPECT_EQ(Text(acl), c.after) << c.before;
  }
}

TEST(Acl, CanonicalOrderCheckAndSort) {
  Acl acl = DaclOf("D:(A;ID;FA;;;BA)(A;;FA;;;SY)(D;ID;FA;;;BG)(D;;WD;;;WD)(A;;FR;;;AU)");
  EXPECT_FALSE(acl.IsCanonical());
  acl.SortCanonical();
  EXPECT_TRUE(acl.IsCanonical());
  // Explicit deny, explicit allow, then the inherited ACEs in their original order.
  EXPECT_EQ(Text(acl), "D:(D;;WD;;;WD)(A;;FA;;;SY)(A;;FR;;;AU)(A;ID;FA;;;BA)(D;ID;FA;;;BG)");
}

TEST(Acl, RemoveAndFindBySid) {
  Acl acl = DaclOf("D:(A;;FA;;;SY)(A;OICI;FR;;;AU)(D;;WD;;;AU)(OA;;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)");
  EXPECT_EQ(acl.FindFirstAceOf(sids::kAuthenticatedUsers), 1u);
  EXPECT_EQ(acl.RemoveAcesOf(sids::kAuthenticatedUsers), 3u);
  EXPECT_EQ(Text(acl), "D:(A;;FA;;;SY)");
  EXPECT_EQ(acl.RemoveAcesOf(sids::kAuthenticatedUsers), 0u);
  EXPECT_EQ(acl.FindFirstAceOf(sids::kAuthenticatedUsers), static_cast<std::size_t>(-1));
}

}  // namespace
}  // namespace plat::sec
