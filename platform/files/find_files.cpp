/*
 * Lists the entries of one folder that match a wildcard and returns them sorted by name without
 * regard to case. A redirected folder is listed by RemoteList; any other folder is resolved to a
 * local directory and its entries are filtered by name. Inside a share, links that lead outside it
 * are also dropped. Every return goes through Finish.
 */
#include "platform/files/find_files.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/file_info.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"
#include "platform/files/redirected_ops.h"
#include "platform/files/wildcard.h"

namespace plat::files {
namespace {

void SortByName(std::vector<FileInfo>* entries) {
  std::sort(entries->begin(), entries->end(), [](const FileInfo& a, const FileInfo& b) {
    int c = CompareNoCase(a.name, b.name);
    // Names equal but for case fall back to byte order, so "A.ini" sorts before "a.ini" and the
    // order is fixed whatever the directory returns.
    return c != 0 ? c < 0 : a.name < b.name;
  });
}

}  // namespace

std::uint32_t FindFiles(std::string_view pattern, std::vector<FileInfo>* entries) {
  entries->clear();
  std::string_view folder, name;
  SplitLastComponent(pattern, &folder, &name);
  // An empty last component leaves nothing to match against.
  if (name.empty()) return Finish(ERROR_INVALID_PARAMETER);
  if (RemotePath remote; Redirected(folder, &remote)) {
    if (std::uint32_t err = RemoteList(remote, name, entries); err != ERROR_SUCCESS)
      return Finish(err);
    SortByName(entries);
    return Finish(ERROR_SUCCESS);
  }
  LocalPath dir;
  if (std::uint32_t err = ResolvePath(folder.empty() ? "." : folder, &dir); err != ERROR_SUCCESS)
    return Finish(err);
  struct stat st;
  // A path that exists but is a file also gives ERROR_PATH_NOT_FOUND.
  if (!dir.exists || ::stat(dir.path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return Finish(ERROR_PATH_NOT_FOUND);

  std::unique_ptr<DIR, int (*)(DIR*)> stream(::opendir(dir.path.c_str()), &::closedir);
  if (!stream) return Finish(Win32FromErrno(errno));
  while (dirent* e = ::readdir(stream.get())) {
    std::string_view entry = e->d_name;
    if (entry == "." || entry == ".." || !MatchesWildcard(entry, name)) continue;
    const std::filesystem::path full = dir.path / std::string(entry);
    // A link out of the share cannot be used through it; it is not shown either.
    struct stat link_st;
    // lstat examines the entry itself, so only a link is checked against the share root, and only
    // when the folder lies inside a share.
    if (!dir.share_root.empty() && ::lstat(full.c_str(), &link_st) == 0 &&
        S_ISLNK(link_st.st_mode) && !LinkStaysInside(full, dir.share_root))
      continue;
    FileInfo info;
    // Links are described as themselves; an entry whose info cannot be read is left out rather
    // than failing the listing.
    if (InfoOfLocalPath(full, std::string(entry), &info, /*follow_links=*/false) == ERROR_SUCCESS)
      entries->push_back(std::move(info));
  }
  SortByName(entries);
  return Finish(ERROR_SUCCESS);
}

}  // namespace plat::files
