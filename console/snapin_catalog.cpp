/*
 * Reads the snap-ins registered under the machine's snap-ins key and queries a snap-in's About
 * object. ReadRegisteredSnapins enumerates the sub-keys and turns each one named by a class id
 * into a RegisteredSnapin through ReadSnapinKey. FindRegisteredSnapin reruns that whole scan and
 * picks by class id. ReadAboutInfo is separate: it creates the About object and copies its texts
 * and images into fields the caller owns.
 */
#include "console/snapin_catalog.h"

#include "platform/base/text.h"
#include "platform/com/activation.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/snapin_interfaces.h"
#include "platform/mmc/snapin_registration.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_values.h"

namespace mconsole {

using namespace plat;

namespace {

// Sub-key names of an open key.
std::vector<std::string> SubKeys(reg::HKEY key) {
  std::vector<std::string> names;
  for (std::uint32_t i = 0;; ++i) {
    char name[256];
    std::uint32_t size = sizeof name;
    // Enumeration ends at the first index that does not return success, which includes running
    // past the last sub-key.
    if (reg::EnumKey(key, i, name, &size, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, size);
  }
  return names;
}

std::optional<RegisteredSnapin> ReadSnapinKey(reg::HKEY snapins, const std::string& key_name) {
  // Sub-keys whose names do not parse as a GUID are skipped, not reported.
  auto clsid = Guid::Parse(key_name);
  if (!clsid) return std::nullopt;
  reg::HKEY key = nullptr;
  if (reg::OpenKey(snapins, key_name, reg::KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  RegisteredSnapin snapin;
  snapin.clsid = *clsid;
  // An empty name counts as missing, so it falls through to the default value and then to the key
  // name itself.
  if (reg::GetString(key, mmc::kNameStringValue, &snapin.name) != ERROR_SUCCESS ||
      snapin.name.empty()) {
    if (reg::GetString(key, "", &snapin.name) != ERROR_SUCCESS || snapin.name.empty())
      snapin.name = key_name;
  }
  std::string about;
  // A value that is not a GUID leaves about empty.
  if (reg::GetString(key, mmc::kAboutValue, &about) == ERROR_SUCCESS) snapin.about = Guid::Parse(about);
  reg::HKEY sub = nullptr;
  // Only the presence of this sub-key matters; its contents are not read.
  if (reg::OpenKey(key, mmc::kStandAloneKey, reg::KEY_READ, &sub) == ERROR_SUCCESS) {
    snapin.standalone = true;
    reg::CloseKey(sub);
  }
  if (reg::OpenKey(key, mmc::kSnapinNodeTypesKey, reg::KEY_READ, &sub) == ERROR_SUCCESS) {
    // Sub-keys whose names are not GUIDs are dropped from the node type list.
    for (const std::string& name : SubKeys(sub))
      if (auto type = Guid::Parse(name)) snapin.node_types.push_back(*type);
    reg::CloseKey(sub);
  }
  reg::CloseKey(key);
  return snapin;
}

// A task-memory string handed back by the About object, taken over.
HRESULT TakeText(HRESULT hr, char16_t* text, std::string* out) {
  // The text is freed on every path, including when the call failed and no conversion was done.
  if (SUCCEEDED(hr) && text) *out = Utf16ToUtf8(text);
  com::TaskMemFree(text);
  return hr;
}

std::vector<std::uint8_t> Copy(mmc::ImageBytes bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::vector<RegisteredSnapin> ReadRegisteredSnapins() {
  std::vector<RegisteredSnapin> found;
  reg::HKEY snapins = nullptr;
  if (reg::OpenKey(reg::HKEY_LOCAL_MACHINE, mmc::kSnapinsKey, reg::KEY_READ, &snapins) !=
      ERROR_SUCCESS)
    return found;
  for (const std::string& name : SubKeys(snapins))
    if (auto snapin = ReadSnapinKey(snapins, name)) found.push_back(std::move(*snapin));
  reg::CloseKey(snapins);
  return found;
}

std::optional<RegisteredSnapin> FindRegisteredSnapin(const Guid& clsid) {
  for (RegisteredSnapin& s : ReadRegisteredSnapins())
    if (s.clsid == clsid) return std::move(s);
  return std::nullopt;
}

HRESULT ReadAboutInfo(const Guid& about_clsid, SnapinAboutInfo* info) {
  if (!info) return E_POINTER;
  *info = {};
  com::ComPtr<mmc::ISnapinAbout> about;
  HRESULT hr = com::CreateInstance(about_clsid, &about);
  if (FAILED(hr)) return hr;
  HRESULT first = S_OK;
  auto keep = [&first](HRESULT h) {
    if (FAILED(h) && SUCCEEDED(first)) first = h;
  };
  // Each text is asked for before it is taken over (argument order is unspecified).
  auto read = [&](HRESULT (mmc::ISnapinAbout::*get)(char16_t**), std::string* out) {
    char16_t* text = nullptr;
    const HRESULT hr = (about.Get()->*get)(&text);
    keep(TakeText(hr, text, out));
  };
  read(&mmc::ISnapinAbout::GetSnapinDescription, &info->description);
  read(&mmc::ISnapinAbout::GetProvider, &info->provider);
  read(&mmc::ISnapinAbout::GetSnapinVersion, &info->version);
  // Image results are not passed to keep, so an image that cannot be read leaves its field empty
  // without changing the returned status.
  mmc::ImageBytes icon, small, small_open, large;
  if (SUCCEEDED(about->GetSnapinImage(&icon))) info->icon = Copy(icon);
  if (SUCCEEDED(about->GetStaticFolderImage(&small, &small_open, &large, &info->mask))) {
    info->small_image = Copy(small);
    info->small_open_image = Copy(small_open);
    info->large_image = Copy(large);
  }
  return first;
}

}  // namespace mconsole
