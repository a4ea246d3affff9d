/*
 * Holds the demo domain's contents as constant tables and turns each row into a directory object
 * through DemoDirectory::Add. The tables name containers relative to the domain, and Add appends
 * the domain part. Groups name their members by user account or group name, and MemberDn resolves
 * those names back to relative DNs from the same tables, so a misspelled member fails the import.
 * AddDemoAccounts adds the kinds in a fixed order and stops after the first failure, leaving that
 * failure's message in *error.
 */
#include "tools/demo-domain/demo_accounts.h"

#include <vector>

#include "platform/base/text.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {
namespace {

using plat::ads::Attribute;

// Written as the company attribute of every person account, but never of service accounts.
constexpr const char* kCompany = "Corp Example";

// userAccountControl and groupType as the directory numbers them.
constexpr int kNormalAccount = 0x200;
constexpr int kNormalAccountNoExpiry = 0x10200;
constexpr int kWorkstationTrust = 0x1000;
// The high bit makes these ints negative, so std::to_string stores groupType as a signed decimal
// string.
constexpr int kGlobalSecurityGroup = static_cast<int>(0x80000002);
constexpr int kDomainLocalSecurityGroup = static_cast<int>(0x80000004);

// Containers, relative to the domain.
constexpr const char* kUsers = "CN=Users";
constexpr const char* kComputers = "CN=Computers";
constexpr const char* kHeadquarters = "OU=Headquarters";
constexpr const char* kSales = "OU=Sales,OU=Headquarters";
constexpr const char* kEurope = "OU=Europe,OU=Sales,OU=Headquarters";
constexpr const char* kNorthAmerica = "OU=North America,OU=Sales,OU=Headquarters";
constexpr const char* kEngineering = "OU=Engineering,OU=Headquarters";
constexpr const char* kFinance = "OU=Finance,OU=Headquarters";
constexpr const char* kBranchOffices = "OU=Branch Offices";
constexpr const char* kLyon = "OU=Lyon,OU=Branch Offices";
constexpr const char* kOsaka = "OU=Osaka,OU=Branch Offices";
constexpr const char* kServers = "OU=Servers";
constexpr const char* kWorkstations = "OU=Workstations";

struct DemoOu {
  const char* dn;  // parents before children
  const char* description;
};

// AddDemoAccounts adds the rows in this order; Sales precedes Europe and North America, which sit
// inside it.
constexpr DemoOu kOus[] = {
    {kHeadquarters, "Head office, Paris"},
    {kSales, "Sales department"},
    {kEurope, "Sales team for Europe"},
    {kNorthAmerica, "Sales team for North America"},
    {kEngineering, "Product engineering"},
    {kFinance, "Finance and accounting"},
    {kBranchOffices, "Offices outside Paris; they keep their own desktop settings"},
    {kLyon, "Lyon office"},
    {kOsaka, "Osaka office"},
    {kServers, "Member servers"},
    {kWorkstations, "Desktops and laptops of the head office"},
};

struct DemoUser {
  const char* container;
  const char* given_name;  // empty for a service account
  const char* surname;     // for a service account: its name
  const char* account;
  const char* title;  // for a service account: its description
  const char* department;
  const char* office;
  // The two service accounts override this with kNormalAccountNoExpiry; every other row keeps the
  // default.
  int control = kNormalAccount;
};

// Rows with an empty given_name are service accounts: their CN is the surname column alone, and
// their title column becomes a description.
constexpr DemoUser kUsersTable[] = {
    {kSales, "Claire", "Dubois", "cdubois", "Sales Director", "Sales", "Paris"},
    {kSales, "Hugo", "Laurent", "hlaurent", "Account Manager", "Sales", "Paris"},
    {kEurope, "Anna", "Schmidt", "aschmidt", "Account Manager, Central Europe", "Sales", "Munich"},
    {kEurope, "Luca", "Bianchi", "lbianchi", "Account Manager, Southern Europe", "Sales", "Milan"},
    {kNorthAmerica, "James", "Carter", "jcarter", "Account Manager, North America", "Sales",
     "New York"},
    {kEngineering, "Priya", "Natarajan", "pnatarajan", "Engineering Manager", "Engineering",
     "Paris"},
    {kEngineering, "Tom", "Becker", "tbecker", "Build Engineer", "Engineering", "Paris"},
    {kEngineering, "Sofia", "Alvarez", "salvarez", "Software Engineer", "Engineering", "Paris"},
    {kFinance, "H\u00e9l\u00e8ne", "Martin", "hmartin", "Chief Financial Officer", "Finance",
     "Paris"},
    {kFinance, "Paul", "Girard", "pgirard", "Accountant", "Finance", "Paris"},
    {kLyon, "Julien", "Moreau", "jmoreau", "Branch Manager", "Branch Offices", "Lyon"},
    {kLyon, "Camille", "Petit", "cpetit", "Sales Assistant", "Sales", "Lyon"},
    {kOsaka, "Kenji", "Sato", "ksato", "Branch Manager", "Branch Offices", "Osaka"},
    {kOsaka, "Yui", "Tanaka", "ytanaka", "Support Engineer", "Branch Offices", "Osaka"},
    {kUsers, "Nadia", "Haddad", "nhaddad", "Helpdesk Technician", "IT", "Paris"},
    {kUsers, "", "Backup Service", "svc-backup", "Runs the nightly backups of FS01", "IT", "",
     kNormalAccountNoExpiry},
    {kUsers, "", "Lobby Kiosk", "kiosk-lobby", "Shared account of the reception kiosk", "", "",
     kNormalAccountNoExpiry},
};

struct DemoComputer {
  const char* container;
  const char* name;
  const char* description;
};

constexpr DemoComputer kComputersTable[] = {
    {kWorkstations, "PAR-WS-0101", "Reception desk"},
    {kWorkstations, "PAR-WS-0102", "Finance, second floor"},
    {kWorkstations, "PAR-LT-0214", "Laptop of Claire Dubois"},
    {kEngineering, "ENG-WS-0301", "Build workstation"},
    {kEngineering, "ENG-WS-0302", "Build workstation"},
    {kLyon, "LYO-WS-0401", "Lyon office"},
    {kOsaka, "OSA-WS-0501", "Osaka office"},
    {kOsaka, "OSA-KIOSK-01", "Visitor kiosk in the Osaka lobby"},
    {kServers, "FS01", "File server: home folders, shared data, software"},
    {kServers, "APP01", "Line-of-business applications"},
    {kServers, "PRN01", "Print server"},
    {kComputers, "PAR-WS-0199", "Joined last week, not yet moved to an OU"},
};

struct DemoGroup {
  const char* container;
  const char* name;
  int type;
  const char* description;
  // Resolved by MemberDn, which tries user accounts first and group names second.
  std::vector<const char*> members;  // users by account name, or groups by name
};

// Not constexpr, because members is a std::vector. VPN Users names two groups that appear above it
// in this table.
const DemoGroup kGroupsTable[] = {
    {kSales, kSalesFilterGroup, kGlobalSecurityGroup,
     "Everyone in sales, at the head office and in the branches",
     {"cdubois", "hlaurent", "aschmidt", "lbianchi", "jcarter", "cpetit"}},
    {kEngineering, "Engineers", kGlobalSecurityGroup, "Product engineering staff",
     {"pnatarajan", "tbecker", "salvarez"}},
    {kFinance, "Finance Team", kGlobalSecurityGroup, "Finance and accounting staff",
     {"hmartin", "pgirard"}},
    {kBranchOffices, "Branch Staff", kGlobalSecurityGroup, "Everyone working in a branch office",
     {"jmoreau", "cpetit", "ksato", "ytanaka"}},
    {kBranchOffices, "Branch Managers", kGlobalSecurityGroup, "Heads of the branch offices",
     {"jmoreau", "ksato"}},
    {kUsers, "Helpdesk", kGlobalSecurityGroup, "First-line IT support", {"nhaddad", "tbecker"}},
    {kUsers, "VPN Users", kDomainLocalSecurityGroup, "May connect through the company VPN",
     {kSalesFilterGroup, "Branch Managers", "hmartin"}},
};

// With a given name, the CN is the given name, a space and the surname, e.g. "Claire Dubois"; for
// a service account it is the surname column alone, e.g. "Backup Service".
std::string CnOf(const DemoUser& user) {
  return *user.given_name ? std::string(user.given_name) + " " + user.surname : user.surname;
}

// The relative name of a group or user by the name the tables use for it.
std::string MemberDn(std::string_view member) {
  // For "cdubois" this yields "CN=Claire Dubois,OU=Sales,OU=Headquarters"; an unknown name yields
  // an empty string, which AddGroup treats as an error.
  for (const DemoUser& user : kUsersTable)
    if (member == user.account) return "CN=" + CnOf(user) + "," + user.container;
  for (const DemoGroup& group : kGroupsTable)
    if (member == group.name) return "CN=" + std::string(group.name) + "," + group.container;
  return {};
}

// Builds an attribute with exactly one string value and leaves its third member empty.
Attribute Text(const char* name, std::string value) { return {name, {std::move(value)}, {}}; }

// The object is named by its CN, not its account, so "cdubois" is stored as CN=Claire Dubois
// inside OU=Sales,OU=Headquarters.
HRESULT AddUser(DemoDirectory& directory, const DemoUser& user, std::string* error) {
  const std::string cn = CnOf(user);
  std::vector<Attribute> attributes = {
      Text("sAMAccountName", user.account),
      Text("userPrincipalName", std::string(user.account) + "@" + kDomain),
      Text("displayName", cn),
      Text("userAccountControl", std::to_string(user.control)),
  };
  // Only people get name, title, company and mail attributes; a service account's title column
  // goes into description instead.
  if (*user.given_name) {
    attributes.push_back(Text("givenName", user.given_name));
    attributes.push_back(Text("sn", user.surname));
    attributes.push_back(Text("title", user.title));
    attributes.push_back(Text("company", kCompany));
    attributes.push_back(Text("mail", std::string(user.account) + "@" + kDomain));
  } else {
    attributes.push_back(Text("description", user.title));
  }
  // Empty department or office columns are left out rather than written as empty values, so
  // kiosk-lobby has neither attribute.
  if (*user.department) attributes.push_back(Text("department", user.department));
  if (*user.office) attributes.push_back(Text("physicalDeliveryOfficeName", user.office));
  return directory.Add("CN=" + cn + "," + user.container,
                       {"top", "person", "organizationalPerson", "user"}, std::move(attributes),
                       error);
}

// For FS01 this gives sAMAccountName "FS01$" and a dNSHostName of "fs01" followed by a dot and
// kDomain.
HRESULT AddComputer(DemoDirectory& directory, const DemoComputer& computer, std::string* error) {
  return directory.Add("CN=" + std::string(computer.name) + "," + computer.container,
                       {"top", "person", "organizationalPerson", "user", "computer"},
                       {Text("sAMAccountName", std::string(computer.name) + "$"),
                        Text("userAccountControl", std::to_string(kWorkstationTrust)),
                        Text("dNSHostName", plat::ToLower(computer.name) + "." + kDomain),
                        Text("description", computer.description)},
                       error);
}

HRESULT AddGroup(DemoDirectory& directory, const DemoGroup& group, std::string* error) {
  Attribute members{"member", {}, {}};
  for (const char* member : group.members) {
    // The relative DN comes from the tables; FullDn then adds the domain part, because member
    // values hold full names.
    const std::string dn = MemberDn(member);
    // Any unresolved member aborts this group before Add is called, naming the bad member in
    // *error.
    if (dn.empty()) {
      *error = "the group " + std::string(group.name) + " names an unknown member " + member;
      return E_UNEXPECTED;
    }
    members.values.push_back(DemoDirectory::FullDn(dn));
  }
  return directory.Add("CN=" + std::string(group.name) + "," + group.container, {"top", "group"},
                       {Text("sAMAccountName", group.name),
                        Text("groupType", std::to_string(group.type)),
                        Text("description", group.description), std::move(members)},
                       error);
}

}  // namespace

// Taken from the table sizes, so the counts follow any row that is added or removed.
DemoCounts DemoAccountCounts() {
  return {std::size(kOus), std::size(kUsersTable), std::size(kGroupsTable),
          std::size(kComputersTable)};
}

HRESULT AddDemoAccounts(DemoDirectory& directory, std::string* error) {
  HRESULT hr = S_OK;
  // Each loop skips its Add once hr has failed, so later rows are never attempted and *error keeps
  // the first failure's message.
  for (const DemoOu& ou : kOus) {
    if (SUCCEEDED(hr))
      hr = directory.Add(ou.dn, {"top", "organizationalUnit"},
                         {Text("description", ou.description)}, error);
  }
  // Users and computers go in after every OU, since their containers are OUs from kOus or the
  // CN=Users and CN=Computers containers.
  for (const DemoUser& user : kUsersTable)
    if (SUCCEEDED(hr)) hr = AddUser(directory, user, error);
  for (const DemoComputer& computer : kComputersTable)
    if (SUCCEEDED(hr)) hr = AddComputer(directory, computer, error);
  // Groups last: their members, groups included, exist by then.
  for (const DemoGroup& group : kGroupsTable)
    if (SUCCEEDED(hr)) hr = AddGroup(directory, group, error);
  return hr;
}

}  // namespace nimba::demo
