/*
 * Builds the process-wide built-in schema from two constant tables and answers name lookups on it.
 * MakeBuiltIn feeds every attribute row and then every class row through AddAttribute and
 * AddClass, and Schema::BuiltIn keeps the result in a function-local static built on first use. An
 * attribute's syntax decides how its values are normalised and compared. A class carries a
 * superclass name, an RDN attribute, a category name, a default descriptor and a principal flag.
 * Superclasses are linked by name and resolved only when ClassChain walks them, so table order
 * does not matter.
 */
#include "platform/ads/store/schema.h"

namespace plat::ads::store {
namespace {

// Owner and group are added when a descriptor is made for a new object.
constexpr const char* kContainerSddl =
    "D:(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;DA)(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;SY)"
    "(A;;RPLCLORC;;;AU)";
// Used only by organizationalUnit.
constexpr const char* kOuSddl =
    "D:(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;DA)(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;SY)"
    "(A;;RPLCLORC;;;AU)(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;CO)(A;;RPLCLORC;;;ED)";
// Used by domain and domainDNS.
constexpr const char* kDomainSddl =
    "D:(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;DA)(A;;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;SY)"
    "(A;;RPLCLORC;;;AU)(A;CI;RPWPCRCCDCLCLOLORCWOWDSDDTSW;;;EA)"
    "(A;CI;RPWPCRCCDCLCLORCWOWDSDDTSW;;;BA)";
// Used only by groupPolicyContainer.
constexpr const char* kPolicySddl =
    "D:P(A;CI;RPWPCCDCLCLOLORCWOWDSDDTSW;;;DA)(A;CI;RPWPCCDCLCLOLORCWOWDSDDTSW;;;EA)"
    "(A;CI;RPWPCCDCLCLOLORCWOWDSDDTSW;;;CO)(A;CI;RPWPCCDCLCLORCWOWDSDDTSW;;;SY)"
    "(A;CI;RPLCLORC;;;AU)(OA;CI;CR;edacfd8f-ffb3-11d1-b41d-00a0c968f939;;AU)"
    "(A;CI;LCRPLORC;;;ED)";
// Shared by person, organizationalPerson, user, computer, group and contact, so a change here
// applies to all six.
constexpr const char* kAccountSddl =
    "D:(A;;RPWPCRCCDCLCLORCWOWDSDDTSW;;;DA)(A;;RPWPCRCCDCLCLORCWOWDSDDTSW;;;SY)"
    "(A;;RPWPCRCCDCLCLORCWOWDSDDTSW;;;AO)(A;;RPLCLORC;;;PS)(A;;RC;;;AU)";

// category is the last RDN value of the DN that AssertionKey builds for objectCategory short
// names; an empty category, as on top, makes such a filter undefined. principal is set only on
// user, computer and group.
struct ClassRow {
  const char* name;
  const char* superclass;
  const char* rdn;
  const char* category;
  const char* sddl;
  bool principal;
};

// Several classes share a category, so objectCategory=user and objectCategory=contact resolve to
// the same Person key. A subclass may come before its superclass, as domainPolicy does before leaf
// and samServer before securityObject, because links are made by name.
constexpr ClassRow kClasses[] = {
    {"top", "", "cn", "", kContainerSddl, false},
    {"domain", "top", "dc", "Domain", kDomainSddl, false},
    {"domainDNS", "domain", "dc", "Domain-DNS", kDomainSddl, false},
    {"organizationalUnit", "top", "ou", "Organizational-Unit", kOuSddl, false},
    {"container", "top", "cn", "Container", kContainerSddl, false},
    {"groupPolicyContainer", "container", "cn", "Group-Policy-Container", kPolicySddl, false},
    {"builtinDomain", "top", "cn", "Builtin-Domain", kContainerSddl, false},
    {"person", "top", "cn", "Person", kAccountSddl, false},
    {"organizationalPerson", "person", "cn", "Person", kAccountSddl, false},
    {"user", "organizationalPerson", "cn", "Person", kAccountSddl, true},
    {"computer", "user", "cn", "Computer", kAccountSddl, true},
    {"group", "top", "cn", "Group", kAccountSddl, true},
    {"foreignSecurityPrincipal", "top", "cn", "Foreign-Security-Principal", kContainerSddl,
     false},
    {"classStore", "top", "cn", "Class-Store", kContainerSddl, false},
    {"packageRegistration", "top", "cn", "Package-Registration", kContainerSddl, false},
    {"lostAndFound", "top", "cn", "Lost-And-Found", kContainerSddl, false},
    {"infrastructureUpdate", "top", "cn", "Infrastructure-Update", kContainerSddl, false},
    {"domainPolicy", "leaf", "cn", "Domain-Policy", kContainerSddl, false},
    {"leaf", "top", "cn", "Leaf", kContainerSddl, false},
    {"rIDManager", "top", "cn", "RID-Manager", kContainerSddl, false},
    {"samServer", "securityObject", "cn", "Sam-Server", kContainerSddl, false},
    {"securityObject", "top", "cn", "Security-Object", kContainerSddl, false},
    {"trustedDomain", "leaf", "cn", "Trusted-Domain", kContainerSddl, false},
    {"contact", "organizationalPerson", "cn", "Person", kAccountSddl, false},
    {"msDS-QuotaContainer", "top", "cn", "ms-DS-Quota-Container", kContainerSddl, false},
};

// single marks a single-valued attribute. system is set on six rows only: objectGUID, objectSid,
// whenCreated, whenChanged, uSNCreated and uSNChanged.
struct AttributeRow {
  const char* name;
  Syntax syntax;
  bool single;
  bool system;
};

using S = Syntax;
// The syntax chosen here fixes how values match. kInteger values wrap to signed 32 bits, so
// groupType 2147483650 equals -2147483646, while kLargeInteger keeps 64 bits. kDn values compare
// by their parsed key, and kSecurityDescriptor values never match. Syntaxes without a rule of
// their own, such as kOid for objectClass and kDnWithBinary, compare without regard to case.
constexpr AttributeRow kAttributes[] = {
    // Naming and identity, maintained by the directory.
    {"objectClass", S::kOid, false, false},
    {"cn", S::kUnicodeString, true, false},
    {"ou", S::kUnicodeString, false, false},
    {"dc", S::kUnicodeString, true, false},
    {"name", S::kUnicodeString, true, false},
    {"distinguishedName", S::kDn, true, false},
    {"objectGUID", S::kOctetString, true, true},
    {"objectSid", S::kSid, true, true},
    {"objectCategory", S::kDn, true, false},
    {"instanceType", S::kInteger, true, false},
    {"whenCreated", S::kTime, true, true},
    {"whenChanged", S::kTime, true, true},
    {"uSNCreated", S::kLargeInteger, true, true},
    {"uSNChanged", S::kLargeInteger, true, true},
    {"nTSecurityDescriptor", S::kSecurityDescriptor, true, false},
    {"dSCorePropagationData", S::kTime, false, false},
    {"systemFlags", S::kInteger, true, false},
    {"showInAdvancedViewOnly", S::kBoolean, true, false},
    {"isCriticalSystemObject", S::kBoolean, true, false},
    {"description", S::kUnicodeString, false, false},
    {"displayName", S::kUnicodeString, true, false},
    {"adminDescription", S::kUnicodeString, true, false},
    {"info", S::kUnicodeString, true, false},
    {"managedBy", S::kDn, true, false},
    {"wellKnownObjects", S::kDnWithBinary, false, false},
    {"otherWellKnownObjects", S::kDnWithBinary, false, false},
    {"objectVersion", S::kInteger, true, false},
    {"url", S::kUnicodeString, false, false},
    {"wWWHomePage", S::kUnicodeString, true, false},
    // Group Policy.
    {"gPLink", S::kUnicodeString, true, false},
    {"gPOptions", S::kInteger, true, false},
    {"gPCFileSysPath", S::kUnicodeString, true, false},
    {"versionNumber", S::kInteger, true, false},
    {"flags", S::kInteger, true, false},
    {"gPCFunctionalityVersion", S::kInteger, true, false},
    {"gPCMachineExtensionNames", S::kUnicodeString, true, false},
    {"gPCUserExtensionNames", S::kUnicodeString, true, false},
    {"gPCWQLFilter", S::kUnicodeString, true, false},
    // Software installation (class stores).
    {"packageName", S::kUnicodeString, true, false},
    {"msiFileList", S::kUnicodeString, false, false},
    {"msiScriptPath", S::kUnicodeString, true, false},
    {"msiScriptName", S::kUnicodeString, true, false},
    {"msiScriptSize", S::kInteger, true, false},
    {"productCode", S::kOctetString, true, false},
    {"upgradeProductCode", S::kOctetString, false, false},
    {"packageType", S::kInteger, true, false},
    {"packageFlags", S::kInteger, true, false},
    {"versionNumberHi", S::kInteger, true, false},
    {"versionNumberLo", S::kInteger, true, false},
    {"revision", S::kInteger, true, false},
    {"lastUpdateSequence", S::kUnicodeString, true, false},
    {"localeID", S::kInteger, false, false},
    {"machineArchitecture", S::kInteger, false, false},
    {"installUiLevel", S::kInteger, true, false},
    {"categories", S::kUnicodeString, false, false},
    {"canUpgradeScript", S::kUnicodeString, false, false},
    {"fileExtPriority", S::kUnicodeString, false, false},
    {"extensionName", S::kUnicodeString, false, false},
    {"appSchemaVersion", S::kInteger, true, false},
    // Accounts.
    {"sAMAccountName", S::kUnicodeString, true, false},
    {"sAMAccountType", S::kInteger, true, false},
    {"userAccountControl", S::kInteger, true, false},
    {"groupType", S::kInteger, true, false},
    {"member", S::kDn, false, false},
    {"memberOf", S::kDn, false, false},
    {"primaryGroupID", S::kInteger, true, false},
    {"userPrincipalName", S::kUnicodeString, true, false},
    {"servicePrincipalName", S::kUnicodeString, false, false},
    {"givenName", S::kUnicodeString, true, false},
    {"sn", S::kUnicodeString, true, false},
    {"initials", S::kUnicodeString, true, false},
    {"mail", S::kUnicodeString, true, false},
    {"title", S::kUnicodeString, true, false},
    {"department", S::kUnicodeString, true, false},
    {"company", S::kUnicodeString, true, false},
    {"telephoneNumber", S::kUnicodeString, true, false},
    {"physicalDeliveryOfficeName", S::kUnicodeString, true, false},
    {"homeDirectory", S::kUnicodeString, true, false},
    {"homeDrive", S::kUnicodeString, true, false},
    {"scriptPath", S::kUnicodeString, true, false},
    {"profilePath", S::kUnicodeString, true, false},
    {"dNSHostName", S::kUnicodeString, true, false},
    {"operatingSystem", S::kUnicodeString, true, false},
    {"operatingSystemVersion", S::kUnicodeString, true, false},
    {"pwdLastSet", S::kLargeInteger, true, false},
    {"accountExpires", S::kLargeInteger, true, false},
    {"lastLogon", S::kLargeInteger, true, false},
    {"lastLogonTimestamp", S::kLargeInteger, true, false},
    {"badPasswordTime", S::kLargeInteger, true, false},
    {"lastLogoff", S::kLargeInteger, true, false},
    {"badPwdCount", S::kInteger, true, false},
    {"logonCount", S::kInteger, true, false},
    {"codePage", S::kInteger, true, false},
    {"countryCode", S::kInteger, true, false},
    {"adminCount", S::kInteger, true, false},
    // Domain.
    {"creationTime", S::kLargeInteger, true, false},
    {"forceLogoff", S::kLargeInteger, true, false},
    {"lockoutDuration", S::kLargeInteger, true, false},
    {"lockOutObservationWindow", S::kLargeInteger, true, false},
    {"lockoutThreshold", S::kInteger, true, false},
    {"maxPwdAge", S::kLargeInteger, true, false},
    {"minPwdAge", S::kLargeInteger, true, false},
    {"minPwdLength", S::kInteger, true, false},
    {"modifiedCount", S::kLargeInteger, true, false},
    {"pwdHistoryLength", S::kInteger, true, false},
    {"pwdProperties", S::kInteger, true, false},
    {"nextRid", S::kInteger, true, false},
    {"nTMixedDomain", S::kInteger, true, false},
    {"msDS-Behavior-Version", S::kInteger, true, false},
    {"ms-DS-MachineAccountQuota", S::kInteger, true, false},
    {"fSMORoleOwner", S::kDn, true, false},
    {"rIDManagerReference", S::kDn, true, false},
    {"subRefs", S::kDn, false, false},
    {"masteredBy", S::kDn, false, false},
    // The root entry.
    {"defaultNamingContext", S::kDn, true, false},
    {"rootDomainNamingContext", S::kDn, true, false},
    {"configurationNamingContext", S::kDn, true, false},
    {"schemaNamingContext", S::kDn, true, false},
    {"namingContexts", S::kDn, false, false},
    {"dnsHostName", S::kUnicodeString, true, false},
    {"serverName", S::kDn, true, false},
    {"ldapServiceName", S::kUnicodeString, true, false},
    {"supportedLDAPVersion", S::kInteger, false, false},
    {"highestCommittedUSN", S::kLargeInteger, true, false},
    {"currentTime", S::kTime, true, false},
    {"isSynchronized", S::kBoolean, true, false},
    {"domainFunctionality", S::kInteger, true, false},
    {"forestFunctionality", S::kInteger, true, false},
    {"domainControllerFunctionality", S::kInteger, true, false},
};

// Attributes go in before classes. Because both adders replace, a repeated name would keep its
// last row.
Schema MakeBuiltIn() {
  Schema schema;
  for (const AttributeRow& row : kAttributes)
    schema.AddAttribute({row.name, row.syntax, row.single, row.system});
  for (const ClassRow& row : kClasses)
    schema.AddClass({row.name, row.superclass, row.rdn, row.category, row.sddl, row.principal});
  return schema;
}

}  // namespace

// Built once, on the first call. C++ initialises a function-local static only once, even when
// several threads make that first call together, and every caller shares the same object.
const Schema& Schema::BuiltIn() {
  static const Schema schema = MakeBuiltIn();
  return schema;
}

// nullptr when the name is absent; otherwise a pointer to the entry held in the schema's map.
const AttributeInfo* Schema::FindAttribute(std::string_view name) const {
  const auto it = attributes_.find(name);
  return it == attributes_.end() ? nullptr : &it->second;
}

const ClassDef* Schema::FindClass(std::string_view name) const {
  const auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : &it->second;
}

// Walks superclass names upward and inserts each at the front, so the chain runs from the root
// down to the class: computer gives top, person, organizationalPerson, user, computer. An unknown
// name gives an empty chain, and an unknown superclass ends the chain early without error.
std::vector<std::string> Schema::ClassChain(std::string_view name) const {
  std::vector<std::string> chain;
  const ClassDef* def = FindClass(name);
  // The cap of 32 entries stops a superclass loop from running forever.
  while (def && chain.size() < 32) {
    chain.insert(chain.begin(), def->name);
    if (def->superclass.empty()) break;
    def = FindClass(def->superclass);
  }
  return chain;
}

// The key is copied first because the attribute itself is then moved into the map. An existing
// entry with that name is replaced.
void Schema::AddAttribute(AttributeInfo attribute) {
  const std::string key = attribute.name;
  attributes_.insert_or_assign(key, std::move(attribute));
}

// As with attributes, the name is copied before the move, and a class with the same name replaces
// the earlier one.
void Schema::AddClass(ClassDef def) {
  const std::string key = def.name;
  classes_.insert_or_assign(key, std::move(def));
}

}  // namespace plat::ads::store
