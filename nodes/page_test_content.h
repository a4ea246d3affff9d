#pragma once
// Test content for the Group Policy and Object pages, in the embedded domain corp.example
// (controller DC1): OUs, accounts, GPOs and the link lists of containers. Shared by the
// pages' unit tests and their scenarios.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "directory/ads_access.h"
#include "directory/link_list.h"
#include "nodes/node_test_content.h"
#include "platform/com/com_ptr.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace page_test {

inline constexpr const char* kDomainDn = "DC=corp,DC=example";
inline constexpr const char* kDomainPath = "LDAP://DC1";

// "LDAP://DC1/<rdn>,DC=corp,DC=example".
inline std::string PathIn(const std::string& relative) { return "LDAP://DC1/" + relative + "," + kDomainDn; }

// Creates a child of `class_name` named `rdn` below `parent_path`; returns its path.
using node_test_content::CreateChild;

// A new GPO of the domain; returns its serverless path, as links are written.
inline std::string CreateGpo(const std::u16string& display_name) {
  return node_test_content::CreateGpo(display_name).link_path;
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
  return node_test_content::GpLinkOr(container_path, "<absent>");
}

inline void SetLinkText(const std::string& container_path, const std::string& text) {
  node_test_content::SetGpLink(container_path, text);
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
