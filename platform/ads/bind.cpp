/*
 * Turns an ADs path into a directory object. The path is parsed, and a server name is chosen: the
 * path's own, else the DNS domain of its name, else the machine's default domain. The
 * configuration resolves that name to a controller, whose backend kind picks the embedded or LDAP
 * client. Bind then reads the named entry, the root entry, or the entry the root names as
 * defaultNamingContext.
 */
#include "platform/ads/bind.h"

#include "platform/ads/ads_path.h"
#include "platform/ads/call_counter.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/directory_config.h"
#include "platform/ads/ldap/ldap_backend.h"
#include "platform/ads/store/embedded_backend.h"
#include "platform/base/text.h"

namespace plat::ads {

HRESULT OpenBackend(std::string_view server, std::shared_ptr<Backend>* out) {
  const DirectoryConfig config = DirectoryConfig::Load();
  const ControllerConfig* controller = nullptr;
  if (server.empty()) {
    if (const DomainConfig* domain = config.DefaultDomain())
      controller = config.ResolveServer(domain->dns_name);
  } else {
    controller = config.ResolveServer(server);
  }
  if (!controller) return kStatusServerDown;
  if (EqualsNoCase(controller->backend, "embedded"))
    return store::OpenEmbeddedBackend(*controller, out);
  if (EqualsNoCase(controller->backend, "ldap")) return ldap::OpenLdapBackend(*controller, out);
  return kStatusServerDown;  // no client for that kind of server in this build
}

HRESULT Bind(std::u16string_view path, std::shared_ptr<DirectoryObject>* out) {
  AdsPath parsed;
  HRESULT hr = ParseAdsPath(path, &parsed);
  if (FAILED(hr)) return hr;

  // A serverless name is served by the controller of the domain it names.
  std::string server = parsed.server;
  if (server.empty() && !parsed.dn.empty()) server = parsed.dn.DnsDomain();
  std::shared_ptr<Backend> backend;
  hr = OpenBackend(server, &backend);
  if (FAILED(hr)) return hr;
  // Counted only once a backend has opened, so a path that no controller serves adds nothing.
  CountDirectoryCall(DirectoryCall::kBind);

  Entry entry;
  if (parsed.root_dse || parsed.dn.empty()) {
    hr = backend->ReadRootDse(&entry);
    if (FAILED(hr)) return hr;
    if (parsed.root_dse) {
      *out = DirectoryObject::RootDse(std::move(backend), parsed.server, std::move(entry));
      return S_OK;
    }
    // "LDAP://server": the domain the server serves.
    const std::string* context = entry.First("defaultNamingContext");
    if (!context) return kStatusNoSuchObject;
    // Copied before the next Read, because that Read refills entry and would invalidate the
    // pointer into it.
    const std::string dn = *context;
    hr = backend->Read(dn, {}, &entry);
  } else {
    hr = backend->Read(parsed.dn.ToString(), {}, &entry);
  }
  if (FAILED(hr)) return hr;
  *out = DirectoryObject::FromEntry(std::move(backend), parsed.server, std::move(entry));
  return S_OK;
}

}  // namespace plat::ads
