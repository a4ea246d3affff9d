#include "directory/gpo_store.h"

#include <limits>

#include "directory/gpo_catalog.h"
#include "directory/link_list.h"
#include "platform/ads/core/ads_status.h"
#include "platform/ads/core/filter.h"
#include "platform/ads/core/value.h"
#include "platform/ads/path_name.h"
#include "platform/base/guid.h"
#include "platform/base/text.h"
#include "platform/com/activation.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "platform/files/profile.h"
#include "platform/grouppolicy/gpo_folder.h"
#include "platform/grouppolicy/gpo_version.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace {

constexpr const char* kVersionAttribute = "versionNumber";
constexpr const char* kFolderAttribute = "gPCFileSysPath";
constexpr const char* kGptSection = "General";
constexpr const char* kGptVersionKey = "Version";
// GPT.INI keeps the version in at most 20 characters.
constexpr std::size_t kGptVersionLength = 20;


// The distinguished name of a full ADs path, or "" when it does not parse.
std::string DnOfPath(std::string_view path) {
  plat::ads::Pathname parser;
  std::u16string dn;
  if (FAILED(parser.Set(Wide(path), plat::ads::PathSetType::kFull)) ||
      FAILED(parser.Retrieve(plat::ads::PathFormat::kX500Dn, &dn)))
    return "";
  return Narrow(dn);
}

// GPT.INI's version as a 32-bit value; false when missing or not a decimal number. Versions
// above 0x7FFFFFFF are written unsigned by some tools and signed by others: both are taken.
bool ReadGptVersion(std::string_view gpt_ini_path, std::uint32_t* version) {
  const std::string text = plat::files::ReadProfileString(gpt_ini_path, kGptSection, kGptVersionKey);
  std::int64_t number = 0;
  if (text.size() > kGptVersionLength || !plat::ads::ParseInt64(text, &number) ||
      number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::uint32_t>::max())
    return false;
  *version = static_cast<std::uint32_t>(number);
  return true;
}

}  // namespace

HRESULT CreateUnlinkedGPO(CGpoCatalog& catalog, std::u16string_view display_name, std::string* gpo_path,
                          std::string* link_path) {
  if (!gpo_path || !link_path) return E_POINTER;
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> gpo;
  HRESULT hr = plat::com::CreateInstance(plat::gp::kClsidGroupPolicyObject, &gpo);
  if (FAILED(hr)) return hr;
  const std::string through_controller = "LDAP://" + catalog.controller();
  AdsObject domain;
  hr = AdsBind(through_controller, &domain);
  if (FAILED(hr)) return hr;
  hr = gpo->New(Wide(AdsPathOf(domain)), display_name, 0);
  if (FAILED(hr)) return hr;
  char16_t path[1024];
  hr = gpo->GetPath(path, 1024);
  if (FAILED(hr)) return hr;
  const std::string serverless_path = Narrow(path);

  // The new object is read through the catalog's controller, not through whichever controller
  // a serverless path would reach: that one may not have it yet, or serve another domain.
  AdsObject created;
  hr = AdsBind(through_controller + "/" + DnOfPath(serverless_path), &created);
  if (FAILED(hr)) return hr;
  std::string dn;
  hr = AdsGetString(created, "distinguishedName", &dn);
  if (FAILED(hr)) return hr;
  *gpo_path = through_controller + "/" + dn;
  *link_path = serverless_path;
  catalog.Add(*gpo_path);
  return S_OK;
}

HRESULT CreateGPO(CGpoCatalog& catalog, std::string_view container_path, std::u16string_view display_name,
                  std::string* gpo_path) {
  std::string link_path;
  const HRESULT hr = CreateUnlinkedGPO(catalog, display_name, gpo_path, &link_path);
  if (FAILED(hr)) return hr;
  // Links keep the serverless form the Group Policy object hands out.
  return AppendLink(container_path, link_path);
}

HRESULT DeleteGPOWithLinks(std::string_view gpo_path, std::string_view server, bool require_link,
                           GpoDeletion* out) {
  if (!out) return E_POINTER;
  *out = GpoDeletion();
  AdsObject gpo;
  HRESULT hr = AdsBind(gpo_path, &gpo);
  if (FAILED(hr)) {
    out->stopped_at = GpoDeleteStep::kBind;
    return hr;
  }
  // Every link goes first: a GPO is deleted only when no container still names it.
  std::vector<std::string> containers;
  hr = FindLinkingContainers(gpo, server, &containers);
  if (SUCCEEDED(hr) && require_link && containers.empty()) hr = plat::ads::kStatusNoSuchObject;
  // A removal that fails does not keep the others from being tried.
  if (SUCCEEDED(hr)) {
    for (const std::string& container : containers) {
      const HRESULT removed = RemoveLink(gpo_path, container);
      if (SUCCEEDED(removed)) out->unlinked.push_back(container);
      else if (SUCCEEDED(hr)) hr = removed;
    }
  }
  if (FAILED(hr)) {
    out->stopped_at = GpoDeleteStep::kUnlink;
    return hr;
  }

  plat::com::ComPtr<plat::gp::IGroupPolicyObject> group_policy;
  hr = plat::com::CreateInstance(plat::gp::kClsidGroupPolicyObject, &group_policy);
  if (SUCCEEDED(hr)) {
    hr = group_policy->OpenDSGPO(Wide(gpo_path), plat::gp::open_flags::kLoadRegistry);
    if (FAILED(hr)) {
      std::u16string why;
      group_policy->GetFailureText(&why);
      out->why = Narrow(why);
    }
  }
  if (FAILED(hr)) {
    out->stopped_at = GpoDeleteStep::kOpen;
    return hr;
  }
  hr = group_policy->Delete();
  if (FAILED(hr)) {
    std::u16string why;
    group_policy->GetFailureText(&why);
    out->why = Narrow(why);
    out->stopped_at = GpoDeleteStep::kDelete;
  }
  return hr;
}

std::uint32_t ReadVersion(std::string_view gpo_path, std::string_view gpt_ini_path, bool* found) {
  AdsObject gpo;
  std::int32_t number = 0;
  std::uint32_t version = 0;
  bool read = false;
  if (SUCCEEDED(AdsBind(gpo_path, &gpo)) && SUCCEEDED(AdsGetInt(gpo, kVersionAttribute, &number))) {
    version = static_cast<std::uint32_t>(number);
    read = true;
  } else {
    read = ReadGptVersion(gpt_ini_path, &version);
    if (!read) version = 0;
  }
  if (found) *found = read;
  return version;
}

std::uint32_t RaisedVersion(std::uint32_t version) {
  return plat::gp::RaiseRevision(plat::gp::RaiseRevision(version, false), true);
}

HRESULT RaiseVersion(const AdsObject& gpo, std::string_view gpt_ini_path, std::uint32_t old_version) {
  if (!gpo) return E_POINTER;
  if (!plat::files::FileExists(gpt_ini_path) || plat::files::FolderExists(gpt_ini_path)) return S_FALSE;
  const std::uint32_t version = RaisedVersion(old_version);
  HRESULT hr = AdsPutInt(gpo, kVersionAttribute, static_cast<std::int32_t>(version));
  if (FAILED(hr)) return hr;
  const std::uint32_t error = plat::files::WriteProfileString(gpt_ini_path, kGptSection, kGptVersionKey,
                                                              std::to_string(version));
  return HresultFromWin32(error);
}

HRESULT FindLinkingContainers(const AdsObject& gpo, std::string_view server, std::vector<std::string>* containers) {
  if (!gpo || !containers) return E_POINTER;
  std::string cn;
  HRESULT hr = AdsGetString(gpo, "cn", &cn);
  if (FAILED(hr)) return hr;
  // An empty name would match every link list.
  if (cn.empty()) return E_ADS_PROPERTY_INVALID;
  // The name comes from the directory and goes into the filter as text to match, never as
  // filter syntax.
  const std::string filter = "(&(|(objectClass=OrganizationalUnit)(objectClass=DomainDNS))(gPLink=*" +
                             plat::ads::EscapeFilterValue(cn) + "*))";
  std::vector<AdsRow> rows;
  hr = AdsSearch("LDAP://" + std::string(server), filter, {"ADsPath"}, &rows);
  if (FAILED(hr)) return hr;
  for (const AdsRow& row : rows)
    if (!row.front().empty()) containers->push_back(row.front());
  return S_OK;
}

HRESULT CreateDirectoryObject(std::string_view source_name, std::string_view class_name,
                              std::string_view parent_path, AdsObject* out) {
  if (!out) return E_POINTER;
  plat::ads::Pathname parser;
  HRESULT hr = parser.Set(Wide(ComposePath(parent_path, source_name)), plat::ads::PathSetType::kFull);
  if (FAILED(hr)) return hr;
  std::u16string leaf, parent, parent_dn;
  if (FAILED(hr = parser.Retrieve(plat::ads::PathFormat::kLeaf, &leaf)) ||
      FAILED(hr = parser.RemoveLeafElement()) ||
      FAILED(hr = parser.Retrieve(plat::ads::PathFormat::kX500, &parent)) ||
      FAILED(hr = parser.Retrieve(plat::ads::PathFormat::kX500Dn, &parent_dn)))
    return hr;

  std::string folder;
  if (plat::EqualsNoCase(class_name, "groupPolicyContainer")) {
    // The leaf names the GPO's folder in SYSVOL, which restore later deletes and fills: only a
    // GUID may stand there, so the name cannot reach another folder.
    const std::string name = Narrow(leaf);
    if (name.size() <= 3 || !plat::EqualsNoCase(std::string_view(name).substr(0, 3), "CN=") ||
        !plat::Guid::Parse(std::string_view(name).substr(3)))
      return E_INVALIDARG;
    std::string dns;
    if (!DnToDnsName(Narrow(parent_dn), &dns)) return E_ADS_BAD_PATHNAME;
    folder = "\\\\" + dns + "\\sysvol\\" + dns + "\\Policies\\" + name.substr(3);
  }

  AdsObject container;
  hr = AdsBind(Narrow(parent), &container);
  if (FAILED(hr)) return hr;
  AdsObject object;
  hr = container->Create(Wide(class_name), leaf, &object);
  if (FAILED(hr)) return hr;
  hr = folder.empty() ? object->SetInfo() : AdsPutString(object, kFolderAttribute, folder);
  if (FAILED(hr)) return hr;
  *out = std::move(object);
  return S_OK;
}

HRESULT GpoFolderOf(const AdsObject& gpo, std::string* folder) {
  folder->clear();
  std::string path;
  HRESULT hr = AdsGetString(gpo, kFolderAttribute, &path);
  if (FAILED(hr)) return hr;
  const std::string name = AdsNameOf(gpo);  // "CN={GUID}"
  const std::size_t equals = name.find('=');
  hr = plat::gp::CheckGpoFolderPath(path, equals == std::string::npos ? "" : name.substr(equals + 1));
  if (SUCCEEDED(hr)) *folder = std::move(path);
  return hr;
}

std::string GPOFolderThroughController(std::string_view gpo_path, std::string_view controller) {
  AdsObject gpo;
  std::string folder;
  if (controller.empty() || FAILED(AdsBind(gpo_path, &gpo)) ||
      FAILED(AdsGetString(gpo, kFolderAttribute, &folder)))
    return "";
  // Only a network path ("\\domain\sysvol\...") can be reached through another host name.
  if (!plat::files::IsSharePath(folder)) return "";
  return "\\\\" + std::string(controller) + "." + folder.substr(2);
}
