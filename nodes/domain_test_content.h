#pragma once
// Test content for the domain and OU nodes in the embedded domain corp.example (controller DC1):
// OUs and other containers made through the directory client, GPOs made by the Group Policy
// object, links written as the link list writes them.
#include <gtest/gtest.h>

#include <string>

#include "directory/ads_access.h"
#include "directory/link_list.h"
#include "nodes/node_test_content.h"
#include "platform/base/text.h"

namespace nodes_testing {

inline constexpr const char* kDomainDn = "DC=corp,DC=example";
inline constexpr const char* kDomainPath = "LDAP://DC1";

// "LDAP://DC1/" + dn: an object through the controller, as the tree holds its paths.
inline std::string PathOf(const std::string& dn) { return "LDAP://DC1/" + dn; }

// A child of class `class_name` named `rdn` ("OU=Sales") below `parent_dn`; its DN.
inline std::string AddObject(const std::string& parent_dn, const std::string& class_name, const std::string& rdn) {
  node_test_content::CreateChild(PathOf(parent_dn), Wide(class_name), rdn);
  return rdn + "," + parent_dn;
}

inline std::string AddOu(const std::string& parent_dn, const std::string& name) {
  return AddObject(parent_dn, "organizationalUnit", "OU=" + name);
}

// A new GPO, created by the Group Policy object in corp.example; its path through DC1
// ("LDAP://DC1/CN={...},CN=Policies,CN=System,DC=corp,DC=example").
inline std::string NewGpo(const std::string& display_name) {
  return node_test_content::CreateGpo(Wide(display_name)).path;
}

// The serverless form a link list names a GPO by.
inline std::string ServerlessPathOf(const std::string& gpo_path) {
  return "LDAP://" + gpo_path.substr(plat::FindNoCase(gpo_path, "CN="));
}

// Links the GPO to the container (shown first), as New Group Policy does.
inline void Link(const std::string& container_dn, const std::string& gpo_path) {
  EXPECT_EQ(AppendLink(PathOf(container_dn), ServerlessPathOf(gpo_path)), S_OK);
}

inline std::string ReadGpLink(const std::string& container_dn) {
  return node_test_content::GpLinkOr(PathOf(container_dn), "");
}

inline void WriteGpLink(const std::string& container_dn, const std::string& text) {
  node_test_content::SetGpLink(PathOf(container_dn), text);
}

}  // namespace nodes_testing
