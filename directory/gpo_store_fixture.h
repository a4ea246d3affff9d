#pragma once
// Test fixture: a fresh state folder with the embedded domain corp.example (controller DC1) and
// its SYSVOL share, and GPOs made by hand: the directory object with its name, folder path and
// version, and the folder with GPT.INI.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "directory/ads_access.h"
#include "platform/ads/store/create_domain.h"
#include "tests/support/temp_dir.h"

namespace gpo_store_testing {

inline constexpr const char* kDomainDn = "DC=corp,DC=example";
inline constexpr const char* kDomainPath = "LDAP://DC1/DC=corp,DC=example";
inline constexpr const char* kPoliciesPath = "LDAP://DC1/CN=Policies,CN=System,DC=corp,DC=example";

class GpoStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(plat::ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK) << error;
  }

  // The GPO's path through DC1.
  static std::string GpoPath(const std::string& guid) {
    return "LDAP://DC1/CN=" + guid + ",CN=Policies,CN=System," + kDomainDn;
  }
  // Its folder as the directory names it, and on the local disk.
  static std::string GpoFolder(const std::string& guid) {
    return "\\\\corp.example\\sysvol\\corp.example\\Policies\\" + guid;
  }
  std::filesystem::path LocalFolder(const std::string& guid) const {
    return home_.path() / "sysvol" / "corp.example" / "Policies" / guid;
  }

  // A GPO object with displayName, gPCFileSysPath and versionNumber, and its folder holding
  // GPT.INI with the same version.
  void MakeGpo(const std::string& guid, std::uint32_t version) {
    AdsObject policies, gpo;
    ASSERT_EQ(AdsBind(kPoliciesPath, &policies), S_OK);
    ASSERT_EQ(policies->Create(u"groupPolicyContainer", Wide("CN=" + guid), &gpo), S_OK);
    ASSERT_EQ(gpo->Put(u"displayName", plat::ads::Value(Wide("GPO " + guid))), S_OK);
    ASSERT_EQ(gpo->Put(u"gPCFileSysPath", plat::ads::Value(Wide(GpoFolder(guid)))), S_OK);
    ASSERT_EQ(gpo->Put(u"versionNumber", plat::ads::Value(static_cast<std::int32_t>(version))), S_OK);
    ASSERT_EQ(gpo->SetInfo(), S_OK);
    Write(LocalFolder(guid) / "GPT.INI", "[General]\r\nVersion=" + std::to_string(version) + "\r\n");
  }

  // An OU below `parent_dn`.
  static void MakeOu(const std::string& rdn, const std::string& parent_dn) {
    AdsObject parent, ou;
    ASSERT_EQ(AdsBind("LDAP://DC1/" + parent_dn, &parent), S_OK);
    ASSERT_EQ(parent->Create(u"organizationalUnit", Wide(rdn), &ou), S_OK);
    ASSERT_EQ(ou->SetInfo(), S_OK);
  }

  static AdsObject Bind(const std::string& path) {
    AdsObject object;
    EXPECT_EQ(AdsBind(path, &object), S_OK) << path;
    return object;
  }
  // An attribute as text, "<none>" when the object or the attribute is missing.
  static std::string Attribute(const std::string& path, const char* name) {
    AdsObject object;
    std::string text;
    if (FAILED(AdsBind(path, &object)) || FAILED(AdsGetString(object, name, &text))) return "<none>";
    return text;
  }

  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  nimba::test::ScopedNimbaHome home_;
};

}  // namespace gpo_store_testing
