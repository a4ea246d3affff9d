#pragma once
// Inheritance: the descriptor of a new object from its parent's inheritable ACEs and the
// descriptor its creator asked for, and the refresh of an existing object's inherited ACEs
// when its parent's change.
#include <optional>
#include <vector>

#include "platform/base/guid.h"
#include "platform/security/access_rights.h"
#include "platform/security/security_descriptor.h"
#include "platform/security/sid.h"

namespace plat::sec {

struct InheritanceContext {
  bool is_container = true;  // folders and every directory object; files are not
  // Directory objects: the class of the new object. An object ACE whose inherited object type
  // names another class passes through a container as inherit-only and skips a leaf.
  std::optional<Guid> object_class;
  GenericMapping mapping = kDirectoryGenericMapping;
  // Owner and group when the creator's descriptor names none (the creating user and its
  // primary group); also what CREATOR OWNER and CREATOR GROUP turn into.
  Sid owner;
  Sid group;
  // The DACL a new object gets when neither its creator nor its parent gives it any ACE (the
  // creating user's default DACL). Unset: an empty DACL, which only the owner can change.
  std::optional<Acl> default_dacl;
};

// The ACEs a child inherits from a parent ACL, in the parent's order, flagged as inherited:
//   object inherit only: effective on a leaf; inherit-only on a container (unless no-propagate);
//   container inherit: effective on a container, inheritable further unless no-propagate;
//     nothing on a leaf;
//   no-propagate: the child's copy loses all inheritance flags.
// Where an effective copy names CREATOR OWNER/GROUP or generic rights, the effective copy gets
// the real owner/group and mapped rights, followed by an inherit-only copy that keeps them for
// the next generation.
std::vector<Ace> InheritedAces(const Acl& parent, const InheritanceContext& ctx);

// The descriptor of a new object. parent may be null (a root); creator is the descriptor the
// creator passed (or the class default), possibly null. For each of DACL and SACL: a protected
// creator ACL is taken alone; otherwise the creator's explicit ACEs come first and the
// parent's inheritable ACEs follow, and the result is marked auto-inherited. Explicit ACEs have
// CREATOR OWNER/GROUP and generic rights resolved as inherited ones do.
SecurityDescriptor ComputeChildDescriptor(const SecurityDescriptor* parent, const SecurityDescriptor* creator,
                                          const InheritanceContext& ctx);

// An existing object's descriptor after its parent's changed: explicit ACEs are kept, the
// inherited ones are replaced by what the parent passes down now. A protected ACL is left
// alone. Owner and group are the object's own.
SecurityDescriptor ReapplyInheritance(const SecurityDescriptor& object, const SecurityDescriptor* parent,
                                      const InheritanceContext& ctx);

}  // namespace plat::sec
