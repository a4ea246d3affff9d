#include "platform/grouppolicy/gpo_folder_security.h"

#include <gtest/gtest.h>

#include "platform/security/sddl.h"

namespace plat::gp {
namespace {

sec::DomainIdentity Domain() {
  sec::DomainIdentity domain;
  domain.sid = *sec::Sid::Parse("S-1-5-21-3293786219-2122448956-646458984");
  domain.flat_name = "CORP";
  domain.dns_name = "corp.example";
  return domain;
}

std::string Sddl(const sec::SecurityDescriptor& sd) {
  const sec::DomainIdentity domain = Domain();
  std::string text;
  EXPECT_EQ(sec::FormatSddl(sd, &text, &domain), S_OK);
  return text;
}

TEST(FileRightsOfDirectoryRights, ReadWriteAndChildRightsBecomeTheirFileRights) {
  struct Case {
    sec::AccessMask directory, file;
  } cases[] = {
      {0x000F01FF, 0x001F01FF},  // full control (standard rights and all of the object's)
      {0x00020094, 0x001200A9},  // read: list contents, read properties, read control
      {0x00000010, 0x00000000},  // reading properties alone lists nothing
      {0x00000020, 0x00100116},  // write properties: write data, attributes and EAs
      {0x00000001, 0x00000006},  // create children: add files and folders
      {0x00000002, 0x00000040},  // delete children
      {0x00000100, 0x00000000},  // an extended right (Apply Group Policy) has no file right
  };
  for (const Case& c : cases)
    EXPECT_EQ(FileRightsOfDirectoryRights(c.directory), c.file) << std::hex << c.directory;
}

// The descriptor Samba gives a GPO it creates, and what its own check expects on the folder.
TEST(FolderSecurityOfGpo, IsWhatTheControllersCheckExpects) {
  const sec::DomainIdentity domain = Domain();
  sec::SecurityDescriptor gpo;
  ASSERT_EQ(sec::ParseSddl("O:DAG:DAD:P(A;CI;RPWPCCDCLCLORCWOWDSDDTSW;;;DA)"
                           "(A;CI;RPWPCCDCLCLORCWOWDSDDTSW;;;EA)(A;CIIO;RPWPCCDCLCLORCWOWDSDDTSW;;;CO)"
                           "(A;;RPWPCCDCLCLORCWOWDSDDTSW;;;DA)(A;CI;RPWPCCDCLCLORCWOWDSDDTSW;;;SY)"
                           "(A;CI;RPLCLORC;;;AU)(OA;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
                           "(A;CI;RPLCLORC;;;ED)(OD;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;S-1-5-21-1-2-3-1105)"
                           "(A;;RPLCLORC;;;S-1-5-32-554)",
                           &gpo, &domain),
            S_OK);
  sec::SecurityDescriptor expected;
  ASSERT_EQ(sec::ParseSddl("O:DAG:DAD:P(A;OICI;0x001f01ff;;;DA)(A;OICI;0x001f01ff;;;EA)"
                           "(A;OICIIO;0x001f01ff;;;CO)(A;OICI;0x001f01ff;;;DA)(A;OICI;0x001f01ff;;;SY)"
                           "(A;OICI;0x001200a9;;;AU)(OA;OICI;;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
                           "(A;OICI;0x001200a9;;;ED)",
                           &expected, &domain),
            S_OK);
  EXPECT_EQ(Sddl(FolderSecurityOfGpo(gpo)), Sddl(expected));
}

}  // namespace
}  // namespace plat::gp
