/*
 * Fills a newly created domain's store with its standard entries by importing them one at a time
 * through Provisioner. Provisioner holds the domain's DN and SID, completes each relative name
 * with the domain DN, and puts the given classes into objectClass. It also remembers the first
 * failed import; after that, every further call returns that failure without touching the store.
 * ProvisionDomain therefore ignores the per-call results and reports only the final status. It
 * imports containers before the entries named below them, and accounts before the groups that list
 * them as members.
 */
#include "platform/ads/store/provision.h"

#include <initializer_list>

#include "platform/base/text.h"
#include "platform/security/sid.h"

namespace plat::ads::store {
namespace {

// Group types are signed 32-bit values. The cast wraps, so kGlobalGroup is written as -2147483646,
// the same form ParseNumber gives for a kInteger attribute.
constexpr std::int32_t kGlobalGroup = static_cast<std::int32_t>(0x80000002);
constexpr std::int32_t kDomainLocalGroup = static_cast<std::int32_t>(0x80000004);
constexpr std::int32_t kBuiltinLocalGroup = static_cast<std::int32_t>(0x80000005);
constexpr std::int32_t kUniversalGroup = static_cast<std::int32_t>(0x80000008);
constexpr std::int32_t kNormalAccount = 0x200;
// The normal-account bit 0x200 plus bit 0x2, written in decimal as 514.
constexpr std::int32_t kDisabledAccount = 0x202;
constexpr std::int32_t kServerTrustAccount = 0x82000;  // server trust, trusted for delegation

// The binary SID as a byte string, the form in which objectSid values are stored.
std::string SidBytes(const sec::Sid& sid) {
  const auto bytes = sid.ToBytes();
  return std::string(bytes.begin(), bytes.end());
}

class Provisioner {
 public:
  // Captures the domain DN as text and the domain SID once; every later name and SID is derived
  // from these two.
  Provisioner(DirectoryStore& store, std::string* error)
      : store_(store), error_(error), domain_(store.domain_dn().ToString()),
        domain_sid_(store.Identity().sid) {}

  HRESULT Add(std::string relative, std::initializer_list<const char*> classes,
              std::vector<Attribute> attributes = {}) {
    // Failure is sticky: once one import fails, nothing more is imported and the same code is
    // returned.
    if (FAILED(status_)) return status_;
    Entry entry;
    // An empty relative name addresses the domain root itself. Otherwise the relative name is
    // followed by a comma and the domain DN.
    entry.dn = relative.empty() ? domain_ : relative + "," + domain_;
    // objectClass comes first, holding the classes in the order given.
    entry.attributes.push_back({"objectClass", {classes.begin(), classes.end()}, {}});
    for (Attribute& a : attributes) entry.attributes.push_back(std::move(a));
    // The caller's error pointer, which may be null, is passed through unchanged.
    status_ = store_.Import(entry, error_);
    return status_;
  }

  HRESULT Container(std::string relative, const char* description = nullptr) {
    // Every container is marked critical and is not restricted to the advanced view.
    std::vector<Attribute> attributes = {{"showInAdvancedViewOnly", {"FALSE"}, {}},
                                         {"isCriticalSystemObject", {"TRUE"}, {}}};
    if (description) attributes.push_back({"description", {description}, {}});
    return Add(std::move(relative), {"top", "container"}, std::move(attributes));
  }

  // The DN is CN=name under container, and the SID is the domain SID extended by rid; for example,
  // 500 gives the domain SID followed by 500.
  HRESULT Account(const std::string& container, const char* name, std::uint32_t rid,
                  std::int32_t control, const char* description) {
    return Add("CN=" + std::string(name) + "," + container,
               {"top", "person", "organizationalPerson", "user"},
               {{"description", {description}, {}},
                {"sAMAccountName", {name}, {}},
                {"userAccountControl", {std::to_string(control)}, {}},
                {"objectSid", {SidBytes(*domain_sid_.WithRid(rid))}, {}}});
  }

  HRESULT Group(const std::string& container, const char* name, const sec::Sid& sid,
                std::int32_t type, const char* description,
                std::vector<std::string> members = {}) {
    std::vector<Attribute> attributes = {{"description", {description}, {}},
                                         {"sAMAccountName", {name}, {}},
                                         {"groupType", {std::to_string(type)}, {}},
                                         {"objectSid", {SidBytes(sid)}, {}}};
    // Members are given relative to the domain and completed here. With no members, the attribute
    // is left out rather than stored empty.
    for (std::string& member : members) member += "," + domain_;
    if (!members.empty()) attributes.push_back({"member", std::move(members), {}});
    return Add("CN=" + std::string(name) + "," + container, {"top", "group"},
               std::move(attributes));
  }

  sec::Sid DomainRid(std::uint32_t rid) const { return *domain_sid_.WithRid(rid); }
  HRESULT status() const { return status_; }

 private:
  DirectoryStore& store_;
  std::string* error_;
  std::string domain_;
  sec::Sid domain_sid_;
  HRESULT status_ = S_OK;
};

}  // namespace

HRESULT ProvisionDomain(DirectoryStore& store, std::string_view controller_name,
                        std::string* error) {
  Provisioner p(store, error);
  // Given as a relative DN because Group completes member names with the domain.
  const std::string admin = "CN=Administrator,CN=Users";
  p.Container("CN=Users", "Default container for upgraded user accounts");
  p.Container("CN=Computers", "Default container for upgraded computer accounts");
  p.Add("OU=Domain Controllers", {"top", "organizationalUnit"},
        {{"description", {"Default container for domain controllers"}, {}}});
  p.Container("CN=System", "Builtin system settings");
  p.Container("CN=Policies,CN=System");
  p.Container("CN=ForeignSecurityPrincipals",
              "Default container for security identifiers (SIDs) associated with objects from "
              "external, trusted domains");
  // The built-in groups below take SIDs that extend this one by a single sub-authority, such as
  // 544 for Administrators.
  p.Add("CN=Builtin", {"top", "builtinDomain"},
        {{"objectSid", {SidBytes(sec::Sid(5, {32}))}, {}}});
  p.Add("CN=LostAndFound", {"top", "lostAndFound"},
        {{"description", {"Default container for orphaned objects"}, {}}});

  // Administrator gets kNormalAccount; Guest and krbtgt get kDisabledAccount.
  p.Account("CN=Users", "Administrator", 500, kNormalAccount,
            "Built-in account for administering the computer/domain");
  p.Account("CN=Users", "Guest", 501, kDisabledAccount,
            "Built-in account for guest access to the computer/domain");
  p.Account("CN=Users", "krbtgt", 502, kDisabledAccount, "Key Distribution Center Service Account");
  // Domain groups take fixed RIDs 512 to 520 under the domain SID, and Administrator is a member
  // of four of them.
  p.Group("CN=Users", "Domain Admins", p.DomainRid(512), kGlobalGroup,
          "Designated administrators of the domain", {admin});
  p.Group("CN=Users", "Domain Users", p.DomainRid(513), kGlobalGroup, "All domain users");
  p.Group("CN=Users", "Domain Guests", p.DomainRid(514), kGlobalGroup, "All domain guests");
  p.Group("CN=Users", "Domain Computers", p.DomainRid(515), kGlobalGroup,
          "All workstations and servers joined to the domain");
  p.Group("CN=Users", "Domain Controllers", p.DomainRid(516), kGlobalGroup,
          "All domain controllers in the domain");
  p.Group("CN=Users", "Cert Publishers", p.DomainRid(517), kDomainLocalGroup,
          "Members of this group are permitted to publish certificates to the directory");
  p.Group("CN=Users", "Schema Admins", p.DomainRid(518), kUniversalGroup,
          "Designated administrators of the schema", {admin});
  p.Group("CN=Users", "Enterprise Admins", p.DomainRid(519), kUniversalGroup,
          "Designated administrators of the enterprise", {admin});
  p.Group("CN=Users", "Group Policy Creator Owners", p.DomainRid(520), kGlobalGroup,
          "Members in this group can modify group policy for the domain", {admin});

  const std::string domain_admins = "CN=Domain Admins,CN=Users";
  const std::string enterprise_admins = "CN=Enterprise Admins,CN=Users";
  // Builtin groups can list Domain Admins and Enterprise Admins because both were imported just
  // above.
  p.Group("CN=Builtin", "Administrators", sec::Sid(5, {32, 544}), kBuiltinLocalGroup,
          "Administrators have complete and unrestricted access to the computer/domain",
          {admin, domain_admins, enterprise_admins});
  p.Group("CN=Builtin", "Users", sec::Sid(5, {32, 545}), kBuiltinLocalGroup,
          "Users are prevented from making accidental or intentional system-wide changes",
          {"CN=Domain Users,CN=Users"});
  p.Group("CN=Builtin", "Guests", sec::Sid(5, {32, 546}), kBuiltinLocalGroup,
          "Guests have the same access as members of the Users group by default",
          {"CN=Guest,CN=Users", "CN=Domain Guests,CN=Users"});
  p.Group("CN=Builtin", "Account Operators", sec::Sid(5, {32, 548}), kBuiltinLocalGroup,
          "Members can administer domain user and group accounts");
  p.Group("CN=Builtin", "Server Operators", sec::Sid(5, {32, 549}), kBuiltinLocalGroup,
          "Members can administer domain servers");
  p.Group("CN=Builtin", "Print Operators", sec::Sid(5, {32, 550}), kBuiltinLocalGroup,
          "Members can administer printers installed on domain controllers");
  p.Group("CN=Builtin", "Backup Operators", sec::Sid(5, {32, 551}), kBuiltinLocalGroup,
          "Backup Operators can override security restrictions for the sole purpose of backing "
          "up or restoring files");

  // For a controller named dc1 this gives CN=dc1 under the Domain Controllers OU, sAMAccountName
  // DC1$, a dNSHostName of dc1 followed by a dot and the store's DNS name, and RID 1000.
  // primaryGroupID 516 is the RID given to the Domain Controllers group above.
  const std::string dc = std::string(controller_name);
  p.Add("CN=" + dc + ",OU=Domain Controllers",
        {"top", "person", "organizationalPerson", "user", "computer"},
        {{"sAMAccountName", {ToUpper(dc) + "$"}, {}},
         {"userAccountControl", {std::to_string(kServerTrustAccount)}, {}},
         {"primaryGroupID", {"516"}, {}},
         {"dNSHostName", {ToLower(dc) + "." + store.dns_name()}, {}},
         {"objectSid", {SidBytes(p.DomainRid(1000))}, {}}});
  // Only the first failure's code is reported.
  return p.status();
}

}  // namespace plat::ads::store
