/*
 * Finds the domain an ADs path lies in, builds the security descriptor a new GPO is created with,
 * and removes a directory object together with everything below it. LocateDomain parses and binds
 * the path, then keeps the path's server and the trailing DC components of the bound object's name
 * in a DomainLocation, whose PathOf and Controller turn that back into object paths and a server
 * to query. DeleteObjectTree binds the object and its parent, empties the object through the
 * recursive DeleteChildren, and only then asks the parent to delete it.
 */
#include "platform/grouppolicy/gpo_directory.h"

#include <vector>

#include "platform/ads/ads_path.h"
#include "platform/ads/bind.h"
#include "platform/ads/directory_account_resolver.h"
#include "platform/base/text.h"
#include "platform/security/sddl.h"

namespace plat::gp {
namespace {

// Full control is every directory right but the extended ones, which only the object ACE for
// applying the GPO grants.
constexpr std::string_view kNewGpoSddl =
    "O:DAG:DAD:PAI"
    "(A;CI;CCDCLCSWRPWPDTLOSDRCWDWO;;;DA)"
    "(A;CI;CCDCLCSWRPWPDTLOSDRCWDWO;;;EA)"
    "(A;CIIO;CCDCLCSWRPWPDTLOSDRCWDWO;;;CO)"
    "(A;CI;CCDCLCSWRPWPDTLOSDRCWDWO;;;SY)"
    "(A;CI;LCRPLORC;;;AU)"
    "(OA;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
    "(A;CI;LCRPLORC;;;ED)";

// Children are all collected before any of them is deleted, so no deletion happens while the
// enumerator is still in use. Each child is emptied first and then deleted from this container, so
// leaves go before their parents. The first failure stops the walk, and whatever was already
// deleted stays deleted.
HRESULT DeleteChildren(ads::DirectoryObject& container) {
  std::unique_ptr<ads::ChildEnumerator> children;
  HRESULT hr = container.Enumerate(&children);
  if (FAILED(hr)) return hr;
  std::vector<std::shared_ptr<ads::DirectoryObject>> list;
  std::shared_ptr<ads::DirectoryObject> child;
  while ((hr = children->Next(&child)) == S_OK) list.push_back(child);
  if (FAILED(hr)) return hr;
  for (const auto& c : list) {
    hr = DeleteChildren(*c);
    if (SUCCEEDED(hr)) hr = container.Delete(c->Class(), c->Name());
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

ads::Dn DomainOfName(const ads::Dn& dn) {
  std::vector<ads::Rdn> rdns;
  // Walks backward from the last RDN and stops at the first one that is not DC. For
  // CN=x,CN=Policies,DC=corp,DC=example this gives DC=corp,DC=example, and inserting at the front
  // keeps the original order. A name with no trailing DC gives an empty Dn.
  for (auto it = dn.rdns().rbegin(); it != dn.rdns().rend(); ++it) {
    if (!EqualsNoCase(it->type, "DC")) break;
    rdns.insert(rdns.begin(), *it);
  }
  return ads::Dn(std::move(rdns));
}

std::u16string DomainLocation::PathOf(const ads::Dn& name) const {
  return ads::FormatAdsPath(server, name);
}

std::string DomainLocation::Controller() const {
  return server.empty() ? dn.DnsDomain() : server;
}

HRESULT LocateDomain(std::u16string_view path, DomainLocation* out, std::string* why) {
  ads::AdsPath parsed;
  HRESULT hr = ads::ParseAdsPath(path, &parsed);
  // A RootDSE path parses, but it names no object in a domain, so it is refused as a bad path
  // name.
  if (SUCCEEDED(hr) && parsed.root_dse) hr = E_ADS_BAD_PATHNAME;
  if (FAILED(hr)) {
    if (why) *why = "\"" + Utf16ToUtf8(path) + "\" is not a directory path of a domain";
    return hr;
  }
  std::shared_ptr<ads::DirectoryObject> object;
  hr = ads::Bind(path, &object);
  if (FAILED(hr)) {
    if (why) *why = "cannot reach " + Utf16ToUtf8(path) + ": " + StatusMessage(hr);
    return hr;
  }
  out->server = parsed.server;
  out->dn = DomainOfName(object->dn());
  // This is empty when the bound object's name ends in no DC component.
  if (out->dn.empty()) {
    if (why) *why = Utf16ToUtf8(path) + " does not lie in a domain";
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT NewGpoSecurityDescriptor(std::string_view controller, ads::SecurityDescriptorBytes* out) {
  sec::DomainIdentity domain;
  HRESULT hr = ads::DirectoryAccountResolver::DomainOf(controller, &domain);
  if (FAILED(hr)) return hr;
  sec::SecurityDescriptor sd;
  // The domain-relative aliases in the SDDL are resolved against the domain identity read from the
  // controller.
  hr = sec::ParseSddl(kNewGpoSddl, &sd, &domain);
  if (FAILED(hr)) return hr;
  return sd.ToBinary(&out->bytes);
}

HRESULT DeleteObjectTree(const DomainLocation& domain, const ads::Dn& dn) {
  std::shared_ptr<ads::DirectoryObject> object, parent;
  HRESULT hr = ads::Bind(domain.PathOf(dn), &object);
  // The parent is bound before anything is deleted, so a failure here leaves the whole tree
  // untouched.
  if (SUCCEEDED(hr)) hr = ads::Bind(domain.PathOf(dn.Parent()), &parent);
  if (SUCCEEDED(hr)) hr = DeleteChildren(*object);
  if (SUCCEEDED(hr)) hr = parent->Delete(object->Class(), object->Name());
  return hr;
}

}  // namespace plat::gp
