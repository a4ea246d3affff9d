/*
 * Carries out file operations on redirected shares, and copies or moves files where a redirected
 * share is on one or both ends. Each remote call goes through OnShare, which returns a
 * RemotePath's recorded error or else passes the share and its names to a lambda that calls the
 * matching share method. An empty name list is the share's root. Copies are built from the generic
 * info, read, write and attribute calls plus SetTimes, and moves either rename on the server or
 * copy and then delete.
 */
#include "platform/files/redirected_ops.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>

#include "platform/base/status.h"
#include "platform/base/text.h"
#include "platform/files/path.h"
#include "platform/files/wildcard.h"

namespace plat::files {
namespace {

template <typename Call>
std::uint32_t OnShare(const RemotePath& path, Call call) {
  // Redirected fills share only when the error is ERROR_SUCCESS, so the error is checked before
  // share is dereferenced.
  if (path.error != ERROR_SUCCESS) return path.error;
  return call(*path.share, path.names);
}

timespec TimespecOf(std::chrono::system_clock::time_point t) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
  // Example: 1,500,000,000 ns splits into {1, 500000000}.
  return timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
}

// The last access and write times of `info` given to the file at a platform path.
std::uint32_t SetTimes(std::string_view path, const FileInfo& info) {
  if (RemotePath remote; Redirected(path, &remote))
    return OnShare(remote, [&](RemoteShare& s, const ShareNames& n) { return s.SetTimes(n, info); });
  LocalPath local;
  if (std::uint32_t err = ResolvePath(path, &local); err != ERROR_SUCCESS) return err;
  const timespec times[2] = {TimespecOf(info.last_access_time), TimespecOf(info.last_write_time)};
  // times[0] sets access and times[1] modification; flags 0 follows a symbolic link, and errno is
  // mapped to a Win32 code.
  return ::utimensat(AT_FDCWD, local.path.c_str(), times, 0) == 0 ? ERROR_SUCCESS
                                                                   : Win32FromErrno(errno);
}

}  // namespace

std::uint32_t RemoteGetInfo(const RemotePath& path, FileInfo* info) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) { return s.GetInfo(n, info); });
}

std::uint32_t RemoteSetAttributes(const RemotePath& path, std::uint32_t attributes) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    // Only the read-only bit reaches the share, and all other attribute bits are dropped.
    return s.SetReadOnly(n, (attributes & FILE_ATTRIBUTE_READONLY) != 0);
  });
}

std::uint32_t RemoteCreateFolder(const RemotePath& path) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    // An empty name list is the share's root, which is treated as existing.
    return n.empty() ? ERROR_ALREADY_EXISTS : s.CreateFolder(n);
  });
}

std::uint32_t RemoteRemoveFolder(const RemotePath& path) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    return n.empty() ? ERROR_ACCESS_DENIED : s.RemoveFolder(n);  // a share's root stays
  });
}

std::uint32_t RemoteDeleteFile(const RemotePath& path) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    return n.empty() ? ERROR_ACCESS_DENIED : s.DeleteFile(n);
  });
}

std::uint32_t RemoteReadFile(const RemotePath& path, std::string* bytes) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    return n.empty() ? ERROR_ACCESS_DENIED : s.ReadFile(n, bytes);
  });
}

std::uint32_t RemoteWriteFile(const RemotePath& path, std::string_view bytes) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) {
    return n.empty() ? ERROR_ACCESS_DENIED : s.WriteFile(n, bytes);
  });
}

std::uint32_t RemoteList(const RemotePath& folder, std::string_view pattern,
                         std::vector<FileInfo>* entries) {
  return OnShare(folder, [&](RemoteShare& s, const ShareNames& n) {
    std::vector<FileInfo> all;
    std::uint32_t err = s.List(n, &all);
    // A missing folder, or a file in its place, is a path that leads nowhere.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_DIRECTORY) err = ERROR_PATH_NOT_FOUND;
    if (err != ERROR_SUCCESS) return err;
    for (FileInfo& entry : all)
      if (MatchesWildcard(entry.name, pattern)) entries->push_back(std::move(entry));
    return ERROR_SUCCESS;
  });
}

std::uint32_t RemoteGetSecurity(const RemotePath& path, std::uint32_t info,
                                sec::SecurityDescriptor* sd) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) { return s.GetSecurity(n, info, sd); });
}

std::uint32_t RemoteSetSecurity(const RemotePath& path, std::uint32_t info,
                                const sec::SecurityDescriptor& sd) {
  return OnShare(path, [&](RemoteShare& s, const ShareNames& n) { return s.SetSecurity(n, info, sd); });
}

std::uint32_t CopyFileAcross(std::string_view from, std::string_view to, bool fail_if_exists) {
  FileInfo source;
  if (std::uint32_t err = GetFileInfo(from, &source); err != ERROR_SUCCESS) return err;
  if (source.attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_ACCESS_DENIED;
  FileInfo target;
  const std::uint32_t target_error = GetFileInfo(to, &target);
  if (target_error == ERROR_SUCCESS) {
    if (fail_if_exists) return ERROR_FILE_EXISTS;
    // Only a target that is neither a folder nor read-only may be overwritten. A missing target is
    // fine, and any other lookup error is returned.
    if (target.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
      return ERROR_ACCESS_DENIED;
  } else if (target_error != ERROR_FILE_NOT_FOUND) {
    return target_error;
  }
  std::string bytes;
  if (std::uint32_t err = ReadFile(from, &bytes); err != ERROR_SUCCESS) return err;
  if (std::uint32_t err = WriteFile(to, bytes); err != ERROR_SUCCESS) return err;
  // The source's access and write times go on after the content is written, so the write does not
  // leave its own time.
  if (std::uint32_t err = SetTimes(to, source); err != ERROR_SUCCESS) return err;
  // The read-only bit is set last, once content and times are in place.
  if (source.attributes & FILE_ATTRIBUTE_READONLY)
    return SetFileAttributes(to, FILE_ATTRIBUTE_READONLY);
  return ERROR_SUCCESS;
}

std::uint32_t MoveFileAcross(std::string_view from, const RemotePath& remote_from,
                             std::string_view to, const RemotePath& remote_to,
                             bool replace_existing) {
  // share_key is the lowercased "\\host\share", so paths on one share match whatever their case;
  // the server then renames, but the share's root may not be moved.
  if (remote_from.share && remote_to.share && remote_from.share_key == remote_to.share_key) {
    if (remote_from.names.empty()) return ERROR_ACCESS_DENIED;
    return remote_from.share->Rename(remote_from.names, remote_to.names, replace_existing);
  }
  // Either path's error counts only once a same-share rename is ruled out.
  if (remote_from.error != ERROR_SUCCESS) return remote_from.error;
  if (remote_to.error != ERROR_SUCCESS) return remote_to.error;
  FileInfo source;
  if (std::uint32_t err = GetFileInfo(from, &source); err != ERROR_SUCCESS) return err;
  if (source.attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_NOT_SUPPORTED;
  FileInfo target;
  // The replace check is made here, so the copy is told not to fail on an existing target.
  if (GetFileInfo(to, &target) == ERROR_SUCCESS && !replace_existing) return ERROR_ALREADY_EXISTS;
  if (std::uint32_t err = CopyFileAcross(from, to, false); err != ERROR_SUCCESS) return err;
  // The source is deleted only after the copy succeeds.
  return DeleteFile(from);
}

}  // namespace plat::files
