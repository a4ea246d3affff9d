#pragma once
// What every verb works with: the common options, the output streams, and the domain reached
// through one controller (--server NAME, else the configured domain's own controller).
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "directory/gpo_catalog.h"
#include "platform/ads/core/dn.h"
#include "tools/nimba-gpo/tool_status.h"

namespace nimba::gpo {

struct CommonOptions {
  std::string home;    // --home DIR: the platform state folder (else NIMBA_HOME, else the default)
  std::string server;  // --server NAME: a configured controller, or a domain's name
  bool json = false;   // --json: the result as JSON on standard output
};

class Session {
 public:
  Session(CommonOptions options, std::ostream& out, std::ostream& err)
      : options_(std::move(options)), out_(out), err_(err) {}

  const CommonOptions& options() const { return options_; }
  bool json() const { return options_.json; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }

  // Finds the controller and binds the domain through it. Every call below needs it first.
  Status Connect();

  const std::string& controller() const { return controller_; }  // "DC1"
  const plat::ads::Dn& domain_dn() const { return domain_dn_; }   // DC=corp,DC=example
  const std::string& domain_name() const { return domain_name_; }  // corp.example
  // "LDAP://" + controller + "/" + dn: a path of the domain through the controller.
  std::string PathOf(const plat::ads::Dn& dn) const;
  std::string PathOf(const std::string& dn) const;
  // The domain's GPOs as the console's catalog holds them, read on first use.
  Status LoadCatalog(CGpoCatalog** catalog);

  // create and delete make the Group Policy object by class id, as the console does; a state
  // folder where nothing registered it yet (scripts/run does) gets it registered here.
  Status RegisterGroupPolicyObject();

  // Writes a verb's result as JSON (pretty, one value) on standard output.
  void PrintJson(const nlohmann::json& value);

 private:
  CommonOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::string controller_;
  plat::ads::Dn domain_dn_;
  std::string domain_name_;
  std::unique_ptr<CGpoCatalog> catalog_;
};

}  // namespace nimba::gpo
