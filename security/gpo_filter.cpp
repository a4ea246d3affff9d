/*
 * Writes one account's rights on a GPO, both in the directory object's DACL and in the ACLs of its
 * folder reached through the controller. Each operation builds a GpoOperation, which binds the
 * object, keeps its display name for messages, resolves the account and phrases every failure as
 * "Cannot <action> the GPO ...". DACL changes are read-modify-write: the whole DACL is read,
 * changed in memory and written back with SetObjectSecurity. Folder work through
 * CnbaDelegateControl follows the object write, so a failure there leaves the object change in
 * place.
 */
#include "security/gpo_filter.h"

#include <algorithm>
#include <string>

#include "directory/ads_access.h"
#include "directory/gpo_store.h"
#include "platform/ads/object_security.h"
#include "platform/files/file_ops.h"
#include "platform/files/path.h"
#include "security/account_lookup.h"
#include "security/delegate_control.h"
#include "security/filter_rules.h"

namespace sec = plat::sec;
namespace si = sec::security_info;

namespace {

// One GPO-level operation: the GPO object bound, its name for messages, the account resolved.
class GpoOperation {
 public:
  // `action` completes "Cannot <action> the GPO ...", e.g. "filter" or "give edit rights on".
  GpoOperation(std::string_view gpo_path, std::string_view controller, std::string_view account, std::string action)
      : gpo_path_(gpo_path), controller_(controller), account_name_(account), action_(std::move(action)) {}

  // For example "Cannot filter the GPO "Name" for "acct": <why>", with the path used instead of
  // the name when displayName was not read.
  plat::Status Fail(HRESULT hr, const std::string& why) const {
    return plat::Fail(hr, "Cannot " + action_ + " the GPO " + GpoName() + " for \"" + account_name_ + "\": " + why);
  }
  plat::Status Fail(const plat::Status& cause, const std::string& why) const {
    // Keeps the cause's code and appends its message after why.
    return Fail(cause.code(), why + ": " + cause.Message());
  }

  plat::Status Bind() {
    const HRESULT hr = AdsBind(gpo_path_, &gpo_);
    if (FAILED(hr)) return Fail(hr, "it cannot be reached: " + plat::StatusMessage(hr));
    // A failed displayName read is ignored; GpoName then falls back to the path.
    AdsGetString(gpo_, "displayName", &display_name_);
    return plat::Ok();
  }
  plat::Status Resolve() {
    auto account = ResolveAccount(controller_, account_name_);
    if (!account) return Fail(account.code(), account.Message());
    sid_ = account->sid;
    return plat::Ok();
  }

  plat::Expected<sec::SecurityDescriptor> ReadDacl() const {
    sec::SecurityDescriptor sd;
    const HRESULT hr = plat::ads::GetObjectSecurity(*gpo_, si::kDacl, &sd);
    if (FAILED(hr)) return Fail(hr, "its security cannot be read: " + plat::StatusMessage(hr));
    // A missing DACL is replaced by an empty one, so callers can dereference sd.dacl without a
    // check.
    if (!sd.dacl) sd.dacl.emplace();
    return sd;
  }
  plat::Status WriteDacl(const sec::SecurityDescriptor& sd) const {
    const HRESULT hr = plat::ads::SetObjectSecurity(*gpo_, si::kDacl, sd);
    if (FAILED(hr)) return Fail(hr, "its security cannot be changed: " + plat::StatusMessage(hr));
    return plat::Ok();
  }

  // The GPO's folder through the controller.
  plat::Expected<std::string> Folder() const {
    std::string folder = GPOFolderThroughController(gpo_path_, controller_);
    // An empty folder string is taken as failure.
    if (folder.empty()) return Fail(E_ADS_PROPERTY_INVALID, "its folder (gPCFileSysPath) cannot be read");
    return folder;
  }

  const sec::Sid& sid() const { return sid_; }
  std::string_view controller() const { return controller_; }

 private:
  std::string GpoName() const {
    return display_name_.empty() ? gpo_path_ : "\"" + display_name_ + "\"";
  }

  std::string gpo_path_;
  std::string controller_;
  std::string account_name_;
  std::string action_;
  AdsObject gpo_;
  std::string display_name_;
  sec::Sid sid_;
};

// Removes the account's own ACEs (explicit ones; all of them from a protected DACL, as the
// folder operations do); true when one went.
bool RemoveOwnAces(sec::SecurityDescriptor& sd, const sec::Sid& sid) {
  auto& aces = sd.dacl->aces;
  const auto before = aces.size();
  aces.erase(std::remove_if(aces.begin(), aces.end(),
                            [&](const sec::Ace& ace) {
                              // The account's inherited ACEs are kept unless the DACL is
                              // protected, in which case all of its ACEs go regardless of flags.
                              return ace.sid == sid && (!ace.IsInherited() || sd.DaclProtected());
                            }),
             aces.end());
  // The size comparison tells callers whether a write is needed.
  return aces.size() != before;
}

// Binds, resolves and reads the DACL: the common start of the object operations.
plat::Expected<sec::SecurityDescriptor> Start(GpoOperation& op) {
  // Binding must come first because ReadDacl dereferences gpo_; the DACL is read before the
  // account is resolved, so an unreachable GPO is reported before any account error.
  if (plat::Status s = op.Bind(); !s.ok()) return s;
  auto sd = op.ReadDacl();
  if (!sd) return sd;
  if (plat::Status s = op.Resolve(); !s.ok()) return s;
  return sd;
}

}  // namespace

plat::Status AddFilter(std::string_view gpo_path, std::string_view controller, std::string_view account) {
  GpoOperation op(gpo_path, controller, account, "filter");
  auto sd = Start(op);
  if (!sd) return sd.status();
  // AddFilterAces skips ACEs already present, yet the DACL is written back regardless.
  AddFilterAces(*sd->dacl, op.sid());
  if (plat::Status s = op.WriteDacl(*sd); !s.ok()) return s;
  const auto folder = op.Folder();
  if (!folder) return folder.status();
  // The folder grant is inheritable, so files and folders below it get read access too.
  plat::Status s = CnbaDelegateControl().AddAllowedAce(*folder, op.sid(), delegation_mask::kFolderRead, kInheritFlags);
  return s.ok() ? s : op.Fail(s, "its folder cannot be given read access");
}

plat::Status RemoveFilter(std::string_view gpo_path, std::string_view controller, std::string_view account) {
  GpoOperation op(gpo_path, controller, account, "remove from the filter of");
  auto sd = Start(op);
  if (!sd) return sd.status();
  // The DACL is written only when an ACE was actually removed.
  if (RemoveOwnAces(*sd, op.sid()))
    if (plat::Status s = op.WriteDacl(*sd); !s.ok()) return s;
  const auto folder = op.Folder();
  if (!folder) return folder.status();
  const CnbaDelegateControl control;
  // The folder's own ACEs go first, then those throughout the ADM subtree.
  if (const auto removed = control.RemoveAccountAces(*folder, op.sid()); !removed)
    return op.Fail(removed.status(), "its folder cannot be changed");
  plat::Status s = control.RemoveAccountAcesTree(plat::files::JoinPath(*folder, "ADM"), op.sid());
  return s.ok() ? s : op.Fail(s, "its ADM files cannot be changed");
}

plat::Status GrantEdit(std::string_view gpo_path, std::string_view controller, std::string_view account) {
  GpoOperation op(gpo_path, controller, account, "give edit rights on");
  auto sd = Start(op);
  if (!sd) return sd.status();
  // Removing all of the account's explicit ACEs, filter ACEs included, leaves only the edit ACE;
  // CurrentFiltersFromDacl reads an edit ACE without an apply ACE as delegated.
  RemoveOwnAces(*sd, op.sid());
  sd->dacl->AddCanonical(EditAce(op.sid()));
  return op.WriteDacl(*sd);
}

plat::Status GrantFolderEdit(std::string_view gpo_path, std::string_view controller, std::string_view account) {
  GpoOperation op(gpo_path, controller, account, "give edit rights on the folder of");
  if (plat::Status s = op.Bind(); !s.ok()) return s;
  if (plat::Status s = op.Resolve(); !s.ok()) return s;
  const auto folder = op.Folder();
  if (!folder) return folder.status();
  const CnbaDelegateControl control;
  if (plat::Status s = control.AddAllowedAce(*folder, op.sid(), delegation_mask::kFolderModify, kInheritFlags);
      !s.ok())
    return op.Fail(s, "its folder cannot be changed");
  const std::string adm = plat::files::JoinPath(*folder, "ADM");
  // GPOs without an ADM folder succeed once the folder grant is done.
  if (!plat::files::FolderExists(adm)) return plat::Ok();
  plat::Status s = control.DelegateFolder(op.controller(), adm, op.sid());
  return s.ok() ? s : op.Fail(s, "its ADM files cannot be delegated");
}

// Touches only the folder's ACEs for the account, leaving the object DACL and the ADM subtree
// unchanged.
plat::Status RemoveFolderAces(std::string_view gpo_path, std::string_view controller, std::string_view account) {
  GpoOperation op(gpo_path, controller, account, "remove the folder rights on");
  if (plat::Status s = op.Bind(); !s.ok()) return s;
  if (plat::Status s = op.Resolve(); !s.ok()) return s;
  const auto folder = op.Folder();
  if (!folder) return folder.status();
  const auto removed = CnbaDelegateControl().RemoveAccountAces(*folder, op.sid());
  return removed ? plat::Ok() : op.Fail(removed.status(), "its folder cannot be changed");
}
