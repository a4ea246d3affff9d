/*
 * Gives each test an embedded directory domain and a mapped SYSVOL share, both built in the
 * constructor. Helpers create or open GPOs through CreateGroupPolicyObject and report the failure
 * text when a call fails. Others read a GPO's path, name and folder, bind directory objects and
 * read their attributes, returning sentinel values when a value is missing. Every test gets a new
 * state folder from home_, so no domain or GPO carries over between tests.
 */
#pragma once
// Test fixture: a fresh state folder with the embedded domain corp.example (controller DC1)
// and its SYSVOL share \\corp.example\sysvol mapped to the state folder's "sysvol".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/ads/bind.h"
#include "platform/ads/store/create_domain.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "tests/support/temp_dir.h"

namespace plat::gp::testing {

inline constexpr const char16_t* kDomainPath = u"LDAP://DC1";
inline constexpr const char* kDomainDn = "DC=corp,DC=example";

class GpoTestDomain : public ::testing::Test {
 protected:
  // home_ is a member, so it is constructed before this body runs and sysvol() already names a
  // folder inside it. EXPECT is used so that a setup failure is reported but construction still
  // finishes.
  GpoTestDomain() {
    std::string error;
    EXPECT_EQ(ads::store::CreateEmbeddedDomain("corp.example", "CORP", "DC1", &error), S_OK)
        << error;
    std::filesystem::create_directories(sysvol());
    EXPECT_EQ(files::SetPlatformConfigValue("Shares", "\\\\corp.example\\sysvol", "sysvol"),
              ERROR_SUCCESS);
  }

  std::filesystem::path sysvol() const { return home_.path() / "sysvol"; }
  std::filesystem::path PoliciesFolder() const { return sysvol() / "corp.example" / "Policies"; }

  // A new GPO, opened with `flags`.
  com::ComPtr<IGroupPolicyObject> NewGpo(std::u16string_view name,
                                         std::uint32_t flags = open_flags::kLoadRegistry) {
    com::ComPtr<IGroupPolicyObject> gpo;
    EXPECT_EQ(CreateGroupPolicyObject(&gpo), S_OK);
    const HRESULT hr = gpo->New(kDomainPath, name, flags);
    // The GPO's failure text is appended to the failure message, so a failed New explains itself.
    EXPECT_EQ(hr, S_OK) << Failure(gpo);
    return gpo;
  }

  com::ComPtr<IGroupPolicyObject> Open(std::u16string_view path,
                                       std::uint32_t flags = open_flags::kLoadRegistry) {
    com::ComPtr<IGroupPolicyObject> gpo;
    EXPECT_EQ(CreateGroupPolicyObject(&gpo), S_OK);
    const HRESULT hr = gpo->OpenDSGPO(path, flags);
    EXPECT_EQ(hr, S_OK) << Failure(gpo);
    return gpo;
  }

  static std::string Failure(const com::ComPtr<IGroupPolicyObject>& gpo) {
    std::u16string text;
    gpo->GetFailureText(&text);
    return Utf16ToUtf8(text);
  }

  // The path is expected to fit in 1024 characters. GetPath must succeed, or the buffer's contents
  // are undefined.
  static std::u16string PathOf(const com::ComPtr<IGroupPolicyObject>& gpo) {
    char16_t path[1024];
    EXPECT_EQ(gpo->GetPath(path, 1024), S_OK);
    return path;
  }
  static std::string NameOf(const com::ComPtr<IGroupPolicyObject>& gpo) {
    char16_t name[64];
    EXPECT_EQ(gpo->GetName(name, 64), S_OK);
    return Utf16ToUtf8(name);
  }
  // The GPO's path through the controller, as the console holds it.
  static std::u16string ControllerPathOf(const com::ComPtr<IGroupPolicyObject>& gpo) {
    return u"LDAP://DC1/" + PathOf(gpo).substr(7);
  }
  // The GPO's folder on the local disk.
  std::filesystem::path FolderOf(const com::ComPtr<IGroupPolicyObject>& gpo) const {
    // The GPO's folder on disk is named after GetName's result, under the Policies folder.
    return PoliciesFolder() / NameOf(gpo);
  }

  static std::shared_ptr<ads::DirectoryObject> BindPath(std::u16string_view path) {
    std::shared_ptr<ads::DirectoryObject> object;
    EXPECT_EQ(ads::Bind(path, &object), S_OK) << Utf16ToUtf8(path);
    return object;
  }
  static std::string TextOf(ads::DirectoryObject& object, std::u16string_view name) {
    ads::Value value;
    if (FAILED(object.Get(name, &value)) || !value.String()) return "<none>";
    return Utf16ToUtf8(*value.String());
  }
  static std::int64_t NumberOf(ads::DirectoryObject& object, std::u16string_view name) {
    ads::Value value;
    // -1 marks a missing or non-integer value. The cast through uint32 makes any stored 32-bit
    // value non-negative, so -1 cannot be confused with real data.
    if (FAILED(object.Get(name, &value)) || !value.Int32()) return -1;
    return static_cast<std::uint32_t>(*value.Int32());
  }

  static std::string Slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  nimba::test::ScopedNimbaHome home_;
};

}  // namespace plat::gp::testing
