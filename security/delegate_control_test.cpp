// The file-ACL operations on a GPO folder of a local share, whose root passes Administrators and
// SYSTEM full control and Authenticated Users read and execute down to every file and folder.
#include "security/delegate_control.h"

#include <gtest/gtest.h>

#include "platform/files/file_security_attribute.h"
#include "platform/files/file_security_fixture.h"
#include "platform/security/well_known.h"

namespace {

namespace sec = plat::sec;
using plat::files::testing::kAlice;
using plat::files::testing::kBob;
using plat::files::testing::kRootToFile;
using plat::files::testing::kRootToFolder;

class DelegateControlTest : public plat::files::testing::FileSecurityFixture {
 protected:
  void SetUp() override {
    // Every test starts from the same ADM file and folder paths.
    adm_file_ = File("Adm\\corpdesk.adm");
    adm_folder_ = Unc("Adm");
  }

  // Whether the file or folder holds a descriptor of its own (was ever written).
  bool HoldsOwnDescriptor(const std::string& relative) const {
    std::optional<sec::SecurityDescriptor> own;
    // ReadOwnSecurity returns 0 on success and leaves `own` empty when the object has no
    // descriptor of its own.
    EXPECT_EQ(plat::files::ReadOwnSecurity(GpoFolder() / relative, &own), 0u);
    return own.has_value();
  }

  const sec::Sid alice_ = *sec::Sid::Parse(kAlice);
  const sec::Sid bob_ = *sec::Sid::Parse(kBob);
  // The tail of an ACE string for Alice, so that a search can match any type, flags and mask:
  // "(A;OICI;0x1200a9" + alice_ace_ is one whole ACE.
  const std::string alice_ace_ = std::string(";;;") + kAlice + ")";
  std::string adm_file_, adm_folder_;
  CnbaDelegateControl control_;
};

TEST_F(DelegateControlTest, AddAllowedAceLeavesOneExplicitAceForTheAccountBeforeTheInheritedOnes) {
  // Alice starts with two ACEs, a file-read one and an inheritable full-control one, placed around
  // Bob's read ACE.
  ASSERT_EQ(Write(adm_folder_, std::string("D:(A;;FR;;;") + kAlice + ")(A;;FR;;;" + kBob + ")(A;OICI;FA;;;" +
                                   kAlice + ")"),
            0u);
  // Mask 0x1200A9 with flags 3 (object and container inherit) replaces both of Alice's ACEs with
  // one.
  ASSERT_TRUE(control_.AddAllowedAce(adm_folder_, alice_, 0x1200A9, 3).ok());
  // Bob's ACE stays first, Alice's new one follows it, and the inherited root ACEs come last,
  // after the AI auto-inherited mark.
  EXPECT_EQ(Read(adm_folder_),
            std::string("D:AI(A;;FR;;;") + kBob + ")(A;OICI;0x1200a9;;;" + kAlice + ")" + kRootToFolder);
}

TEST_F(DelegateControlTest, RemoveAccountAcesCountsWhatTheObjectHoldsAndWritesOnlyWhenOneWent) {
  struct Case {
    const char* what;
    std::string dacl;  // written first; empty: never written
    const sec::Sid* sid;
    int removed;
    std::string after;  // empty: the file holds no descriptor of its own afterwards
  };
  const std::string bob_read = std::string("(A;;FR;;;") + kBob + ")";
  const Case cases[] = {
      {"two explicit ACEs of the account", std::string("D:(A;;FR;;;") + kAlice + ")" + bob_read + "(D;;FW;;;" + kAlice + ")",
       &alice_, 2, "D:AI" + bob_read + kRootToFile},
      {"no ACE of the account, never written", "", &alice_, 0, ""},
      {"an inherited ACE belongs to the folder above", "", &sec::sids::kAuthenticatedUsers, 0, ""},
      {"a protected DACL holds its inherited copies", "D:P(A;ID;0x1200a9;;;AU)" + bob_read,
       &sec::sids::kAuthenticatedUsers, 1, "D:P" + bob_read},
  };
  for (const Case& c : cases) {
    const std::string file = File("Adm\\case.adm");
    // Each case starts from a file with no descriptor of its own, whatever the case before it
    // wrote.
    plat::files::RemoveOwnSecurity(GpoFolder() / "Adm" / "case.adm");
    if (!c.dacl.empty()) {
      ASSERT_EQ(Write(file, c.dacl), 0u) << c.what;
    }
    const auto removed = control_.RemoveAccountAces(file, *c.sid);
    ASSERT_TRUE(removed.ok()) << c.what << ": " << removed.status();
    EXPECT_EQ(*removed, c.removed) << c.what;
    if (c.after.empty())
      EXPECT_FALSE(HoldsOwnDescriptor("Adm/case.adm")) << c.what;
    else
      EXPECT_EQ(Read(file), c.after) << c.what;
  }
}

TEST_F(DelegateControlTest, DelegatingAFileTakesItFromAuthenticatedUsersAndGivesEachAccountOneAce) {
  ASSERT_NE(Read(adm_file_).find("0x1200a9;;;AU"), std::string::npos) << "readable by everyone to begin with";
  ASSERT_TRUE(control_.DelegateFileBySid("DC1", adm_file_, alice_).ok());
  ASSERT_TRUE(control_.DelegateFileBySid("DC1", adm_file_, bob_).ok());
  // Alice is delegated a second time: her earlier ACE goes and the new one lands after Bob's, so
  // each account has exactly one.
  ASSERT_TRUE(control_.DelegateFileBySid("DC1", adm_file_, alice_).ok());
  // The DACL is protected with no Authenticated Users ACE left, and the inherited administrators
  // and SYSTEM copies stay.
  EXPECT_EQ(Read(adm_file_), std::string("D:P(A;;0x1200bd;;;") + kBob + ")(A;;0x1200bd;;;" + kAlice +
                                 ")(A;ID;FA;;;BA)(A;ID;FA;;;SY)");
}

TEST_F(DelegateControlTest, UndelegatingAFileLeavesTheAccountReadAndExecuteOnItsFolder) {
  // As an editor of the GPO has it: modify on the folder, the file delegated.
  ASSERT_TRUE(control_.AddAllowedAce(adm_folder_, alice_, 0x1201BF, 3).ok());
  ASSERT_TRUE(control_.DelegateFileBySid("DC1", adm_file_, alice_).ok());

  // The file loses Alice's one ACE, while her modify ACE on the folder is cut to 0x1200A9 and
  // keeps its inherit flags.
  const auto removed = control_.UndelegateFileBySid(adm_file_, alice_);
  ASSERT_TRUE(removed.ok()) << removed.status();
  EXPECT_EQ(*removed, 1);
  EXPECT_NE(Read(adm_folder_).find("(A;OICI;0x1200a9" + alice_ace_), std::string::npos) << Read(adm_folder_);
  // Only the copies of the root's administrators and SYSTEM ACEs remain on the file.
  EXPECT_EQ(Read(adm_file_), "D:P(A;ID;FA;;;BA)(A;ID;FA;;;SY)") << "neither the account nor Authenticated Users";
}

TEST_F(DelegateControlTest, AFolderIsDelegatedWithItsFilesAndTheTreeGivesEveryAceBack) {
  const std::string other = File("Adm\\other.adm");
  const std::string nested = File("Adm\\Sub\\nested.adm");
  // The trailing separator is accepted; the folder and the two files directly in it are delegated.
  ASSERT_TRUE(control_.DelegateFolder("DC1", adm_folder_ + "\\", alice_).ok());
  EXPECT_EQ(Read(adm_folder_), "D:P(A;OICI;0x1200a9" + alice_ace_ + kRootToFolder);
  for (const std::string& file : {adm_file_, other})
    EXPECT_NE(Read(file).find("(A;;0x1200bd" + alice_ace_), std::string::npos) << file;
  EXPECT_EQ(Read(nested).find("0x1200bd"), std::string::npos) << "files of sub-folders are not delegated";

  // Unlike the delegation, the tree removal enters Sub, so every path checked below, the nested
  // file included, must be free of Alice.
  ASSERT_TRUE(control_.RemoveAccountAcesTree(adm_folder_ + "\\", alice_).ok());
  for (const std::string& path : {adm_folder_, adm_file_, other, nested})
    EXPECT_EQ(Read(path).find(kAlice), std::string::npos) << path;
  // A folder that does not exist counts as success.
  EXPECT_TRUE(control_.RemoveAccountAcesTree(Unc("NoSuchFolder"), alice_).ok());
}

TEST_F(DelegateControlTest, AFailureNamesThePath) {
  // The file does not exist, so reading its security fails and the message has to carry its name.
  const auto removed = control_.RemoveAccountAces(Unc("missing.adm"), alice_);
  ASSERT_FALSE(removed.ok());
  EXPECT_NE(removed.Message().find("missing.adm"), std::string::npos) << removed.Message();
  // Delegation fails at its first step, protecting the DACL, on the same missing file.
  const plat::Status delegated = control_.DelegateFileBySid("DC1", Unc("missing.adm"), alice_);
  EXPECT_FALSE(delegated.ok());
}

}  // namespace
