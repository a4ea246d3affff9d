#pragma once
// The property pages of the domain object and of an OU: "Group Policy" (the container's GPO
// links, their options and Block Policy Inheritance) and "Object" (name, path and direct
// members, read-only).
#include <cstdint>
#include <string_view>

#include "platform/mmc/snapin_interfaces.h"

// Adds "Group Policy", then "Object", for the object at `object_path` ("LDAP://...").
HRESULT AddContainerPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notify_handle,
                          std::string_view object_path);
// Adds only "Object" (the root node's page for the domain object).
HRESULT AddObjectPage(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notify_handle,
                      std::string_view object_path);
