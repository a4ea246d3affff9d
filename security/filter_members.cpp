/*
 * Builds the account lists that the security-filter views work with, and writes the filter of one
 * account. ReadFilterCandidates collects accounts from a linked container. ReadCurrentFilters and
 * ReadGpoFilter read the GPO's DACL through ReadGpoDacl and let CurrentFiltersFromDacl decide who
 * is filtered and whether plainly or as delegated. FilterChanges compares two lists by name.
 * ApplyFilterChange carries out each change as RemoveFilter followed by either AddFilter or
 * GrantEdit and GrantFolderEdit. SetAccountFilter resolves one account, reads its state the same
 * way and writes only when the wanted state differs.
 */
#include "security/filter_members.h"

#include <algorithm>
#include <memory>

#include "directory/ads_access.h"
#include "platform/ads/object_security.h"
#include "platform/base/text.h"
#include "platform/security/well_known.h"
#include "security/account_lookup.h"
#include "security/gpo_filter.h"

namespace sec = plat::sec;

namespace {

// Shown name of the entry that heads every candidate list; it is not looked up but paired directly
// with the well-known SID.
constexpr const char* kAuthenticatedUsers = "Authenticated Users";

// Puts the caller's context before the system text for hr, giving "<what>: <message>".
plat::Status Failure(HRESULT hr, const std::string& what) {
  return plat::Fail(hr, what + ": " + plat::StatusMessage(hr));
}

// Case-insensitive test over the multi-valued objectClass; a failed read, or values that are not
// strings, count as not having the class.
bool HasClass(plat::ads::DirectoryObject& object, std::u16string_view name) {
  std::vector<plat::ads::Value> classes;
  if (FAILED(object.GetEx(u"objectClass", &classes))) return false;
  return std::any_of(classes.begin(), classes.end(), [&](const plat::ads::Value& v) {
    return v.String() && plat::EqualsNoCase(*v.String(), name);
  });
}

// The users, groups and computers directly in a container, appended to `members`.
plat::Status AppendAccountsOf(const std::string& container_path, std::vector<FilterMember>* members) {
  AdsObject container;
  HRESULT hr = AdsBind(container_path, &container);
  if (FAILED(hr)) return Failure(hr, "Cannot read " + container_path);
  std::unique_ptr<plat::ads::ChildEnumerator> children;
  // Enumeration is limited to three classes, but each child is still classified by HasClass below.
  hr = container->Enumerate(&children, {u"user", u"group", u"computer"});
  if (FAILED(hr)) return Failure(hr, "Cannot list the accounts in " + container_path);
  std::shared_ptr<plat::ads::DirectoryObject> child;
  // Each child arrives with S_OK; any other success code ends the loop normally, while a failing
  // code is reported after the loop.
  while ((hr = children->Next(&child)) == S_OK) {
    FilterMember member;
    // Computer is tested before user because in the directory schema the computer class derives
    // from user, so a computer's objectClass lists both; in the other order every computer would
    // become a user.
    if (HasClass(*child, u"computer"))
      member.state = filter_state::kComputer;
    else if (HasClass(*child, u"user"))
      member.state = filter_state::kUser;
    else if (HasClass(*child, u"group"))
      member.state = filter_state::kGroup;
    else
      continue;
    // A child without a string sAMAccountName, without a binary objectSid, or with a SID that does
    // not parse is skipped without failing the list.
    plat::ads::Value name, sid;
    if (FAILED(child->Get(u"sAMAccountName", &name)) || !name.String() || FAILED(child->Get(u"objectSid", &sid)) ||
        !sid.Octets())
      continue;
    const auto parsed = sec::Sid::FromBytes(*sid.Octets());
    if (!parsed) continue;
    member.name = plat::Utf16ToUtf8(*name.String());
    member.sid = *parsed;
    members->push_back(std::move(member));
  }
  if (FAILED(hr)) return Failure(hr, "Cannot list the accounts in " + container_path);
  return plat::Ok();
}

plat::Expected<sec::Acl> ReadGpoDacl(std::string_view gpo_path) {
  AdsObject gpo;
  HRESULT hr = AdsBind(gpo_path, &gpo);
  sec::SecurityDescriptor sd;
  if (SUCCEEDED(hr)) hr = plat::ads::GetObjectSecurity(*gpo, sec::security_info::kDacl, &sd);
  if (FAILED(hr)) return Failure(hr, "Cannot read the security of the GPO " + std::string(gpo_path));
  return sd.dacl.value_or(sec::Acl{});
}

}  // namespace

plat::Expected<std::vector<FilterMember>> ReadFilterCandidates(std::string_view container_path) {
  // Authenticated Users is placed first before anything is bound, so it leads the list whatever
  // the container holds.
  std::vector<FilterMember> members{{kAuthenticatedUsers, filter_state::kGroup, sec::sids::kAuthenticatedUsers}};
  AdsObject container;
  const HRESULT hr = AdsBind(container_path, &container);
  if (FAILED(hr)) return Failure(hr, "Cannot read " + std::string(container_path));
  // An OU yields its own direct children; any other class is read through its Users and Computers
  // containers instead.
  if (plat::EqualsNoCase(AdsClassOf(container), "organizationalUnit")) {
    if (plat::Status s = AppendAccountsOf(std::string(container_path), &members); !s.ok()) return s;
    return members;
  }
  const std::string dn = container->dn().ToString();
  const std::string server = container->server().empty() ? "" : container->server() + "/";
  // Users are read before Computers; the first container that fails ends the read, and the partial
  // list is returned to no one.
  for (const char* rdn : {"CN=Users,", "CN=Computers,"})
    if (plat::Status s = AppendAccountsOf("LDAP://" + server + rdn + dn, &members); !s.ok()) return s;
  return members;
}

plat::Expected<std::vector<FilterMember>> ReadCurrentFilters(std::string_view gpo_path,
                                                             const std::vector<FilterMember>& candidates) {
  // The DACL is read afresh on each call, so the result reflects the GPO as it stands now and not
  // an earlier read.
  const auto dacl = ReadGpoDacl(gpo_path);
  if (!dacl) return dacl.status();
  return CurrentFiltersFromDacl(*dacl, candidates);
}

// Every kind other than user and computer is shown as a group.
int PlainStateOf(sec::SidKind kind) {
  switch (kind) {
    case sec::SidKind::kUser: return filter_state::kUser;
    case sec::SidKind::kComputer: return filter_state::kComputer;
    default: return filter_state::kGroup;
  }
}

// kNone and any other unknown value yield "none".
std::string_view FilterStateName(int state) {
  switch (state) {
    case filter_state::kUser: return "user";
    case filter_state::kGroup: return "group";
    case filter_state::kComputer: return "computer";
    case filter_state::kDelegatedUser: return "delegated user";
    case filter_state::kDelegatedGroup: return "delegated group";
    default: return "none";
  }
}

plat::Expected<std::vector<FilterMember>> ReadGpoFilter(std::string_view gpo_path, std::string_view controller) {
  const auto dacl = ReadGpoDacl(gpo_path);
  if (!dacl) return dacl.status();
  std::vector<FilterMember> candidates;
  for (const sec::Ace& ace : dacl->aces) {
    // Only ACEs that count as filter or edit ACEs are considered, and each SID is taken once, at
    // its first such ACE.
    if (!IsApplyAllowedAce(ace) && !IsEditAce(ace)) continue;
    if (std::any_of(candidates.begin(), candidates.end(), [&](const FilterMember& m) { return m.sid == ace.sid; }))
      continue;
    const auto account = LookupAccountSid(controller, ace.sid);
    // A SID the controller cannot resolve is listed under its string form as a group, so it still
    // appears in the filter.
    candidates.push_back(account ? FilterMember{account->name, PlainStateOf(account->kind), ace.sid}
                                 : FilterMember{ace.sid.ToString(), filter_state::kGroup, ace.sid});
  }
  // Because the candidates come from this same DACL, every counted ACE finds its member;
  // CurrentFiltersFromDacl then chooses between a plain and a delegated state.
  return CurrentFiltersFromDacl(*dacl, candidates);
}

std::vector<FilterChange> FilterChanges(const std::vector<FilterMember>& before, const std::vector<FilterMember>& after) {
  // A working copy of before: each matched row is erased, so whatever is left afterwards is what
  // after no longer has. A name repeated in after matches only one row of before.
  std::vector<FilterMember> left = before;
  std::vector<FilterChange> changes;
  for (const FilterMember& row : after) {
    const auto it = std::find_if(left.begin(), left.end(), [&](const FilterMember& m) { return m.name == row.name; });
    const int from = it == left.end() ? filter_state::kNone : it->state;
    // For example, a row that goes from kDelegatedUser to kUser yields the change {name,
    // kDelegatedUser, kUser}, and an unchanged row yields nothing.
    if (from != row.state) changes.push_back({row.name, from, row.state});
    if (it != left.end()) left.erase(it);
  }
  for (const FilterMember& gone : left) changes.push_back({gone.name, gone.state, filter_state::kNone});
  return changes;
}

plat::Status ApplyFilterChange(std::string_view gpo_path, std::string_view controller, const FilterChange& change) {
  // Removal always comes first, so going from delegated to plain drops the edit rights before the
  // filter ACEs are added; a target of kNone stops here.
  if (plat::Status s = RemoveFilter(gpo_path, controller, change.name); !s.ok()) return s;
  if (change.to == filter_state::kNone) return plat::Ok();
  if (!filter_state::IsDelegated(change.to)) return AddFilter(gpo_path, controller, change.name);
  // The folder is delegated only after the object grant has succeeded; if the folder step fails,
  // the object's edit ACE stays written.
  if (plat::Status s = GrantEdit(gpo_path, controller, change.name); !s.ok()) return s;
  return GrantFolderEdit(gpo_path, controller, change.name);
}

plat::Expected<FilterChange> SetAccountFilter(std::string_view gpo_path, std::string_view controller,
                                              std::string_view account, FilterRequest request) {
  const auto resolved = ResolveAccount(controller, account);
  if (!resolved) return resolved.status();
  const int plain = PlainStateOf(resolved->kind);
  int wanted = plain;
  if (request == FilterRequest::kRemove) wanted = filter_state::kNone;
  if (request == FilterRequest::kDelegate) {
    // ToggleDelegation leaves a computer's state unchanged, and that equality is what marks the
    // request as impossible.
    wanted = filter_state::ToggleDelegation(plain);
    if (wanted == plain)
      return plat::Fail(E_INVALIDARG, "\"" + std::string(account) + "\" is a computer: only users and groups can edit a GPO.");
  }
  const auto dacl = ReadGpoDacl(gpo_path);
  if (!dacl) return dacl.status();
  const std::vector<FilterMember> current =
      CurrentFiltersFromDacl(*dacl, {FilterMember{std::string(account), plain, resolved->sid}});
  FilterChange change{std::string(account), current.empty() ? filter_state::kNone : current.front().state, wanted};
  // When from equals to, the change is returned without any write.
  if (change.from == change.to) return change;
  if (plat::Status s = ApplyFilterChange(gpo_path, controller, change); !s.ok()) return s;
  return change;
}
