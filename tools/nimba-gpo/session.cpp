/*
 * Connects a Session to one domain and serves paths and the GPO catalog through it. Connect picks
 * the controller from the configuration (the --server name, else the default domain's controller),
 * binds the domain root over LDAP, and keeps its distinguished name and DNS name. PathOf and
 * LoadCatalog build on the controller that Connect stored. controller_ doubles as the connected
 * mark: it is set before the bind and cleared on any later failure, so a failed Connect leaves the
 * session unconnected and a second call tries again.
 */
#include "tools/nimba-gpo/session.h"

#include "directory/ads_access.h"
#include "platform/ads/core/directory_config.h"
#include "platform/base/state.h"
#include "platform/com/activation.h"
#include "platform/grouppolicy/group_policy_object.h"

namespace nimba::gpo {

Status Session::Connect() {
  // A controller already chosen means an earlier Connect succeeded, so the call does nothing.
  if (!controller_.empty()) return {};
  const plat::ads::DirectoryConfig config = plat::ads::DirectoryConfig::Load();
  if (options_.server.empty()) {
    const plat::ads::DomainConfig* domain = config.DefaultDomain();
    if (!domain)
      return Failure("no domain is configured in " +
                              (plat::StateFolder() / "platform.conf").string() +
                              " (nimba-demo creates the demo domain; --home names another state folder)");
    if (domain->controller.empty())
      return Failure("the domain " + domain->dns_name + " names no controller");
    controller_ = domain->controller;
  } else {
    const plat::ads::ControllerConfig* controller = config.ResolveServer(options_.server);
    if (!controller) return Failure("no controller or domain named \"" + options_.server + "\" is configured");
    controller_ = controller->name;
  }

  AdsObject domain;
  std::string dn;
  HRESULT hr = AdsBind("LDAP://" + controller_, &domain);
  if (SUCCEEDED(hr)) hr = AdsGetString(domain, "distinguishedName", &dn);
  if (FAILED(hr)) {
    // The name is copied before controller_ is cleared so that the message can still show it.
    const std::string controller = controller_;
    controller_.clear();
    return Failed("cannot reach the domain through " + controller, hr);
  }
  auto parsed = plat::ads::Dn::Parse(dn);
  // A string that does not parse is refused, and so is a DN that yields no DNS domain.
  if (!parsed || parsed->DnsDomain().empty()) {
    controller_.clear();
    return Failure("the controller answers with an unusable domain name \"" + dn + "\"");
  }
  domain_dn_ = std::move(*parsed);
  domain_name_ = domain_dn_.DnsDomain();
  return {};
}

std::string Session::PathOf(const plat::ads::Dn& dn) const { return PathOf(dn.ToString()); }

std::string Session::PathOf(const std::string& dn) const { return "LDAP://" + controller_ + "/" + dn; }

// The catalog is loaded once and the same object is handed out afterwards; the session owns it. A
// failed Load caches nothing, so the next call loads again.
Status Session::LoadCatalog(CGpoCatalog** catalog) {
  if (!catalog_) {
    auto loaded = std::make_unique<CGpoCatalog>();
    if (!loaded->Load(controller_))
      return Failure("cannot list the GPOs of " + domain_name_ + " through " + controller_);
    catalog_ = std::move(loaded);
  }
  *catalog = catalog_.get();
  return {};
}

Status Session::RegisterGroupPolicyObject() {
  plat::com::ComPtr<plat::gp::IGroupPolicyObject> probe;
  HRESULT hr = plat::com::CreateInstance(plat::gp::kClsidGroupPolicyObject, &probe);
  // Only a class that is not registered is answered by registering it; any other creation failure
  // is reported with its code.
  if (hr == REGDB_E_CLASSNOTREG) hr = plat::gp::RegisterGroupPolicyClass();
  if (FAILED(hr)) return Failed("cannot make the Group Policy object", hr);
  return {};
}

void Session::PrintJson(const nlohmann::json& value) {
  // Texts come from the directory and from files: a byte that is not UTF-8 is shown replaced.
  out_ << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

}  // namespace nimba::gpo
