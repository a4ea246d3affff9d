#pragma once
// Security filtering and delegation as ACEs, without touching a directory or a file:
//
//  - a filter member is an account the GPO applies to: on the GPO object an ACE for Read
//    (0x20014) and an object ACE for the "Apply Group Policy" right, on its folder read and
//    execute (0x1200A9) inherited by what is below;
//  - a delegated member may also edit the GPO: an edit ACE (0x2003F) on the object, modify
//    (0x1201BF) on the folder;
//  - an ADM file delegated to an account grants it 0x1200BD.
//
// New ACEs are explicit (never flagged inherited: a directory or file system recomputes those
// from the parent and would drop them) and go where the canonical order puts them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/security/acl.h"
#include "platform/security/sid.h"

namespace delegation_mask {
inline constexpr plat::sec::AccessMask kFileDelegation = 0x1200BD;  // an ADM file delegated
inline constexpr plat::sec::AccessMask kFolderRead = 0x1200A9;      // read and execute
inline constexpr plat::sec::AccessMask kFolderModify = 0x1201BF;    // the folder of an editor
inline constexpr plat::sec::AccessMask kDirectoryRead = 0x20014;    // the filter's Read ACE
inline constexpr plat::sec::AccessMask kControlAccess = 0x100;      // the filter's object ACE
inline constexpr plat::sec::AccessMask kDirectoryEdit = 0x2003F;    // an editor of the GPO
}  // namespace delegation_mask

// Object inherit and container inherit: folder ACEs that reach the files and folders below.
inline constexpr std::uint8_t kInheritFlags = 0x3;

// A member's state, also the image of its row: user, group, computer, and the two kinds that
// may edit the GPO.
namespace filter_state {
inline constexpr int kNone = -1;  // not in the filter
inline constexpr int kUser = 0;
inline constexpr int kGroup = 1;
inline constexpr int kComputer = 2;
inline constexpr int kDelegatedUser = 3;
inline constexpr int kDelegatedGroup = 4;

inline bool IsDelegated(int state) { return state > kComputer; }
// Delegated <-> plain for users and groups; a computer cannot be delegated and stays as it is.
inline int ToggleDelegation(int state) {
  if (IsDelegated(state)) return state - 3;
  return state == kUser || state == kGroup ? state + 3 : state;
}
}  // namespace filter_state

struct FilterMember {
  std::string name;  // the account name as the lists show it (sAMAccountName)
  int state = filter_state::kUser;
  plat::sec::Sid sid;

  bool operator==(const FilterMember&) const = default;
};

// The ACEs of the rules above.
plat::sec::Ace FilterReadAce(const plat::sec::Sid& sid);
plat::sec::Ace ApplyGroupPolicyAce(const plat::sec::Sid& sid);
plat::sec::Ace EditAce(const plat::sec::Sid& sid);

// Whether an ACE grants the "Apply Group Policy" right by name, or is an edit ACE (an allowed
// ACE with every bit of 0x2003F). Inherit-only ACEs say nothing about the GPO itself.
bool IsApplyAllowedAce(const plat::sec::Ace& ace);
bool IsEditAce(const plat::sec::Ace& ace);

// Adds an explicit ACE where the canonical order puts it (explicit deny, explicit allow, then
// inherited), unless the ACL holds the same ACE already. True when it was added.
bool AddAceOnce(plat::sec::Acl& acl, plat::sec::Ace ace);

// The account's filter ACEs on a GPO object's DACL: Read and "Apply Group Policy".
void AddFilterAces(plat::sec::Acl& dacl, const plat::sec::Sid& sid);

// The current filter of a GPO among `members`, read from its DACL: the members its ACEs name,
// each once, in the order of the first ACE that counts for it. An "Apply Group Policy" ACE makes
// its member a plain filter with the member's own state; an edit ACE makes a user or group a
// delegated one (a computer a plain one), unless the DACL also gives that account the "Apply
// Group Policy" right, which then decides. ACEs name members by SID, so an account of another
// domain with the same name is not taken for the member.
std::vector<FilterMember> CurrentFiltersFromDacl(const plat::sec::Acl& dacl,
                                                 const std::vector<FilterMember>& members);
