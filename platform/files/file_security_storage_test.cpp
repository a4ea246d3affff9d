/*
 * Tests how a file's own descriptor is kept in its extended attribute: damaged attribute bytes,
 * file systems without extended attributes, new folders, copies and moves, and refused arguments.
 * RawAttribute and SetRawAttribute work on the attribute directly, past the file security calls,
 * so tests can see what was stored and plant bytes the library would never write.
 */
#include <filesystem>
#include <string>
#include <sys/xattr.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file_ops.h"
#include "platform/files/file_security.h"
#include "platform/files/file_security_attribute.h"
#include "platform/files/file_security_fixture.h"
#include "platform/security/well_known.h"

namespace plat::files {
namespace {

using namespace testing;
using FileSecurityStorageTest = FileSecurityFixture;

const std::string A = kAlice;
const std::string B = kBob;

std::string RawAttribute(const std::filesystem::path& p) {
  std::string value(65536, '\0');
  ssize_t n = ::getxattr(p.c_str(), kSecurityAttributeName, value.data(), value.size());
  return n < 0 ? "<none>" : value.substr(0, static_cast<std::size_t>(n));
}

void SetRawAttribute(const std::filesystem::path& p, const std::string& value) {
  ASSERT_EQ(::setxattr(p.c_str(), kSecurityAttributeName, value.data(), value.size(), 0), 0);
}

TEST_F(FileSecurityStorageTest, DamagedAttributeIsAClearErrorAndIsNotReadPast) {
  std::vector<std::uint8_t> valid;
  ASSERT_EQ(Sd("O:BAG:SYD:(A;OICI;FA;;;BA)").ToBinary(&valid), S_OK);
  const std::string good(valid.begin(), valid.end());
  auto with = [&](std::size_t at, char value) {
    std::string bytes = good;
    bytes[at] = value;
    return bytes;
  };
  // Only the low byte of the offset is read, enough while the valid descriptor is shorter than 256
  // bytes; the ACE-count and ACL-size cases patch bytes counted from it.
  const std::size_t dacl = static_cast<unsigned char>(good[16]);  // the DACL's offset
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a descriptor", "not a security descriptor at all"},
      {"cut short", good.substr(0, good.size() / 2)},
      {"cut before the header ends", good.substr(0, 10)},
      {"another revision", with(0, 2)},
      {"not self-relative", with(3, 0x00)},
      {"DACL offset past the end", with(16, static_cast<char>(0xF0))},
      {"owner offset into the header", with(4, 4)},
      {"more ACEs counted than held", with(dacl + 4, 9)},
      {"ACL larger than the descriptor", with(dacl + 3, 0x7F)},
  };
  // The damage is planted on the folder Adm, with file below it, so the error can be seen to pass
  // down.
  const std::string folder = Unc("Adm");
  const std::string file = File("Adm\\system.adm");
  const std::filesystem::path local = GpoFolder() / "Adm";
  const sec::AccessToken admin{sec::sids::kLocalSystem, {sec::sids::kBuiltinAdministrators}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case overwrites the attribute left by the previous case's full write.
    SetRawAttribute(local, c.bytes);
    sec::SecurityDescriptor sd;
    const std::uint32_t error = GetFileSecurity(folder, kAllParts, &sd);
    EXPECT_TRUE(error == ERROR_INVALID_SECURITY_DESCR || error == ERROR_INVALID_ACL ||
                error == ERROR_INVALID_SID)
        << error;
    // What lies below inherits from it, so it cannot be read either.
    EXPECT_EQ(GetFileSecurity(file, si::kDacl, &sd), error);
    // Starts non-zero to show that a failed check clears granted.
    sec::AccessMask granted = 1;
    EXPECT_EQ(CheckFileAccess(file, admin, sec::rights::kFileReadData, &granted), error);
    EXPECT_EQ(granted, 0u);
    // A partial write would have to keep the other parts: refused, nothing changes.
    EXPECT_EQ(Write(folder, "D:(A;OICI;FA;;;BA)"), error);
    EXPECT_EQ(RawAttribute(local), c.bytes);
    // A write of every part replaces it.
    ASSERT_EQ(Write(folder, "O:BAG:SYD:(A;OICI;FR;;;WD)", kAllParts), ERROR_SUCCESS);
    // Adm's new DACL is unprotected, so the file gets WD's ACE followed by what the share root
    // passes down.
    EXPECT_EQ(Read(file), "D:AI(A;ID;FR;;;WD)" + kRootToFile);
  }
}

TEST_F(FileSecurityStorageTest, WithoutExtendedAttributesFilesInheritAndWritesFail) {
  const std::string file = File("Machine\\registry.pol");
  // Written before the scope below, so the GPO folder does hold a descriptor; once it is looked
  // for under the unsupported name it is no longer seen, and the file inherits from the share root
  // alone.
  ASSERT_EQ(Write(Unc(""), "D:(A;OICI;FR;;;" + A + ")"), ERROR_SUCCESS);
  ScopedSecurityAttributeUnsupported unsupported;
  EXPECT_EQ(Read(file), "D:AI" + kRootToFile);
  EXPECT_EQ(Write(file, "D:P"), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(Read(file), "D:AI" + kRootToFile);

  EXPECT_EQ(CreateFolderWithSecurity(Unc("User"), Sd("D:P")), ERROR_NOT_SUPPORTED);
  // The folder is not left behind when its descriptor cannot be stored.
  EXPECT_FALSE(FolderExists(Unc("User")));
  // An empty descriptor needs no attribute, so creation succeeds; copying security from a file
  // that holds none succeeds too.
  EXPECT_EQ(CreateFolderWithSecurity(Unc("User"), sec::SecurityDescriptor{}), ERROR_SUCCESS);
  EXPECT_EQ(CopyFileSecurity(file, Unc("User")), ERROR_SUCCESS);
}

TEST_F(FileSecurityStorageTest, NewFoldersInheritUnlessGivenADescriptor) {
  ASSERT_EQ(CreateFolder(Unc("User")), ERROR_SUCCESS);
  // A plain create stores no attribute; owner, group and DACL all come from the share root.
  EXPECT_EQ(RawAttribute(GpoFolder() / "User"), "<none>");
  EXPECT_EQ(Read(Unc("User"), kAllParts), "O:BAG:SYD:AI" + kRootToFolder);

  ASSERT_EQ(CreateFolderWithSecurity(Unc("Adm"), Sd("O:" + A + "D:(A;OICI;FA;;;" + B + ")")),
            ERROR_SUCCESS);
  // The group left out of the given descriptor is inherited (SY); the DACL gets AI and the root's
  // folder ACEs after B's.
  EXPECT_EQ(Read(Unc("Adm"), kAllParts),
            "O:" + A + "G:SYD:AI(A;OICI;FA;;;" + B + ")" + kRootToFolder);
  // Refused for an existing folder, which keeps the descriptor from its first create.
  EXPECT_EQ(CreateFolderWithSecurity(Unc("Adm"), Sd("D:P")), ERROR_ALREADY_EXISTS);
  EXPECT_EQ(Read(Unc("Adm")), "D:AI(A;OICI;FA;;;" + B + ")" + kRootToFolder);
}

TEST_F(FileSecurityStorageTest, CopiesInheritUnlessTheDescriptorIsCopiedToo) {
  const std::string source = File("Adm\\conf.adm");
  const std::string plain = File("Adm\\plain.adm");
  ASSERT_EQ(Write(source, "O:" + A + "D:P(A;;0x1200bd;;;" + B + ")", si::kOwner | si::kDacl),
            ERROR_SUCCESS);
  // The source's full descriptor, to compare the copy and the moved file against.
  const std::string copied = Read(source, kAllParts);

  const std::string copy = Unc("Machine\\conf.adm");
  ASSERT_EQ(CopyFile(source, copy, false), ERROR_SUCCESS);
  // CopyFile copies contents only, so the copy has no attribute and inherits through Machine from
  // the root.
  EXPECT_EQ(RawAttribute(GpoFolder() / "Machine" / "conf.adm"), "<none>");
  EXPECT_EQ(Read(copy, kAllParts), "O:BAG:SYD:AI" + kRootToFile);

  ASSERT_EQ(CopyFileSecurity(source, copy), ERROR_SUCCESS);
  EXPECT_EQ(Read(copy, kAllParts), copied);
  // Copying from a file without a descriptor takes the copy's away, so it inherits again.
  ASSERT_EQ(CopyFileSecurity(plain, copy), ERROR_SUCCESS);
  EXPECT_EQ(Read(copy, kAllParts), "O:BAG:SYD:AI" + kRootToFile);
  EXPECT_EQ(CopyFileSecurity(Unc("Adm\\missing.adm"), copy), ERROR_FILE_NOT_FOUND);

  // A rename moves the file with its descriptor.
  ASSERT_EQ(MoveFile(source, Unc("Machine\\moved.adm")), ERROR_SUCCESS);
  EXPECT_EQ(Read(Unc("Machine\\moved.adm"), kAllParts), copied);
}

TEST_F(FileSecurityStorageTest, BadArgumentsAreRefused) {
  const std::string file = File("GPT.INI");
  const auto owner_only = Sd("O:BA");
  struct Case {
    const char* what;
    std::string path;
    std::uint32_t info;
    const sec::SecurityDescriptor& sd;
    std::uint32_t set_error;
    std::uint32_t get_error;
  } cases[] = {
      {"audit lists", file, si::kSacl, owner_only, ERROR_NOT_SUPPORTED, ERROR_NOT_SUPPORTED},
      {"unknown bits", file, 0x40, owner_only, ERROR_INVALID_PARAMETER, ERROR_INVALID_PARAMETER},
      {"no part", file, 0, owner_only, ERROR_INVALID_PARAMETER, ERROR_SUCCESS},
      {"group named, none given", file, si::kGroup, owner_only, ERROR_INVALID_PARAMETER, ERROR_SUCCESS},
      {"missing file", Unc("NOPE.INI"), si::kOwner, owner_only, ERROR_FILE_NOT_FOUND, ERROR_FILE_NOT_FOUND},
      {"missing folder", Unc("Nope\\GPT.INI"), si::kOwner, owner_only, ERROR_PATH_NOT_FOUND,
       ERROR_PATH_NOT_FOUND},
      {"unknown share", "\\\\corp.example\\nope\\GPT.INI", si::kOwner, owner_only, ERROR_BAD_NET_NAME,
       ERROR_BAD_NET_NAME},
      {"outside the share", Unc("..\\..\\..\\..\\..\\etc"), si::kOwner, owner_only, ERROR_ACCESS_DENIED,
       ERROR_ACCESS_DENIED},
  };
  // Set and get differ only for info 0 and for a group that the descriptor does not hold, both of
  // which a read still accepts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SetFileSecurity(c.path, c.info, c.sd), c.set_error);
    EXPECT_EQ(GetLastError(), c.set_error);
    sec::SecurityDescriptor sd;
    EXPECT_EQ(GetFileSecurity(c.path, c.info, &sd), c.get_error);
  }
  // No refused write left an attribute on the file.
  EXPECT_EQ(RawAttribute(GpoFolder() / "GPT.INI"), "<none>");
}

}  // namespace
}  // namespace plat::files
