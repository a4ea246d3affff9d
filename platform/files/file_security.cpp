/*
 * Reads, writes and checks the security descriptors of files and folders. A descriptor in force is
 * computed by walking from the scope's root down to the target, combining each entry's own stored
 * descriptor with what its folder passes down. Writes change only the target's own descriptor, and
 * the inherited part is never stored. Public calls first validate the security_info bits, then
 * hand a redirected path to the remote calls, and only then resolve the local path. Every result
 * goes through Finish.
 */
#include "platform/files/file_security.h"

#include <optional>
#include <sys/stat.h>

#include "platform/base/status.h"
#include "platform/files/file_ops.h"
#include "platform/files/file_security_attribute.h"
#include "platform/files/file_security_root.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"
#include "platform/files/redirected_ops.h"
#include "platform/security/inheritance.h"

namespace plat::files {
namespace {

namespace si = sec::security_info;
namespace ctl = sec::sd_control;
using sec::SecurityDescriptor;

// The only parts kept for files; any other bit is refused by CheckInfo.
constexpr std::uint32_t kKeptParts = si::kOwner | si::kGroup | si::kDacl;
// Every DACL control bit is cleared on a write, so of these only the protected bit can be stored.
constexpr std::uint16_t kDaclControl =
    ctl::kDaclDefaulted | ctl::kDaclTrusted | ctl::kDaclAutoInheritReq | ctl::kDaclAutoInherited |
    ctl::kDaclProtected;

std::uint32_t CheckInfo(std::uint32_t info) {
  // The SACL test comes first, so kSacl|kOwner gives NOT_SUPPORTED rather than INVALID_PARAMETER.
  if (info & si::kSacl) return ERROR_NOT_SUPPORTED;
  if (info & ~kKeptParts) return ERROR_INVALID_PARAMETER;
  return ERROR_SUCCESS;
}

std::uint32_t ResolveExisting(std::string_view path, LocalPath* p) {
  if (std::uint32_t err = ResolvePath(path, p); err != ERROR_SUCCESS) return err;
  // A path can resolve without existing; MissingError then chooses the missing-file or
  // missing-path error.
  return p->exists ? ERROR_SUCCESS : MissingError(*p);
}

bool IsFolder(const std::filesystem::path& p) {
  struct stat st;
  // stat follows links and gives false on any failure, so a dangling link counts as no folder.
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The descriptor in force on an object from the one it holds (if any) and its folder's in force
// (null at the root of the scope, where `defaults` stands in for every part it lacks).
SecurityDescriptor InForce(const std::optional<SecurityDescriptor>& own,
                           const SecurityDescriptor* parent, const SecurityDescriptor& defaults,
                           bool container) {
  // With no descriptor of its own, every part falls back.
  SecurityDescriptor object = own.value_or(SecurityDescriptor{});
  if (!object.owner) object.owner = defaults.owner;
  if (!object.group) object.group = defaults.group;
  if (!object.DaclPresent()) {
    if (parent) {
      // An empty explicit list, not a NULL DACL, so the inheritance step adds only the parent's
      // inheritable ACEs.
      object.dacl = sec::Acl{};  // nothing explicit: only what the folder passes down
    } else {
      object.dacl = defaults.dacl;
      object.null_dacl = defaults.null_dacl;
      // At the root, only the protected bit is taken from the defaults, so a protected default
      // DACL also blocks inheritance there.
      object.control |= defaults.control & ctl::kDaclProtected;
    }
  }
  sec::InheritanceContext ctx;
  ctx.is_container = container;
  ctx.mapping = sec::kFileGenericMapping;
  // A missing owner or group goes to the inheritance step as an empty Sid.
  ctx.owner = object.owner.value_or(sec::Sid{});
  ctx.group = object.group.value_or(sec::Sid{});
  return sec::ReapplyInheritance(object, parent, ctx);
}

// Walks from the root of the scope down to the file.
std::uint32_t SecurityInForce(const SecurityScope& scope, SecurityDescriptor* out) {
  std::optional<SecurityDescriptor> own;
  if (std::uint32_t err = ReadOwnSecurity(scope.root, &own); err != ERROR_SUCCESS) return err;
  SecurityDescriptor current = InForce(own, nullptr, scope.root_descriptor, true);
  std::filesystem::path p = scope.root;
  // lexically_relative works on the path text alone; a target outside the root yields a leading
  // "..", e.g. root /a with target /b gives "../b".
  for (const auto& part : scope.target.lexically_relative(scope.root)) {
    if (part == "." || part.empty()) continue;
    if (part == "..") return ERROR_ACCESS_DENIED;  // never outside the scope
    p /= part;
    if (std::uint32_t err = ReadOwnSecurity(p, &own); err != ERROR_SUCCESS) return err;
    // The folder's descriptor in force serves as both parent and defaults, so a missing owner or
    // group is taken from it.
    current = InForce(own, &current, current, IsFolder(p));
  }
  *out = std::move(current);
  return ERROR_SUCCESS;
}

// The DACL of `given` as a file keeps it (see the header): explicit ACEs in the given order,
// then, when protected, the inherited ones.
void StoreDacl(const SecurityDescriptor& given, SecurityDescriptor* stored) {
  const bool protect = given.DaclProtected();
  // Clears every DACL control bit and then sets protected only when the given descriptor is
  // protected.
  stored->control = static_cast<std::uint16_t>((stored->control & ~kDaclControl) |
                                               (protect ? ctl::kDaclProtected : 0));
  // A descriptor without a DACL is stored as a NULL DACL.
  if (!given.dacl) {
    stored->dacl.reset();
    stored->null_dacl = true;
    return;
  }
  sec::Acl acl;
  acl.revision = given.dacl->revision;
  for (const sec::Ace& ace : given.dacl->aces)
    if (!ace.IsInherited()) acl.aces.push_back(ace);
  if (protect)
    for (const sec::Ace& ace : given.dacl->aces)
      if (ace.IsInherited()) acl.aces.push_back(ace);
  stored->dacl = std::move(acl);
  stored->null_dacl = false;
}

std::uint32_t SetResolvedSecurity(const LocalPath& p, std::uint32_t info,
                                  const SecurityDescriptor& sd) {
  std::optional<SecurityDescriptor> own;
  // A write of every part needs nothing of the old descriptor, so it also replaces a damaged one.
  if (info != kKeptParts)
    if (std::uint32_t err = ReadOwnSecurity(p.path, &own); err != ERROR_SUCCESS) return err;
  SecurityDescriptor stored = own.value_or(SecurityDescriptor{});
  if (info & si::kOwner) {
    stored.owner = sd.owner;
    // The owner is now set explicitly, so it is no longer marked defaulted.
    stored.control &= static_cast<std::uint16_t>(~ctl::kOwnerDefaulted);
  }
  if (info & si::kGroup) {
    stored.group = sd.group;
    stored.control &= static_cast<std::uint16_t>(~ctl::kGroupDefaulted);
  }
  if (info & si::kDacl) StoreDacl(sd, &stored);
  return WriteOwnSecurity(p.path, stored);
}

}  // namespace

std::uint32_t GetFileSecurity(std::string_view path, std::uint32_t info, SecurityDescriptor* sd) {
  *sd = SecurityDescriptor{};
  if (std::uint32_t err = CheckInfo(info); err != ERROR_SUCCESS) return Finish(err);
  // The RemotePath lives only in the if statement; the server answers for a redirected path.
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteGetSecurity(remote, info, sd));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  SecurityScope scope;
  if (std::uint32_t err = SecurityScopeOf(path, p, &scope); err != ERROR_SUCCESS)
    return Finish(err);
  SecurityDescriptor in_force;
  if (std::uint32_t err = SecurityInForce(scope, &in_force); err != ERROR_SUCCESS)
    return Finish(err);
  *sd = in_force.Select(info);
  return Finish(ERROR_SUCCESS);
}

std::uint32_t SetFileSecurity(std::string_view path, std::uint32_t info,
                              const SecurityDescriptor& sd) {
  if (std::uint32_t err = CheckInfo(info); err != ERROR_SUCCESS) return Finish(err);
  // Zero parts, or a named owner or group that sd lacks, is refused before any disk access.
  if (info == 0 || ((info & si::kOwner) && !sd.owner) || ((info & si::kGroup) && !sd.group))
    return Finish(ERROR_INVALID_PARAMETER);
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteSetSecurity(remote, info, sd));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  return Finish(SetResolvedSecurity(p, info, sd));
}

std::uint32_t CreateFolderWithSecurity(std::string_view path, const SecurityDescriptor& creator) {
  const std::uint32_t info = (creator.owner ? si::kOwner : 0) | (creator.group ? si::kGroup : 0) |
                             (creator.DaclPresent() ? si::kDacl : 0);
  // CreateFolder's own error is returned unchanged.
  if (std::uint32_t err = CreateFolder(path); err != ERROR_SUCCESS) return err;
  // A creator with no parts needs nothing stored: the folder just inherits.
  if (info == 0) return Finish(ERROR_SUCCESS);
  if (std::uint32_t err = SetFileSecurity(path, info, creator); err != ERROR_SUCCESS) {
    // The removal's result is ignored so that the security error reaches the caller.
    RemoveFolder(path);
    return Finish(err);
  }
  return Finish(ERROR_SUCCESS);
}

std::uint32_t CopyFileSecurity(std::string_view from, std::string_view to) {
  RemotePath remote_from, remote_to;
  // Bitwise | evaluates both Redirected calls, so either side being remote refuses the copy.
  if (Redirected(from, &remote_from) | Redirected(to, &remote_to)) {
    // A descriptor of its own cannot be told from an inherited one through a server.
    return Finish(ERROR_NOT_SUPPORTED);
  }
  LocalPath src, dst;
  if (std::uint32_t err = ResolveExisting(from, &src); err != ERROR_SUCCESS) return Finish(err);
  if (std::uint32_t err = ResolveExisting(to, &dst); err != ERROR_SUCCESS) return Finish(err);
  std::optional<SecurityDescriptor> own;
  if (std::uint32_t err = ReadOwnSecurity(src.path, &own); err != ERROR_SUCCESS) return Finish(err);
  // When the source holds nothing, the target's own descriptor is removed, so it inherits too.
  return Finish(own ? WriteOwnSecurity(dst.path, *own) : RemoveOwnSecurity(dst.path));
}

std::uint32_t CheckFileAccess(std::string_view path, const sec::AccessToken& token,
                              sec::AccessMask desired, sec::AccessMask* granted) {
  // Zeroed first, so an early error leaves 0 in granted.
  if (granted) *granted = 0;
  SecurityDescriptor sd;
  if (std::uint32_t err = GetFileSecurity(path, kKeptParts, &sd); err != ERROR_SUCCESS) return err;
  sec::AccessRequest request;
  request.desired = desired;
  request.mapping = sec::kFileGenericMapping;
  const HRESULT hr = sec::AccessCheck(sd, token, request, granted);
  // Any failed check becomes ERROR_ACCESS_DENIED, while granted keeps what AccessCheck filled in.
  return Finish(SUCCEEDED(hr) ? ERROR_SUCCESS : ERROR_ACCESS_DENIED);
}

}  // namespace plat::files
