/*
 * Keeps a GPO catalog as two index-aligned vectors, paths_ and counters_. Load clears both and
 * refills them from the policies container, while Add appends a path together with a fresh counter
 * of 0. Lookup pairs a path with its counter by position.
 */
#include "directory/gpo_catalog.h"

#include "directory/ads_access.h"
#include "platform/base/text.h"

bool CGpoCatalog::Load(std::string_view controller) {
  paths_.clear();
  counters_.clear();
  controller_ = controller;
  // loaded_ and controller_ are set before any binding, so a Load that fails still reports loaded,
  // holding whatever was added up to the failure.
  loaded_ = true;
  AdsObject domain;
  if (FAILED(AdsBind("LDAP://" + controller_, &domain))) return false;
  AdsObject policies;
  if (FAILED(domain->GetObject(u"container", u"CN=Policies,CN=System", &policies))) return false;
  std::unique_ptr<plat::ads::ChildEnumerator> children;
  if (FAILED(policies->Enumerate(&children))) return false;
  while (true) {
    AdsObject child;
    HRESULT hr = children->Next(&child);
    // S_FALSE marks the normal end of the enumeration.
    if (hr == S_FALSE) return true;
    if (FAILED(hr)) return false;
    Add(AdsPathOf(child));
  }
}

std::shared_ptr<std::int32_t> CGpoCatalog::Lookup(std::string_view path) const {
  // A linear scan that ignores case; with duplicate paths, the first one wins.
  for (std::size_t i = 0; i < paths_.size(); ++i)
    if (plat::EqualsNoCase(paths_[i], path)) return counters_[i];
  return nullptr;
}

void CGpoCatalog::CopyPaths(std::vector<std::string>* into) const {
  into->insert(into->end(), paths_.begin(), paths_.end());
}

void CGpoCatalog::Add(std::string path) {
  paths_.push_back(std::move(path));
  counters_.push_back(std::make_shared<std::int32_t>(0));
}
