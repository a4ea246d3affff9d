#pragma once
// What the node tests build their content from, in the embedded domain corp.example
// (controller DC1): children made through the directory client, GPOs made by the Group Policy
// object, and a container's gPLink read and written as it stands. The unit tests and the
// scenarios each name these in their own terms (test_content headers, PolicyScenario).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "directory/ads_access.h"
#include "platform/com/com_ptr.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace node_test_content {

// A child of `class_name` named `rdn` ("OU=Sales") below the object at `parent_path`; its path.
inline std::string CreateChild(const std::string& parent_path, std::u16string_view class_name, const std::string& rdn) {
  AdsObject parent, child;
  EXPECT_EQ(AdsBind(parent_path, &parent), S_OK) << parent_path;
  if (!parent) return {};
  EXPECT_EQ(parent->Create(std::u16string(class_name), Wide(rdn), &child), S_OK) << rdn;
  if (!child) return {};
  EXPECT_EQ(child->SetInfo(), S_OK) << rdn;
  return AdsPathOf(child);
}

// A GPO made by the Group Policy object in corp.example.
struct MadeGpo {
  std::string link_path;      // serverless ("LDAP://CN={...},..."), as links name it
  std::string path;           // through DC1, as the catalog holds it
  std::string file_sys_path;  // its SYSVOL folder
};

inline MadeGpo CreateGpo(std::u16string_view display_name) {
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
  EXPECT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
  if (!gpo) return {};
  EXPECT_EQ(gpo->New(u"LDAP://DC1", std::u16string(display_name), 0), S_OK) << Narrow(display_name);
  char16_t path[1024] = {}, folder[1024] = {};
  EXPECT_EQ(gpo->GetPath(path, 1024), S_OK);
  EXPECT_EQ(gpo->GetFileSysPath(plat::gp::section::kRoot, folder, 1024), S_OK);
  MadeGpo made{Narrow(path), {}, Narrow(folder)};
  if (made.link_path.size() > 7) made.path = "LDAP://DC1/" + made.link_path.substr(7);
  return made;
}

// The container's gPLink, or `absent` when it has none (or cannot be read).
inline std::string GpLinkOr(const std::string& container_path, const std::string& absent) {
  AdsObject container;
  std::string text;
  if (FAILED(AdsBind(container_path, &container)) || FAILED(AdsGetString(container, "gPLink", &text)))
    return absent;
  return text;
}

inline void SetGpLink(const std::string& container_path, const std::string& text) {
  AdsObject container;
  ASSERT_EQ(AdsBind(container_path, &container), S_OK) << container_path;
  ASSERT_EQ(AdsPutString(container, "gPLink", text), S_OK);
}

}  // namespace node_test_content
