#pragma once
// The directory side of a GPO: where a domain's GPOs live, the descriptor a new GPO gets, and
// removing an object with everything below it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/core/dn.h"
#include "platform/ads/core/value.h"
#include "platform/ads/directory_object.h"
#include "platform/base/status.h"

namespace plat::gp {

inline constexpr std::u16string_view kGpoClass = u"groupPolicyContainer";
inline constexpr std::string_view kPoliciesRdns = "CN=Policies,CN=System";

// A domain as a path names it: the server the path goes through (empty for a serverless path)
// and the domain's distinguished name.
struct DomainLocation {
  std::string server;
  ads::Dn dn;

  // "LDAP://server/<dn>", or "LDAP://<dn>" without a server.
  std::u16string PathOf(const ads::Dn& dn) const;
  // The server to ask about the domain: the path's server, else the domain's DNS name.
  std::string Controller() const;
};

// The trailing DC components of a name: the domain the object lies in.
ads::Dn DomainOfName(const ads::Dn& dn);

// The domain of an ADs path ("LDAP://DC1", "LDAP://DC1/DC=corp,DC=example",
// "LDAP://DC=corp,DC=example", or any object of the domain): the path is bound, so the domain
// must be reachable.
HRESULT LocateDomain(std::u16string_view path, DomainLocation* out, std::string* why = nullptr);

// The descriptor of a new GPO: owned by Domain Admins; Domain Admins, Enterprise Admins and
// SYSTEM have full control, Creator Owner full control of what it creates, Authenticated Users
// read and apply the GPO, Enterprise Domain Controllers read it.
HRESULT NewGpoSecurityDescriptor(std::string_view controller, ads::SecurityDescriptorBytes* out);

// Deletes an object and every object below it, the deepest first.
HRESULT DeleteObjectTree(const DomainLocation& domain, const ads::Dn& dn);

}  // namespace plat::gp
