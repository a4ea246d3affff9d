/*
 * Creates an embedded domain in order. It checks the controller name, that no controller of that
 * name is configured yet, and the DNS name. It then creates and provisions the directory file,
 * records the controller and the domain in the platform configuration, makes the SYSVOL Policies
 * folder and adds two share lines for it. A failure after the directory file exists returns with
 * the file still in place.
 */
#include "platform/ads/store/create_domain.h"

#include <filesystem>

#include "platform/ads/core/directory_config.h"
#include "platform/ads/store/directory_store.h"
#include "platform/ads/store/provision.h"
#include "platform/base/state.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/share_table.h"

namespace plat::ads::store {
namespace {

// Accepts 1 to 15 ASCII letters, digits or hyphens: "DC-01" passes, while "dc_1" or a 16-character
// name fails.
bool IsValidControllerName(std::string_view name) {
  if (name.empty() || name.size() > 15) return false;
  for (const char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
      return false;
  return true;
}

}  // namespace

HRESULT CreateEmbeddedDomain(std::string_view dns_name, std::string_view flat_name,
                             std::string_view controller, std::string* error) {
  // An empty SID makes the store generate a fresh domain SID.
  return CreateEmbeddedDomain(dns_name, flat_name, controller, {}, error);
}

HRESULT CreateEmbeddedDomain(std::string_view dns_name, std::string_view flat_name,
                             std::string_view controller, std::string_view domain_sid, std::string* error) {
  if (!IsValidControllerName(controller)) {
    if (error)
      *error = "\"" + std::string(controller) +
               "\" is not a valid controller name (1 to 15 letters, digits or \"-\")";
    return E_INVALIDARG;
  }
  const DirectoryConfig config = DirectoryConfig::Load();
  // Checked before any file is created, so a duplicate controller name changes nothing.
  if (config.FindController(controller)) {
    if (error) *error = "a controller named " + std::string(controller) + " is already configured";
    return HresultFromWin32(ERROR_ALREADY_EXISTS);
  }
  if (!IsValidDnsDomainName(dns_name)) {
    if (error) *error = "\"" + std::string(dns_name) + "\" is not a valid DNS domain name";
    return E_INVALIDARG;
  }
  std::shared_ptr<DirectoryStore> store;
  // The directory file's path follows from the DNS name, and DirectoryStore::Create refuses a file
  // that already exists.
  HRESULT hr = DirectoryStore::Create(EmbeddedDirectoryFile(dns_name), dns_name, flat_name, &store,
                                      error, domain_sid);
  if (FAILED(hr)) return hr;
  hr = ProvisionDomain(*store, controller, error);
  if (FAILED(hr)) return hr;

  // The names are stored as lower-case DNS and upper-case flat names. The last field is true only
  // when no default domain is configured yet, which makes the first domain the machine's own.
  DomainConfig domain{ToLower(dns_name), ToUpper(flat_name), std::string(controller),
                      config.DefaultDomain() == nullptr};
  ControllerConfig dc;
  dc.name = std::string(controller);
  dc.domain = domain.dns_name;
  // err chains the configuration writes: each step runs only when every earlier step returned 0,
  // and the first nonzero code is kept.
  std::uint32_t err = SaveController(dc);
  if (err == 0) err = SaveDomain(domain);
  // The domain's SYSVOL is the state folder's "sysvol", reached by the domain's name and by
  // the controller's full name, as clients reach a real one.
  std::error_code ec;
  // Runs even after a failed save, but a folder error replaces err only when err is still 0.
  std::filesystem::create_directories(StateFolder() / "sysvol" / domain.dns_name /
                                          "Policies", ec);
  if (err == 0 && ec) err = static_cast<std::uint32_t>(ERROR_CANNOT_MAKE);
  // For domain corp.example and controller DC1 these are \\corp.example\sysvol and
  // \\dc1.corp.example\sysvol, both mapped to the share name "sysvol".
  for (const std::string& host : {domain.dns_name, ToLower(controller) + "." + domain.dns_name}) {
    if (err == 0)
      err = files::SetPlatformConfigValue(files::kSharesSection, "\\\\" + host + "\\sysvol", "sysvol");
  }
  // A single message covers every configuration step, with the Win32 text of the first failing
  // code.
  if (err != 0) {
    if (error) *error = "cannot record the domain in the platform configuration: " + Win32Message(err);
    return HresultFromWin32(err);
  }
  return S_OK;
}

}  // namespace plat::ads::store
