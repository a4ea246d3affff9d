/*
 * Tests the descriptor in force on files and folders of the GPO folder: each part written alone,
 * how a written DACL reads back, the share root's configured descriptor, local paths, inheritance
 * flags, CREATOR OWNER, protection, propagation of folder changes, read-change-write round trips
 * and the access check. Descriptors go in and come out as SDDL through the fixture's Read and
 * Write, and expected texts are built from A, B and the ACEs the default share root passes down.
 */
#include "platform/files/file_security.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/files/file_security_fixture.h"
#include "platform/security/well_known.h"

namespace plat::files {
namespace {

using namespace testing;
using FileSecurityTest = FileSecurityFixture;

const std::string A = kAlice;
const std::string B = kBob;

TEST_F(FileSecurityTest, EachPartIsWrittenAloneAndTheOthersKept) {
  const std::string file = File("GPT.INI");
  struct Step {
    std::uint32_t info;
    std::string sddl;
    std::string in_force;  // owner, group and DACL after the step
  } steps[] = {
      {si::kOwner, "O:" + A, "O:" + A + "G:SYD:AI" + kRootToFile},
      {si::kGroup, "G:" + B, "O:" + A + "G:" + B + "D:AI" + kRootToFile},
      {si::kDacl, "D:(A;;FR;;;" + B + ")", "O:" + A + "G:" + B + "D:AI(A;;FR;;;" + B + ")" + kRootToFile},
      {si::kOwner, "O:SY", "O:SYG:" + B + "D:AI(A;;FR;;;" + B + ")" + kRootToFile},
  };
  // Before any write the file has nothing of its own: owner BA and group SY come from the share
  // root's default, as does the DACL.
  EXPECT_EQ(Read(file, kAllParts), "O:BAG:SYD:AI" + kRootToFile);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.sddl);
    // Each step writes one part; the expected text shows the parts written before are kept, and
    // the DACL gets AI with the root's ACEs after the explicit one.
    ASSERT_EQ(Write(file, step.sddl, step.info), ERROR_SUCCESS);
    EXPECT_EQ(Read(file, kAllParts), step.in_force);
  }
  // A read names only the parts asked for.
  EXPECT_EQ(Read(file, si::kOwner), "O:SY");
  EXPECT_EQ(Read(file, si::kGroup), "G:" + B);
  EXPECT_EQ(Read(file, si::kOwner | si::kGroup), "O:SYG:" + B);
}

TEST_F(FileSecurityTest, DaclAsWrittenAndReadBack) {
  struct Case {
    const char* what;
    std::string written;
    std::string read;
  } cases[] = {
      {"explicit ACEs come before the inherited ones", "D:(A;;FA;;;" + A + ")(D;;FW;;;" + B + ")",
       "D:AI(A;;FA;;;" + A + ")(D;;FW;;;" + B + ")" + kRootToFile},
      {"ACEs marked inherited are the folder's and are dropped",
       "D:AI(A;;FA;;;" + A + ")(A;ID;FA;;;" + B + ")" + kRootToFile,
       "D:AI(A;;FA;;;" + A + ")" + kRootToFile},
      {"a protected DACL keeps all, explicit first", "D:P(A;ID;FA;;;" + B + ")(A;;FA;;;" + A + ")",
       "D:P(A;;FA;;;" + A + ")(A;ID;FA;;;" + B + ")"},
      {"an empty protected DACL lets no one in", "D:P", "D:P"},
      {"an unprotected NULL DACL still inherits", "D:NO_ACCESS_CONTROL", "D:AI" + kRootToFile},
      {"a protected NULL DACL stays", "D:PNO_ACCESS_CONTROL", "D:PNO_ACCESS_CONTROL"},
  };
  // All cases share one file, and each write replaces its DACL, so nothing carries over from the
  // case before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = File("Machine\\registry.pol");
    // Written ACEs marked ID are dropped unless the DACL is protected; a protected DACL keeps
    // them, moved after the explicit ones, and gets no root ACEs. Explicit ACEs keep their written
    // order, so B's deny stays after A's allow, and a NULL DACL reads as inheriting only unless
    // protected.
    ASSERT_EQ(Write(file, c.written), ERROR_SUCCESS);
    EXPECT_EQ(Read(file), c.read);
  }
}

TEST_F(FileSecurityTest, ShareRootDescriptorComesFromTheConfiguration) {
  // Both keys name the folder sysvol, so via_dc1 reaches the same GPT.INI by another share name.
  const std::string shares =
      "[Shares]\r\n\\\\corp.example\\sysvol = sysvol\r\n\\\\DC1.corp.example\\SYSVOL = sysvol\r\n";
  const std::string via_dc1 = "\\\\DC1.corp.example\\SYSVOL\\corp.example\\Policies\\" +
                              std::string(kGpo) + "\\GPT.INI";
  struct Case {
    const char* what;
    std::string section;
    std::string via_domain;  // GPT.INI through \\corp.example\sysvol, all parts
    std::string via_dc1;     // the same file through \\DC1.corp.example\SYSVOL, DACL only
  } cases[] = {
      {"no entry: the default", "", "O:BAG:SYD:AI" + kRootToFile, "D:AI" + kRootToFile},
      {"an entry for one share, missing parts from the default",
       "\\\\corp.example\\sysvol = D:(A;OICI;FA;;;" + A + ")(A;OI;FR;;;WD)\r\n",
       "O:BAG:SYD:AI(A;ID;FA;;;" + A + ")(A;ID;FR;;;WD)", "D:AI" + kRootToFile},
      {"keys match without regard to case and separators",
       "//DC1.CORP.EXAMPLE/sysvol/ = \"O:SYG:SYD:(A;OICI;FA;;;SY)\"\r\n",
       "O:BAG:SYD:AI" + kRootToFile, "D:AI(A;ID;FA;;;SY)"},
      {"an entry that is no descriptor is an error",
       "\\\\corp.example\\sysvol = D:(A;;FA;;;nobody\r\n", "error 1338", "D:AI" + kRootToFile},
  };
  const std::string file = File("GPT.INI");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case rewrites the whole configuration. An entry applies only to the share key it
    // matches: the domain entry leaves via_dc1 at the default, the DC1 entry (uppercase, forward
    // slashes, trailing separator, quoted) leaves the domain path at it, and an unparsable entry
    // fails reads through its own share only.
    WriteConfig(shares + "[ShareSecurity]\r\n" + c.section);
    // In the second case the object-only WD ACE still reaches the file, and owner and group come
    // from the default.
    EXPECT_EQ(Read(file, kAllParts), c.via_domain);
    EXPECT_EQ(Read(via_dc1), c.via_dc1);
  }
  // Once the share's root folder holds a descriptor, it is the root's whichever way it is reached.
  WriteConfig(shares);
  ASSERT_EQ(Write("\\\\corp.example\\sysvol", "D:(A;OICI;FA;;;" + A + ")"), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:AI(A;ID;FA;;;" + A + ")");
  EXPECT_EQ(Read(via_dc1), "D:AI(A;ID;FA;;;" + A + ")");
}

TEST_F(FileSecurityTest, LocalPathsReadAsTheirShareOrTheDefault) {
  WriteConfig(
      "[Shares]\r\n\\\\corp.example\\sysvol = sysvol\r\n"
      "[ShareSecurity]\r\n\\\\corp.example\\sysvol = D:(A;OICI;FA;;;" + A + ")\r\n");
  const std::string file = File("GPT.INI");
  // The GPO folder's ACE for B comes before A's from the configured root: ACEs inherited from a
  // nearer folder come first.
  ASSERT_EQ(Write(Unc(""), "D:(A;OICI;FR;;;" + B + ")"), ERROR_SUCCESS);
  // Read by its local path, the file falls in the same share and so gets the same chain of
  // descriptors.
  EXPECT_EQ(Read((GpoFolder() / "GPT.INI").string()), Read(file));
  EXPECT_EQ(Read(file), "D:AI(A;ID;FR;;;" + B + ")(A;ID;FA;;;" + A + ")");

  // Outside every share inheritance ends at "/", which has the default descriptor.
  nimba::test::TempDir elsewhere;
  const auto local = elsewhere.Write("notes.txt", "x");
  EXPECT_EQ(Read(local.string(), kAllParts), "O:BAG:SYD:AI" + kRootToFile);
}

TEST_F(FileSecurityTest, InheritanceFlagsReachFilesAndFoldersBelow) {
  const std::string file = File("GPT.INI");
  const std::string sub_file = File("Machine\\registry.pol");
  std::filesystem::create_directories(GpoFolder() / "Machine" / "Scripts");
  struct Case {
    const char* flags;
    std::string on_file;      // GPT.INI beside the folder's files
    std::string on_sub;       // the folder Machine
    std::string on_sub_file;  // Machine\registry.pol
    std::string on_sub_sub;   // Machine\Scripts
  } cases[] = {
      {"", "", "", "", ""},
      {"OI", "(A;ID;FR;;;" + A + ")", "(A;OIIOID;FR;;;" + A + ")", "(A;ID;FR;;;" + A + ")",
       "(A;OIIOID;FR;;;" + A + ")"},
      {"CI", "", "(A;CIID;FR;;;" + A + ")", "", "(A;CIID;FR;;;" + A + ")"},
      {"OICI", "(A;ID;FR;;;" + A + ")", "(A;OICIID;FR;;;" + A + ")", "(A;ID;FR;;;" + A + ")",
       "(A;OICIID;FR;;;" + A + ")"},
      {"OICIIO", "(A;ID;FR;;;" + A + ")", "(A;OICIID;FR;;;" + A + ")", "(A;ID;FR;;;" + A + ")",
       "(A;OICIID;FR;;;" + A + ")"},
      {"OICINP", "(A;ID;FR;;;" + A + ")", "(A;ID;FR;;;" + A + ")", "", ""},
      {"OIIONP", "(A;ID;FR;;;" + A + ")", "", "", ""},
      {"CIIONP", "", "(A;ID;FR;;;" + A + ")", "", ""},
  };
  // Each case protects the GPO folder with one ACE of the given flags. An object-only ACE reaches
  // folders as OIIOID, to pass on to their files; IO on the GPO folder itself changes nothing
  // below; NP hands the ACE one level down with its flags cleared and no further.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    // Protected, so that only this ACE passes down.
    ASSERT_EQ(Write(Unc(""), std::string("D:P(A;") + c.flags + ";FR;;;" + A + ")"), ERROR_SUCCESS);
    EXPECT_EQ(Read(file), "D:AI" + c.on_file);
    EXPECT_EQ(Read(Unc("Machine")), "D:AI" + c.on_sub);
    EXPECT_EQ(Read(sub_file), "D:AI" + c.on_sub_file);
    EXPECT_EQ(Read(Unc("machine\\scripts")), "D:AI" + c.on_sub_sub);
  }
}

TEST_F(FileSecurityTest, CreatorOwnerTakesTheOwnerOfEachFile) {
  const std::string mine = File("mine.txt");
  const std::string theirs = File("theirs.txt");
  // The GPO folder's only ACE is inherit-only and names CREATOR OWNER, so each file gets it with
  // its own owner in that place and GA shown as FA.
  ASSERT_EQ(Write(Unc(""), "D:P(A;OICIIO;GA;;;CO)"), ERROR_SUCCESS);
  ASSERT_EQ(Write(mine, "O:" + A, si::kOwner), ERROR_SUCCESS);
  EXPECT_EQ(Read(mine), "D:AI(A;ID;FA;;;" + A + ")");
  // Without an owner of its own a file has its folder's, the share root's here.
  EXPECT_EQ(Read(theirs), "D:AI(A;ID;FA;;;BA)");
}

TEST_F(FileSecurityTest, ProtectedDaclStopsInheritance) {
  const std::string file = File("Adm\\system.adm");
  ASSERT_EQ(Write(Unc(""), "D:P(A;OICI;FA;;;" + A + ")"), ERROR_SUCCESS);
  EXPECT_EQ(Read(Unc("")), "D:P(A;OICI;FA;;;" + A + ")");
  // Adm gets the ACE as inherited, keeping OICI so it passes further down.
  EXPECT_EQ(Read(Unc("Adm")), "D:AI(A;OICIID;FA;;;" + A + ")");
  EXPECT_EQ(Read(file), "D:AI(A;ID;FA;;;" + A + ")");

  // Once the file is protected, the change to Adm that follows does not reach it.
  ASSERT_EQ(Write(file, "D:P(A;;0x1200bd;;;" + B + ")"), ERROR_SUCCESS);
  ASSERT_EQ(Write(Unc("Adm"), "D:(A;OICI;FR;;;WD)"), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:P(A;;0x1200bd;;;" + B + ")");
}

TEST_F(FileSecurityTest, FolderChangesReachEveryFileBelow) {
  const std::string plain = File("Machine\\plain.txt");
  const std::string own = File("Machine\\own.txt");
  const std::string sealed = File("Machine\\sealed.txt");
  const std::string deep = File("Machine\\Scripts\\Startup\\run.cmd");
  ASSERT_EQ(Write(own, "D:(A;;FR;;;" + B + ")"), ERROR_SUCCESS);
  ASSERT_EQ(Write(sealed, "D:P(A;;FR;;;" + B + ")"), ERROR_SUCCESS);
  // Scripts' ACE is container-only, so deep, a file two folders below it, gets nothing from it in
  // any step.
  ASSERT_EQ(Write(Unc("Machine\\Scripts"), "D:(A;CI;FR;;;" + B + ")"), ERROR_SUCCESS);

  struct Step {
    const char* what;
    std::string gpo_dacl;  // written on the GPO folder
    std::string plain, own, deep;
  } steps[] = {
      {"an ACE added", "D:(A;OICI;0x1201bf;;;" + A + ")",
       "D:AI(A;ID;0x1201bf;;;" + A + ")" + kRootToFile,
       "D:AI(A;;FR;;;" + B + ")(A;ID;0x1201bf;;;" + A + ")" + kRootToFile,
       "D:AI(A;ID;0x1201bf;;;" + A + ")" + kRootToFile},
      {"its mask changed", "D:(A;OICI;0x1200a9;;;" + A + ")",
       "D:AI(A;ID;0x1200a9;;;" + A + ")" + kRootToFile,
       "D:AI(A;;FR;;;" + B + ")(A;ID;0x1200a9;;;" + A + ")" + kRootToFile,
       "D:AI(A;ID;0x1200a9;;;" + A + ")" + kRootToFile},
      {"protected", "D:P(A;OICI;FA;;;SY)", "D:AI(A;ID;FA;;;SY)",
       "D:AI(A;;FR;;;" + B + ")(A;ID;FA;;;SY)", "D:AI(A;ID;FA;;;SY)"},
      {"unprotected and emptied", "D:", "D:AI" + kRootToFile,
       "D:AI(A;;FR;;;" + B + ")" + kRootToFile, "D:AI" + kRootToFile},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Own's explicit ACE stays ahead of whatever the GPO folder passes down; protecting the GPO
    // folder drops the root's ACEs below it, and an empty unprotected DACL leaves only the root's.
    ASSERT_EQ(Write(Unc(""), step.gpo_dacl), ERROR_SUCCESS);
    EXPECT_EQ(Read(plain), step.plain);
    EXPECT_EQ(Read(own), step.own);
    EXPECT_EQ(Read(deep), step.deep);
    // sealed is protected, so it stays as written through every step.
    EXPECT_EQ(Read(sealed), "D:P(A;;FR;;;" + B + ")");
  }
}

// What the console's file delegation does: read the DACL, change it, write it back.
TEST_F(FileSecurityTest, ReadChangeWriteKeepsOneCopyOfEachAce) {
  const std::string file = File("Adm\\conf.adm");
  sec::SecurityDescriptor sd;
  ASSERT_EQ(GetFileSecurity(file, si::kDacl, &sd), ERROR_SUCCESS);
  // The DACL read back holds the inherited ACEs too; writing it back does not duplicate them,
  // since ID ACEs are dropped on write, and the appended explicit ACE reads first.
  sd.dacl->aces.push_back(sec::Ace::Allowed(*sec::Sid::Parse(A), 0x1200BD));
  ASSERT_EQ(SetFileSecurity(file, si::kDacl, sd), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:AI(A;;0x1200bd;;;" + A + ")" + kRootToFile);

  // Protecting keeps what was inherited; the group can then be taken out.
  ASSERT_EQ(GetFileSecurity(file, si::kDacl, &sd), ERROR_SUCCESS);
  // Protecting turns the inherited ACEs read back into ones the file keeps itself, still marked
  // ID.
  sd.control |= sec::sd_control::kDaclProtected;
  ASSERT_EQ(SetFileSecurity(file, si::kDacl, sd), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:P(A;;0x1200bd;;;" + A + ")" + kRootToFile);
  // Exactly one ACE names Authenticated Users, the one copied from the root.
  EXPECT_EQ(sd.dacl->RemoveAcesOf(sec::sids::kAuthenticatedUsers), 1u);
  ASSERT_EQ(SetFileSecurity(file, si::kDacl, sd), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:P(A;;0x1200bd;;;" + A + ")(A;ID;FA;;;BA)(A;ID;FA;;;SY)");

  // Unprotected again, the old copies go and the folder's ACEs come back.
  ASSERT_EQ(GetFileSecurity(file, si::kDacl, &sd), ERROR_SUCCESS);
  sd.control &= static_cast<std::uint16_t>(~sec::sd_control::kDaclProtected);
  ASSERT_EQ(SetFileSecurity(file, si::kDacl, sd), ERROR_SUCCESS);
  EXPECT_EQ(Read(file), "D:AI(A;;0x1200bd;;;" + A + ")" + kRootToFile);
}

TEST_F(FileSecurityTest, AccessCheckUsesTheDescriptorInForce) {
  // open inherits the root's ACEs: Authenticated Users read and execute, Administrators and SYSTEM
  // full control.
  const std::string open = File("Adm\\open.adm");
  const std::string delegated = File("Adm\\delegated.adm");
  ASSERT_EQ(Write(delegated, "D:P(A;;FA;;;BA)(A;;0x1200bd;;;" + B + ")"), ERROR_SUCCESS);

  const sec::Sid alice = *sec::Sid::Parse(A), bob = *sec::Sid::Parse(B);
  const sec::AccessToken user{alice, {sec::sids::kEveryone, sec::sids::kAuthenticatedUsers}};
  const sec::AccessToken delegate{bob, {sec::sids::kEveryone, sec::sids::kAuthenticatedUsers}};
  const sec::AccessToken admin{alice, {sec::sids::kAuthenticatedUsers, sec::sids::kBuiltinAdministrators}};
  using namespace sec::rights;
  struct Case {
    const char* what;
    const std::string& path;
    const sec::AccessToken& token;
    sec::AccessMask desired;
    std::uint32_t error;
  } cases[] = {
      {"a user reads", open, user, kFileGenericRead, ERROR_SUCCESS},
      {"generic read maps to file rights", open, user, kGenericRead | kGenericExecute, ERROR_SUCCESS},
      {"a user does not write", open, user, kFileWriteData, ERROR_ACCESS_DENIED},
      {"an administrator writes", open, admin, kGenericAll, ERROR_SUCCESS},
      {"a user not delegated to", delegated, user, kFileReadData, ERROR_ACCESS_DENIED},
      {"the delegate reads", delegated, delegate, kFileGenericRead, ERROR_SUCCESS},
      {"the delegate does not write", delegated, delegate, kFileWriteData, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sec::AccessMask granted = 0;
    EXPECT_EQ(CheckFileAccess(c.path, c.token, c.desired, &granted), c.error);
    // On success granted is the desired mask with generic rights mapped to file rights, no more.
    if (c.error == ERROR_SUCCESS) {
      EXPECT_EQ(granted, sec::MapGenericRights(c.desired, sec::kFileGenericMapping));
    }
  }
  // Starts non-zero so the test shows that a missing file clears granted.
  sec::AccessMask granted = 1;
  EXPECT_EQ(CheckFileAccess(Unc("missing.adm"), user, kFileReadData, &granted), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(granted, 0u);
}

}  // namespace
}  // namespace plat::files
