/*
 * Reaches the directory through RootDSE and the domain-controller locator. CheckRootDse only tests
 * the bind. ReadLoggedOnDomain turns the default naming context into a DNS name. ConnectToDomain
 * locates a controller and fills the connection only after an LDAP bind through it succeeds.
 */
#include "snapin/domain_connection.h"

#include "directory/ads_access.h"
#include "directory/ads_names.h"
#include "platform/netapi/domain_controllers.h"

namespace {

constexpr const char* kRootDse = "LDAP://RootDSE";

}  // namespace

HRESULT CheckRootDse() {
  AdsObject root;
  return AdsBind(kRootDse, &root);
}

HRESULT ReadLoggedOnDomain(std::u16string* name) {
  if (!name) return E_POINTER;
  name->clear();
  AdsObject root;
  const HRESULT hr = AdsBind(kRootDse, &root);
  if (FAILED(hr)) return hr;
  std::string context, canonical;
  // The name was cleared first, so a failed read or translation gives S_OK with an empty name.
  if (FAILED(AdsGetString(root, "defaultNamingContext", &context))) return S_OK;
  if (FAILED(DnToCanonicalName(context, &canonical)) || canonical.empty()) return S_OK;
  // "DC=corp,DC=example" translates to "corp.example/", which becomes "corp.example".
  canonical.pop_back();  // a domain's canonical name ends in "/"
  *name = Wide(canonical);
  return S_OK;
}

ConnectResult ConnectToDomain(std::u16string_view domain, std::uint32_t flags, DomainConnection* out) {
  if (domain.empty()) return ConnectResult::kEmptyDomain;
  plat::netapi::ControllerInfo info;
  if (plat::netapi::LocateController(domain, flags, &info) != 0) return ConnectResult::kNoController;
  std::u16string controller = info.controller_name;
  // The locator returns "\\DC1"; the LDAP path needs "DC1".
  if (controller.starts_with(u"\\\\")) controller.erase(0, 2);
  AdsObject object;
  if (FAILED(AdsBind("LDAP://" + Narrow(controller), &object))) return ConnectResult::kNotBindable;
  // `out` is written only after the bind succeeds.
  out->controller_name = std::move(controller);
  out->flat_name = info.domain_name;
  return ConnectResult::kConnected;
}
