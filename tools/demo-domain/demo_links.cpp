// Where the demo GPOs are linked: each link option once at least, one GPO in three places,
// Block Policy Inheritance on one OU, an empty list, and a link whose GPO is gone.
#include <memory>
#include <vector>

#include "platform/ads/bind.h"
#include "platform/base/text.h"
#include "tools/demo-domain/demo_gpos.h"
#include "tools/demo-domain/demo_names.h"

namespace nimba::demo {
namespace {

namespace option {
constexpr char kNone = '0';
constexpr char kDisabled = '1';
constexpr char kNoOverride = '2';
constexpr char kBoth = '3';
}  // namespace option

struct DemoLink {
  plat::Guid gpo;
  char option;
  // As another tool writes the path, with lower-case attribute names.
  bool lower_case = false;
};

struct DemoContainer {
  const char* dn;  // relative to the domain; empty for the domain itself
  // In the order of the text: the last one is shown first. Empty writes the empty list " ".
  std::vector<DemoLink> links;
  bool block_inheritance = false;
};

const DemoContainer kContainers[] = {
    {"", {{kSecurityBaseline.id, option::kNoOverride}, {kDefaultDomainPolicy.id, option::kNone}}},
    {"OU=Domain Controllers", {{kDefaultControllersPolicy.id, option::kNone}}},
    {"OU=Headquarters", {{kHeadquartersUsers.id, option::kNone}}},
    {"OU=Sales,OU=Headquarters", {{kSalesBrowser.id, option::kNone}}},
    {"OU=Engineering,OU=Headquarters", {{kEngineeringWorkstations.id, option::kDisabled}}},
    // Its last link was taken away.
    {"OU=Finance,OU=Headquarters", {}},
    {"OU=Branch Offices", {{kBranchOffices.id, option::kNone}}, true},
    {"OU=Lyon,OU=Branch Offices", {{kDeletedPrinterGpo, option::kNone, true}}},
    {"OU=Osaka,OU=Branch Offices", {{kBranchOffices.id, option::kBoth}}},
    {"OU=Servers", {{kSecurityBaseline.id, option::kNone}}},
    {"OU=Workstations", {{kSecurityBaseline.id, option::kNone}}},
};

std::string LinkText(const std::vector<DemoLink>& links) {
  if (links.empty()) return " ";
  std::string text;
  for (const DemoLink& link : links) {
    const std::string policies = link.lower_case ? ",cn=policies,cn=system," : ",CN=Policies,CN=System,";
    text += std::string("[LDAP://") + (link.lower_case ? "cn=" : "CN=") + link.gpo.ToString() +
            policies + kDomainDn + ";" + link.option + "]";
  }
  return text;
}

}  // namespace

HRESULT LinkDemoGpos(std::string* error) {
  for (const DemoContainer& container : kContainers) {
    const std::string dn = DemoDirectory::FullDn(container.dn);
    std::shared_ptr<plat::ads::DirectoryObject> object;
    HRESULT hr = plat::ads::Bind(plat::Utf8ToUtf16(std::string("LDAP://") + kController + "/" + dn),
                                 &object);
    if (SUCCEEDED(hr))
      hr = object->Put(u"gPLink", plat::ads::Value(plat::Utf8ToUtf16(LinkText(container.links))));
    if (SUCCEEDED(hr) && container.block_inheritance)
      hr = object->Put(u"gPOptions", plat::ads::Value(std::int32_t{1}));
    if (SUCCEEDED(hr)) hr = object->SetInfo();
    if (FAILED(hr)) {
      *error = "cannot write the GPO links of " + dn + ": " + plat::StatusMessage(hr);
      return hr;
    }
  }
  return S_OK;
}

}  // namespace nimba::demo
