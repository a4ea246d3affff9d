/*
 * Reads the Domains and Controllers sections of the platform configuration into two lists,
 * splitting each line's value into "name=value" fields separated by ";". Server names are then
 * resolved against these lists. Lookups are linear and ignore case, so with duplicate names the
 * first listed wins. SaveDomain and SaveController write lines back in the same field syntax. The
 * last helpers check DNS domain names and place the embedded directory files.
 */
#include "platform/ads/core/directory_config.h"

#include <utility>

#include "platform/base/state.h"
#include "platform/base/text.h"
#include "platform/files/config.h"

namespace plat::ads {
namespace {

// Only spaces and tabs are stripped; any other whitespace stays part of the field.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// "a=1; b=2" -> the value of one field, or nullopt.
std::optional<std::string> Field(std::string_view fields, std::string_view name) {
  while (!fields.empty()) {
    const std::size_t semi = fields.find(';');
    const std::string_view item = Trim(fields.substr(0, semi));
    const std::size_t eq = item.find('=');
    if (eq != std::string_view::npos && EqualsNoCase(Trim(item.substr(0, eq)), name))
      return std::string(Trim(item.substr(eq + 1)));
    if (semi == std::string_view::npos) break;
    fields.remove_prefix(semi + 1);
  }
  return std::nullopt;
}

// Only "yes" or "true" in any case, or exactly "1", count as yes. A missing field or any other
// text is false.
bool IsYes(const std::optional<std::string>& value) {
  return value && (EqualsNoCase(*value, "yes") || EqualsNoCase(*value, "true") || *value == "1");
}

}  // namespace

// Controller DC1 in domain Corp.Example gives "dc1.corp.example". An empty domain gives "dc1.".
std::string ControllerConfig::DnsName() const { return ToLower(name) + "." + ToLower(domain); }

DirectoryConfig DirectoryConfig::Load() { return From(*files::PlatformConfig::Current()); }

DirectoryConfig DirectoryConfig::From(const files::PlatformConfig& config) {
  DirectoryConfig out;
  for (const auto& [key, value] : config.Entries(kDomainsSection)) {
    DomainConfig domain;
    domain.dns_name = key;
    domain.flat_name = Field(value, "flat").value_or("");
    domain.controller = Field(value, "controller").value_or("");
    domain.is_default = IsYes(Field(value, "default"));
    out.domains_.push_back(std::move(domain));
  }
  for (const auto& [key, value] : config.Entries(kControllersSection)) {
    ControllerConfig controller;
    controller.name = key;
    controller.domain = Field(value, "domain").value_or("");
    // A controller without a backend field is embedded.
    controller.backend = Field(value, "backend").value_or("embedded");
    controller.uri = Field(value, "uri").value_or("");
    // FindNoCase returning 0 means the backend value starts with the scheme. That value then
    // replaces any uri field that was given.
    if (FindNoCase(controller.backend, "ldap://") == 0 ||
        FindNoCase(controller.backend, "ldaps://") == 0) {
      controller.uri = controller.backend;  // "backend=ldap://host:port" names both
      controller.backend = "ldap";
    }
    controller.auth = Field(value, "auth").value_or("");
    controller.account = Field(value, "account").value_or("");
    controller.password_file = Field(value, "password-file").value_or("");
    controller.tls = Field(value, "tls").value_or("");
    controller.ca_file = Field(value, "ca-file").value_or("");
    controller.timeout = Field(value, "timeout").value_or("");
    const auto role = Field(value, "role");
    // A missing role, or any role but "backup" (case ignored), makes the controller primary.
    controller.primary = !role || !EqualsNoCase(*role, "backup");
    out.controllers_.push_back(std::move(controller));
  }
  return out;
}

const DomainConfig* DirectoryConfig::FindDomain(std::string_view name) const {
  for (const DomainConfig& domain : domains_)
    if (EqualsNoCase(domain.dns_name, name) ||
        (!domain.flat_name.empty() && EqualsNoCase(domain.flat_name, name)))
      return &domain;
  return nullptr;
}

const ControllerConfig* DirectoryConfig::FindController(std::string_view name) const {
  for (const ControllerConfig& controller : controllers_)
    if (EqualsNoCase(controller.name, name) || EqualsNoCase(controller.DnsName(), name))
      return &controller;
  return nullptr;
}

const DomainConfig* DirectoryConfig::DefaultDomain() const {
  for (const DomainConfig& domain : domains_)
    if (domain.is_default) return &domain;
  // With several domains marked default, the first marked wins. With none marked, the first listed
  // is used.
  return domains_.empty() ? nullptr : &domains_.front();
}

const ControllerConfig* DirectoryConfig::ResolveServer(std::string_view server) const {
  // A controller name wins over a domain of the same name. For "corp.example", the domain is
  // found, its controller field such as "DC1" is looked up, and failing that the first controller
  // whose domain is corp.example is taken.
  if (const ControllerConfig* controller = FindController(server)) return controller;
  const DomainConfig* domain = FindDomain(server);
  if (!domain) return nullptr;
  if (const ControllerConfig* controller = FindController(domain->controller)) return controller;
  for (const ControllerConfig& controller : controllers_)
    if (EqualsNoCase(controller.domain, domain->dns_name)) return &controller;
  return nullptr;
}

std::uint32_t SaveDomain(const DomainConfig& domain) {
  // Written in the field syntax that Field reads back. flat and controller are written even when
  // empty.
  std::string value = "flat=" + domain.flat_name + "; controller=" + domain.controller;
  if (domain.is_default) value += "; default=yes";
  return files::SetPlatformConfigValue(kDomainsSection, domain.dns_name, value);
}

std::uint32_t SaveController(const ControllerConfig& controller) {
  std::string value = "domain=" + controller.domain + "; backend=" + controller.backend;
  if (!controller.uri.empty()) value += "; uri=" + controller.uri;
  const std::pair<std::string_view, const std::string*> ldap_fields[] = {
      {"auth", &controller.auth},   {"account", &controller.account},
      {"password-file", &controller.password_file}, {"tls", &controller.tls},
      {"ca-file", &controller.ca_file}, {"timeout", &controller.timeout}};
  for (const auto& [name, field] : ldap_fields)
    if (!field->empty()) value += "; " + std::string(name) + "=" + *field;
  // role is always written, so a saved controller reloads with the same primary flag.
  value += controller.primary ? "; role=primary" : "; role=backup";
  return files::SetPlatformConfigValue(kControllersSection, controller.name, value);
}

bool IsValidDnsDomainName(std::string_view name) {
  // 253 characters is the DNS limit for a written name, and each label is capped at 63 below.
  if (name.empty() || name.size() > 253) return false;
  std::size_t label = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '.') {
      // Rejects an empty label (a leading dot or "..") and a label that ends in "-".
      if (label == 0 || name[i - 1] == '-') return false;
      label = 0;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    (c == '-' && label > 0);
    if (!ok || ++label > 63) return false;
  }
  // label > 0 rejects a trailing dot. "a-b.example" passes, while "-a.example", "a..b" and "a-"
  // fail.
  return label > 0 && name.back() != '-';
}

std::filesystem::path EmbeddedDirectoryFile(std::string_view dns_name) {
  // Lowercasing makes "Corp.Example" and "corp.example" share one file.
  return StateFolder() / "directory" / (ToLower(dns_name) + ".sqlite");
}

}  // namespace plat::ads
