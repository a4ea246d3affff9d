#pragma once
// Test content for the Group Policy and Object pages, in the embedded domain corp.example
// (controller DC1): OUs, accounts, GPOs and the link lists of containers. Shared by the
// pages' unit tests and their scenarios.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "directory/ads_access.h"
#include "directory/link_list.h"
#include "platform/com/com_ptr.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace page_test {

inline constexpr const char* kDomainDn = "DC=corp,DC=example";
inline constexpr const char* kDomainPath = "LDAP://DC1";

// "LDAP://DC1/<rdn>,DC=corp,DC=example".
inline std::string PathIn(const std::string& relative) { return "LDAP://DC1/" + relative + "," + kDomainDn; }

// Creates a child of `class_name` named `rdn` below `parent_path`; returns its path.
inline std::string CreateChild(const std::string& parent_path, const char16_t* class_name, const std::string& rdn) {
  AdsObject parent, child;
  EXPECT_EQ(AdsBind(parent_path, &parent), S_OK) << parent_path;
  if (!parent) return {};
  EXPECT_EQ(parent->Create(class_name, Wide(rdn), &child), S_OK) << rdn;
  if (!child) return {};
  EXPECT_EQ(child->SetInfo(), S_OK) << rdn;
  return AdsPathOf(child);
}

// A new GPO of the domain; returns its serverless path, as links are written.
inline std::string CreateGpo(const std::u16string& display_name) {
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
  EXPECT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
  if (!gpo) return {};
  EXPECT_EQ(gpo->New(Wide(kDomainPath), display_name, 0), S_OK);
  char16_t path[1024] = {};
  EXPECT_EQ(gpo->GetPath(path, 1024), S_OK);
  return Narrow(path);
}

// Deletes a GPO (its object and folder); links to it stay behind.
inline void DeleteGpo(const std::string& gpo_path) {
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
  ASSERT_EQ(plat::gp::CreateGroupPolicyObject(&gpo), S_OK);
  ASSERT_EQ(gpo->OpenDSGPO(Wide(gpo_path), 0), S_OK);
  ASSERT_EQ(gpo->Delete(), S_OK);
}

// The container's gPLink, or "<absent>".
inline std::string LinkText(const std::string& container_path) {
  AdsObject container;
  std::string text;
  if (FAILED(AdsBind(container_path, &container)) || FAILED(AdsGetString(container, "gPLink", &text)))
    return "<absent>";
  return text;
}

inline void SetLinkText(const std::string& container_path, const std::string& text) {
  AdsObject container;
  ASSERT_EQ(AdsBind(container_path, &container), S_OK);
  ASSERT_EQ(AdsPutString(container, "gPLink", text), S_OK);
}

// The container's gPOptions, or -1 when absent.
inline std::int32_t BlockFlag(const std::string& container_path) {
  AdsObject container;
  std::int32_t value = -1;
  if (FAILED(AdsBind(container_path, &container)) || FAILED(AdsGetInt(container, "gPOptions", &value))) return -1;
  return value;
}

// "[" + path + ";" + option + "]".
inline std::string Link(const std::string& gpo_path, char option = '0') {
  return "[" + gpo_path + ";" + option + "]";
}

}  // namespace page_test
