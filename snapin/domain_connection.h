#pragma once
// Reaching a domain: the logged-on domain's name, and a controller of a chosen domain that
// the directory answers through.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/status.h"

// Locator flags of the root: flat names always; the primary controller unless any will do.
inline constexpr std::uint32_t kLocateAnyController = 0x80000000;
inline constexpr std::uint32_t kLocatePrimaryController = 0x80000080;

// Whether "LDAP://RootDSE" can be bound; the failing status when not.
HRESULT CheckRootDse();

// The logged-on domain's DNS name ("corp.example"), from the default naming context of
// "LDAP://RootDSE" in canonical form without its final "/". The bind's status when RootDSE
// cannot be bound; S_OK with an empty name when the name cannot be read or translated.
HRESULT ReadLoggedOnDomain(std::u16string* name);

enum class ConnectResult {
  kConnected,
  kEmptyDomain,   // no domain given
  kNoController,  // the locator found none
  kNotBindable,   // a controller was found, but "LDAP://" + its name cannot be bound
};

struct DomainConnection {
  std::u16string controller_name;  // "DC1", without the locator's leading backslashes
  std::u16string flat_name;        // "CORP"
};

// Locates a controller of `domain` with `flags` and binds the domain through it.
ConnectResult ConnectToDomain(std::u16string_view domain, std::uint32_t flags, DomainConnection* out);
