/*
 * Works out, for an existing file, the folder where inheritance of its security ends and the
 * descriptor that folder starts with. A path that resolved through a share ends at that share's
 * root, keyed by the first two components of the path as the caller wrote it. A local path is made
 * canonical and ends at the innermost configured share whose folder holds it, else at "/". The
 * root descriptor is the parsed default, replaced by the first [ShareSecurity] entry whose key
 * matches, with any owner, group or DACL the entry leaves out filled back from the default.
 */
#include "platform/files/file_security_root.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/share_table.h"
#include "platform/security/sddl.h"

namespace plat::files {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// "\\host\share" with either separator, trailing ones dropped, so that keys compare as text.
std::string NormalShareKey(std::string_view key) {
  std::string out(key);
  // The loop stops at two characters so that a bare "\\" keeps its prefix; e.g.
  // "//DC1.CORP.EXAMPLE/sysvol/" becomes "\\DC1.CORP.EXAMPLE\sysvol".
  std::replace(out.begin(), out.end(), '/', '\\');
  while (out.size() > 2 && out.back() == '\\') out.pop_back();
  return out;
}

// "\\host\share" of a UNC path: its first two components.
std::string ShareKeyOf(std::string_view unc_path) {
  // E.g. "\\DC1.corp.example\SYSVOL\corp.example\Policies\..." gives "\\DC1.corp.example\SYSVOL";
  // runs of separators are skipped, and a path with fewer than two components gives only those it
  // has.
  std::string key = "\\\\";
  int taken = 0;
  std::size_t i = 0;
  while (taken < 2 && i < unc_path.size()) {
    while (i < unc_path.size() && IsSeparator(unc_path[i])) ++i;
    std::size_t end = i;
    while (end < unc_path.size() && !IsSeparator(unc_path[end])) ++end;
    if (end == i) break;
    if (taken++) key += '\\';
    key.append(unc_path.substr(i, end - i));
    i = end;
  }
  return key;
}

bool IsInside(const std::filesystem::path& p, const std::filesystem::path& folder) {
  const std::filesystem::path rel = p.lexically_relative(folder);
  // A path equal to the folder gives ".", which counts as inside, so a share's root folder belongs
  // to that share.
  return !rel.empty() && *rel.begin() != "..";
}

// The share, of those whose folder holds `target`, with the innermost folder.
std::optional<std::string> ShareHolding(const PlatformConfig& config,
                                        const std::filesystem::path& target,
                                        std::filesystem::path* folder) {
  std::optional<std::string> best;
  for (const auto& [key, value] : config.Entries(kSharesSection)) {
    LocalPath share;
    if (ResolvePath(key, &share) != ERROR_SUCCESS || !share.is_share_root) continue;
    if (!IsInside(target, share.share_root)) continue;
    // Keeps the longest root, the innermost when shares nest; on equal length the earlier entry
    // stays. *folder is only compared once best is set, so its starting value does not matter.
    if (best && share.share_root.native().size() <= folder->native().size()) continue;
    best = key;
    *folder = share.share_root;
  }
  return best;
}

std::uint32_t ParseRootSecurity(std::string_view sddl, sec::SecurityDescriptor* sd) {
  return FAILED(sec::ParseSddl(sddl, sd)) ? ERROR_INVALID_SECURITY_DESCR : ERROR_SUCCESS;
}

// The configured descriptor of a share's root, its missing parts from the default.
std::uint32_t RootSecurityOf(const PlatformConfig& config, std::optional<std::string> share_key,
                             sec::SecurityDescriptor* sd) {
  sec::SecurityDescriptor fallback;
  if (std::uint32_t err = ParseRootSecurity(kDefaultRootSecurity, &fallback); err != ERROR_SUCCESS)
    return err;
  *sd = fallback;
  if (!share_key) return ERROR_SUCCESS;
  const std::string wanted = NormalShareKey(*share_key);
  for (const auto& [key, value] : config.Entries(kShareSecuritySection)) {
    if (!EqualsNoCase(NormalShareKey(key), wanted)) continue;
    // Only the first matching entry counts, and one that does not parse fails the lookup instead
    // of falling back to the default.
    if (std::uint32_t err = ParseRootSecurity(value, sd); err != ERROR_SUCCESS) return err;
    if (!sd->owner) sd->owner = fallback.owner;
    if (!sd->group) sd->group = fallback.group;
    if (!sd->DaclPresent()) sd->dacl = fallback.dacl;
    break;
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::uint32_t SecurityScopeOf(std::string_view platform_path, const LocalPath& resolved,
                              SecurityScope* scope) {
  *scope = SecurityScope{};
  auto config = PlatformConfig::Current();
  std::optional<std::string> share_key;
  // The key comes from the path as written, so two share names for one folder can have different
  // configured root descriptors.
  if (!resolved.share_root.empty()) {
    share_key = ShareKeyOf(platform_path);
    scope->root = resolved.share_root;
    scope->target = resolved.path;
  } else {
    std::error_code ec;
    scope->target = std::filesystem::canonical(resolved.path, ec);
    if (ec) return Win32FromErrno(ec.value());
    scope->root = "/";
    share_key = ShareHolding(*config, scope->target, &scope->root);
  }
  return RootSecurityOf(*config, share_key, &scope->root_descriptor);
}

}  // namespace plat::files
