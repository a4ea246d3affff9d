/*
 * Turns platform path text into a local path. It splits at either separator and picks a base: a
 * share's canonical folder, the root, or the working folder. It then checks each component's
 * characters, applies "." and "..", and walks the names from the base. The walk matches each name
 * to an existing entry regardless of case and records whether the entry and its folder exist. For
 * share paths only, it refuses a symbolic link whose resolved target lies outside the share's
 * folder. ParseUncPath does the same splitting and checks on the text alone, without the share
 * table or the disk.
 */
#include "platform/files/path.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/config.h"
#include "platform/files/share_table.h"

namespace plat::files {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Empty components from doubled, leading or trailing separators are dropped: "\\h\s\" gives h and
// s.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// The control check comes first and also catches NUL, which strchr would otherwise find as the end
// of the set. Bytes from 0x80 up pass.
bool IsValidName(std::string_view name) {
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::strchr("\"*?<>|", c) != nullptr) return false;
  }
  return true;
}

// Exactly a letter and a colon; "C:x" is not a drive spec.
bool IsDriveSpec(std::string_view part) {
  return part.size() == 2 && part[1] == ':' &&
         ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// Applies "." and "..". A ".." above the first component fails, or is dropped with `clamp`
// (as "/.." is "/").
bool Normalize(const std::vector<std::string_view>& in, bool clamp,
               std::vector<std::string_view>* out) {
  // Without clamp, the names a, .., .. fail at the second "..", which has nothing left to remove.
  for (std::string_view part : in) {
    if (part == ".") continue;
    if (part != "..") {
      out->push_back(part);
    } else if (!out->empty()) {
      out->pop_back();
    } else if (!clamp) {
      return false;
    }
  }
  return true;
}

// The name of the entry of `folder` called `name`: the exact name when it exists, else the
// (byte-wise smallest) entry that equals it without regard to case, else `name` itself.
std::string MatchName(const std::filesystem::path& folder, std::string_view name) {
  std::string exact(name);
  struct stat st;
  // lstat, so a link counts as existing under its exact name even when it dangles.
  if (::lstat((folder / exact).c_str(), &st) == 0) return exact;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return exact;
  std::string best;
  while (dirent* e = ::readdir(dir.get())) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Among several case variants, such as "machine" and "Machine", the byte-wise smaller wins, so
    // the choice does not depend on readdir order.
    if (EqualsNoCase(entry, name) && (best.empty() || entry < best)) best = entry;
  }
  return best.empty() ? exact : best;
}

// Compares native text, so both paths must be in the same canonical form. The '/' after the prefix
// keeps "/srv/share2" from counting as inside "/srv/share".
bool IsWithin(const std::filesystem::path& p, const std::filesystem::path& root) {
  const std::string& ps = p.native();
  const std::string& rs = root.native();
  if (ps == rs) return true;
  if (rs == "/") return true;
  return ps.size() > rs.size() && ps.compare(0, rs.size(), rs) == 0 && ps[rs.size()] == '/';
}

// Errors of LookupShare are returned unchanged. The folder is made canonical so that later
// IsWithin checks compare against a path free of links and dots. A folder that cannot be resolved
// or is not a directory gives ERROR_BAD_NET_NAME.
std::uint32_t ResolveShare(std::string_view host, std::string_view share,
                           std::filesystem::path* root) {
  std::filesystem::path folder;
  auto config = PlatformConfig::Current();
  if (std::uint32_t err = LookupShare(*config, host, share, &folder); err != ERROR_SUCCESS)
    return err;
  std::error_code ec;
  *root = std::filesystem::canonical(folder, ec);
  if (ec || !std::filesystem::is_directory(*root, ec)) return ERROR_BAD_NET_NAME;
  return ERROR_SUCCESS;
}

}  // namespace

bool LinkStaysInside(const std::filesystem::path& link, const std::filesystem::path& root) {
  // realpath follows the whole chain of links; a target that cannot be resolved gives null and
  // counts as outside.
  std::unique_ptr<char, void (*)(void*)> real(::realpath(link.c_str(), nullptr), &std::free);
  return real && IsWithin(real.get(), root);
}

bool IsSingleComponent(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsSeparator(c)) return false;
  return IsValidName(name);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // An empty folder gives the name alone; the separator added is always a backslash.
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += '\\';
  out += name;
  return out;
}

bool IsSharePath(std::string_view path) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  // The third character must not be a separator, so "\\" and "\\\x" are not share paths.
  return path.size() > 2 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}

void SplitLastComponent(std::string_view platform_path, std::string_view* folder,
                        std::string_view* name) {
  std::size_t end = platform_path.size();
  while (end > 0 && IsSeparator(platform_path[end - 1])) --end;
  std::size_t sep = platform_path.substr(0, end).find_last_of("\\/");
  // With no separator, the whole text without trailing separators is the name and the folder is
  // empty.
  if (sep == std::string_view::npos) {
    *folder = {};
    *name = platform_path.substr(0, end);
    return;
  }
  *name = platform_path.substr(sep + 1, end - sep - 1);
  // Keep the separator of a root ("\x" -> "\") and of a UNC prefix.
  std::size_t folder_end = sep;
  while (folder_end > 0 && IsSeparator(platform_path[folder_end - 1])) --folder_end;
  *folder = platform_path.substr(0, folder_end == 0 ? sep + 1 : folder_end);
}

std::uint32_t ParseUncPath(std::string_view platform_path, UncPath* out) {
  *out = UncPath{};
  if (!IsSharePath(platform_path)) return ERROR_BAD_NETPATH;
  std::vector<std::string_view> parts = SplitComponents(platform_path);
  if (parts.size() < 2) return ERROR_BAD_NETPATH;
  out->host = std::string(parts[0]);
  out->share = std::string(parts[1]);
  // Checked only after host and share are filled, so they stay set when this fails.
  if (platform_path.find('\0') != std::string_view::npos) return ERROR_INVALID_NAME;
  std::vector<std::string_view> rest(parts.begin() + 2, parts.end());
  for (std::string_view part : rest)
    if (!IsValidName(part)) return ERROR_INVALID_NAME;
  std::vector<std::string_view> names;
  // No clamping: a ".." above the share's root fails instead of being dropped.
  if (!Normalize(rest, /*clamp=*/false, &names)) return ERROR_ACCESS_DENIED;
  out->names.assign(names.begin(), names.end());
  return ERROR_SUCCESS;
}

std::uint32_t ResolvePath(std::string_view platform_path, LocalPath* out) {
  *out = LocalPath{};
  if (platform_path.empty()) return ERROR_PATH_NOT_FOUND;
  if (platform_path.find('\0') != std::string_view::npos) return ERROR_INVALID_NAME;

  std::vector<std::string_view> parts = SplitComponents(platform_path);
  // Two leading separators make a share path, even "\\" alone.
  const bool unc = platform_path.size() >= 2 && IsSeparator(platform_path[0]) &&
                   IsSeparator(platform_path[1]);
  std::filesystem::path base = "/";
  std::vector<std::string_view> rest;
  std::string cwd;  // keeps the working folder's text alive for the views into it
  if (unc) {
    if (parts.size() < 2) {
      // With only a host or nothing, the lookup still runs so that its error comes first: an
      // unknown name gives its own code. When it succeeds, the missing share gives
      // ERROR_BAD_NETPATH.
      std::uint32_t err = ResolveShare(parts.empty() ? std::string_view() : parts[0], {}, &base);
      return err != ERROR_SUCCESS ? err : ERROR_BAD_NETPATH;
    }
    if (std::uint32_t err = ResolveShare(parts[0], parts[1], &base); err != ERROR_SUCCESS)
      return err;
    out->share_root = base;
    rest.assign(parts.begin() + 2, parts.end());
  } else if (IsSeparator(platform_path[0])) {
    rest = parts;
  } else {
    // Otherwise the relative parts follow the working folder's components, so ".." may climb out
    // of it.
    if (IsDriveSpec(parts[0])) return ERROR_INVALID_DRIVE;
    std::error_code ec;
    cwd = std::filesystem::current_path(ec).string();
    if (ec) return ERROR_PATH_NOT_FOUND;
    rest = SplitComponents(cwd);
    rest.insert(rest.end(), parts.begin(), parts.end());
  }
  // Also checks the working folder's own components.
  for (std::string_view part : rest)
    if (!IsValidName(part)) return ERROR_INVALID_NAME;

  std::vector<std::string_view> names;
  // Only share paths refuse a ".." above their base.
  if (!Normalize(rest, /*clamp=*/!unc, &names)) return ERROR_ACCESS_DENIED;

  std::filesystem::path current = base;
  bool exists = true;
  bool parent_exists = true;
  for (std::string_view name : names) {
    // Once a component is missing, the rest are appended as given without touching the disk, and
    // their folder is known not to exist.
    if (!exists) {
      parent_exists = false;
      current /= std::string(name);
      continue;
    }
    struct stat parent_st;
    // Recomputed for each name, so after the loop it describes the folder of the last name; a file
    // in place of that folder counts as missing.
    parent_exists = ::stat(current.c_str(), &parent_st) == 0 && S_ISDIR(parent_st.st_mode);
    std::filesystem::path next = current / (parent_exists ? MatchName(current, name)
                                                          : std::string(name));
    struct stat st;
    // Only EACCES and ENAMETOOLONG stop the walk; any other lstat failure marks the entry missing.
    if (::lstat(next.c_str(), &st) != 0) {
      if (errno == EACCES) return ERROR_ACCESS_DENIED;
      if (errno == ENAMETOOLONG) return ERROR_FILENAME_EXCED_RANGE;
      exists = false;
    } else if (S_ISLNK(st.st_mode) && unc && !LinkStaysInside(next, base)) {
      return ERROR_ACCESS_DENIED;
    }
    current = std::move(next);
  }
  out->path = std::move(current);
  out->exists = exists;
  // With no names the path is the base itself, whose parent is treated as existing.
  out->parent_exists = names.empty() ? true : parent_exists;
  out->is_share_root = unc && names.empty();
  // Keeps the caller's case, which MatchName may have replaced in path.
  out->given_name = names.empty() ? std::string() : std::string(names.back());
  return ERROR_SUCCESS;
}

}  // namespace plat::files
