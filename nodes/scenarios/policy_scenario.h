#pragma once
// The GPO link scenarios' content in corp.example: OUs made through the directory, GPOs made by
// the Group Policy object, links appended to the containers' gPLink, and what a test reads
// back (link lists, folders, versions).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "directory/ads_access.h"
#include "directory/link_list.h"
#include "nodes/node_test_content.h"
#include "platform/base/text.h"
#include "platform/files/path.h"
#include "platform/files/profile.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {

inline constexpr const char* kDomainPath = "LDAP://DC1/DC=corp,DC=example";

// A GPO of the test content.
struct TestGpo {
  std::string name;
  std::string link_path;  // serverless, as the Group Policy object returns it and links hold it
  std::string path;       // through the controller, as the catalog holds it
  std::string file_sys_path;
};

class PolicyScenario : public VEVuzadScenario {
 protected:
  // An OU below the domain; returns its path through the controller.
  static std::string CreateOu(const std::string& name) {
    node_test_content::CreateChild(kDomainPath, u"organizationalUnit", "OU=" + name);
    return OuPath(name);
  }
  static std::string OuPath(const std::string& name) { return "LDAP://DC1/OU=" + name + ",DC=corp,DC=example"; }

  static TestGpo CreateGpo(const std::string& name) {
    const node_test_content::MadeGpo made = node_test_content::CreateGpo(Wide(name));
    return {name, made.link_path, made.path, made.file_sys_path};
  }

  static void Link(const std::string& container, const TestGpo& gpo) {
    EXPECT_EQ(AppendLink(container, gpo.link_path), S_OK);
  }

  static std::string LinkText(const std::string& container) { return node_test_content::GpLinkOr(container, "<none>"); }
  static bool Links(const std::string& container, const TestGpo& gpo) {
    return plat::FindNoCase(LinkText(container), gpo.link_path) != std::string::npos;
  }
  static bool Exists(const TestGpo& gpo) {
    AdsObject object;
    return SUCCEEDED(AdsBind(gpo.path, &object));
  }

  // The GPO's folder (or a file or folder in it) on the local disk.
  static std::filesystem::path Local(const TestGpo& gpo, const std::string& below = {}) {
    plat::files::LocalPath local;
    EXPECT_EQ(plat::files::ResolvePath(gpo.file_sys_path + below, &local), 0u);
    return local.path;
  }
  static void WriteFile(const TestGpo& gpo, const std::string& below, const std::string& text) {
    const std::filesystem::path file = Local(gpo) / below;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  static std::string ReadFile(const TestGpo& gpo, const std::string& below) {
    std::ifstream in(Local(gpo) / below);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every file and folder below the GPO's folder, relative to it, sorted, with file texts.
  static std::vector<std::string> Tree(const TestGpo& gpo, const std::string& below) {
    std::vector<std::string> entries;
    const std::filesystem::path top = Local(gpo) / below;
    if (!std::filesystem::exists(top)) return {"<none>"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
      std::string line = std::filesystem::relative(entry.path(), top).generic_string();
      if (entry.is_regular_file()) line += " = " + ReadFile(gpo, below + "/" + line);
      entries.push_back(line);
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // The version in the directory and in GPT.INI.
  static std::int32_t DirectoryVersion(const TestGpo& gpo) {
    AdsObject object;
    std::int32_t version = -1;
    if (SUCCEEDED(AdsBind(gpo.path, &object))) AdsGetInt(object, "versionNumber", &version);
    return version;
  }
  static void SetVersion(const TestGpo& gpo, std::int32_t version) {
    AdsObject object;
    ASSERT_EQ(AdsBind(gpo.path, &object), S_OK);
    ASSERT_EQ(AdsPutInt(object, "versionNumber", version), S_OK);
    plat::files::WriteProfileString((Local(gpo) / "GPT.INI").string(), "General", "Version",
                                    std::to_string(version));
  }
  static std::string IniVersion(const TestGpo& gpo) {
    return plat::files::ReadProfileString((Local(gpo) / "GPT.INI").string(), "General", "Version", "<none>");
  }

  // The console's cookie of a tree item: the node behind it.
  plat::mmc::MmcCookie CookieOf(const std::string& path) const {
    const auto* entry = console_->console().FindScopeEntry(console_->Tree().FindTreeItem(path));
    return entry ? entry->cookie : 0;
  }
};

}  // namespace vevuzad::testing
