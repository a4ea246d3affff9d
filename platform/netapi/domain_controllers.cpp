/*
 * Answers the locator calls from the directory configuration, which each call loads afresh. A
 * domain is resolved by name, or the default domain when the name is empty. Its controllers are
 * listed with the domain's own configured controller first. LocateController returns the first
 * controller that passes the flag filter and whose backend opens. GetPrimaryControllerName walks
 * the same list but only checks the primary role. EnumerateDomains reports each configured domain
 * by its flat name, or its DNS name when it has none.
 */
#include "platform/netapi/domain_controllers.h"

#include "platform/ads/bind.h"
#include "platform/ads/core/directory_config.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace plat::netapi {
namespace {

// A controller counts as reachable when its backend opens; the backend is dropped at once, so each
// candidate costs one open.
bool Answers(const ads::ControllerConfig& controller) {
  std::shared_ptr<ads::Backend> backend;
  return SUCCEEDED(ads::OpenBackend(controller.name, &backend));
}

// The controllers of a domain, its default controller first.
std::vector<const ads::ControllerConfig*> ControllersOf(const ads::DirectoryConfig& config,
                                                        const ads::DomainConfig& domain) {
  std::vector<const ads::ControllerConfig*> list;
  // The configured controller goes first only when it belongs to this domain; otherwise the loop
  // below still adds the domain's controllers in configuration order.
  if (const auto* preferred = config.FindController(domain.controller))
    if (EqualsNoCase(preferred->domain, domain.dns_name)) list.push_back(preferred);
  // Skips the controller already placed first, so it is not listed twice.
  for (const ads::ControllerConfig& controller : config.controllers())
    if (EqualsNoCase(controller.domain, domain.dns_name) &&
        (list.empty() || list.front() != &controller))
      list.push_back(&controller);
  return list;
}

const ads::DomainConfig* FindDomain(const ads::DirectoryConfig& config, std::u16string_view name) {
  // An empty name means the configuration's default domain; the lookup takes UTF-8, so the name is
  // converted first.
  return name.empty() ? config.DefaultDomain() : config.FindDomain(Utf16ToUtf8(name));
}

}  // namespace

std::uint32_t LocateController(std::u16string_view domain_name, std::uint32_t flags,
                               ControllerInfo* out) {
  // Checked before the configuration is loaded; 0xC0000000 sets both bits.
  if ((flags & kReturnDnsName) && (flags & kReturnFlatName)) return ERROR_INVALID_FLAGS;
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  const ads::DomainConfig* domain = FindDomain(config, domain_name);
  if (!domain) return ERROR_NO_SUCH_DOMAIN;
  for (const ads::ControllerConfig* controller : ControllersOf(config, *domain)) {
    if ((flags & kPdcRequired) && !controller->primary) continue;
    if (!Answers(*controller)) continue;
    // Flat names are used only when asked for and the domain has one, so kReturnDnsName and no
    // name flag behave alike; flags 0x80000000 for CORP give \\DC1 and CORP.
    const bool flat = (flags & kReturnFlatName) && !domain->flat_name.empty();
    out->controller_name = u"\\\\" + Utf8ToUtf16(flat ? controller->name : controller->DnsName());
    out->domain_name = Utf8ToUtf16(flat ? domain->flat_name : domain->dns_name);
    out->dns_forest_name = Utf8ToUtf16(domain->dns_name);
    // Every located controller is reported as a directory controller; the PDC bit follows its
    // primary role.
    out->flags = kControllerIsDirectory | (controller->primary ? kControllerIsPdc : 0);
    return ERROR_SUCCESS;
  }
  // Also reached for a known domain when no controller passed the filter or answered.
  return ERROR_NO_SUCH_DOMAIN;
}

std::uint32_t EnumerateDomains(std::vector<std::u16string>* out) {
  out->clear();
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  for (const ads::DomainConfig& domain : config.domains())
    out->push_back(Utf8ToUtf16(domain.flat_name.empty() ? domain.dns_name : domain.flat_name));
  return ERROR_SUCCESS;
}

std::uint32_t GetPrimaryControllerName(std::u16string_view domain_name, std::u16string* out) {
  const ads::DirectoryConfig config = ads::DirectoryConfig::Load();
  const ads::DomainConfig* domain = FindDomain(config, domain_name);
  if (!domain) return ERROR_NO_SUCH_DOMAIN;
  // Unlike LocateController, this names the primary without checking that its directory answers.
  for (const ads::ControllerConfig* controller : ControllersOf(config, *domain))
    if (controller->primary) {
      *out = u"\\\\" + Utf8ToUtf16(controller->name);
      return ERROR_SUCCESS;
    }
  return kErrorDcNotFound;
}

}  // namespace plat::netapi
