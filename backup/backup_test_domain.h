/*
 * Sets up each backup test on a freshly created demo domain inside a scoped home folder, with an
 * empty backup store folder beside it. It also gives tests ways to read back what a backup or
 * restore left behind: folder trees, single files, directory attributes and GPO versions. SetUp
 * must run before any path helper is used, because store_ is empty until then and every folder
 * lies under home_.
 */
#pragma once
// Test fixture: the demo domain corp.example in a fresh state folder, a backup store beside it,
// and what the backup tests read back: folders as trees of files, versions, names, links.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "directory/ads_access.h"
#include "platform/files/path.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "tests/support/temp_dir.h"
#include "tools/demo-domain/demo_domain.h"
#include "tools/demo-domain/demo_names.h"

namespace backup::testing {

using Tree = std::map<std::string, std::string>;  // relative path -> content ("<dir>" for a folder)

// Every file and folder below a local folder.
inline Tree ReadTree(const std::filesystem::path& top) {
  Tree tree;
  // A missing folder reads as an empty tree rather than failing, so a test can compare against an
  // empty map for something that was never written.
  if (!std::filesystem::exists(top)) return tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    // Keys use forward slashes whatever the platform, so expected trees can be written as plain
    // literals such as "Machine/Registry.pol".
    const std::string name = std::filesystem::relative(entry.path(), top).generic_string();
    if (entry.is_directory()) {
      tree[name] = "<dir>";
    } else {
      std::ifstream in(entry.path(), std::ios::binary);
      tree[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// A file's bytes; "<none>" when it cannot be read.
inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), {}) : "<none>";
}

class BackupDomainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_EQ(nimba::demo::CreateDemoDomain(&error), S_OK) << error;
    // store_ ends in a slash so that callers can append a domain name to it directly.
    store_ = (home_.path() / "store").string() + "/";
    std::filesystem::create_directories(store_);
  }

  static std::string GpoPath(const nimba::demo::DemoGpoName& gpo) { return GpoPath(gpo.id.ToString()); }
  static std::string GpoPath(const std::string& guid) {
    return "LDAP://DC1/CN=" + guid + ",CN=Policies,CN=System,DC=corp,DC=example";
  }
  std::filesystem::path LiveFolder(const std::string& guid) const {
    return home_.path() / "sysvol" / "corp.example" / "Policies" / guid;
  }
  std::filesystem::path EntryFolder(const std::string& guid) const {
    return std::filesystem::path(store_) / "corp.example" / guid;
  }

  static std::string Attribute(const std::string& path, const char* name) {
    AdsObject object;
    std::string text;
    if (FAILED(AdsBind(path, &object)) || FAILED(AdsGetString(object, name, &text))) return "<none>";
    return text;
  }
  static std::uint32_t Version(const std::string& path) {
    // The attribute text is parsed as a 64-bit number and then truncated to 32 bits.
    return static_cast<std::uint32_t>(std::stoll(Attribute(path, "versionNumber")));
  }
  static void DeleteGpo(const std::string& path) {
    plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
    ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
    ASSERT_EQ(gpo->OpenDSGPO(Wide(path), 0), S_OK);
    ASSERT_EQ(gpo->Delete(), S_OK);
  }
  static void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const std::filesystem::path& file) { return ReadText(file); }

  nimba::test::ScopedNimbaHome home_;
  std::string store_;
};

}  // namespace backup::testing
