/*
 * Fills a FileInfo from one statx result, mapping link, folder and read-only modes to attribute
 * bits and statx timestamps to system_clock times.
 */
#include "platform/files/file_info.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/base/status.h"
#include "platform/files/local_io.h"

namespace plat::files {
namespace {

// Seconds and nanoseconds are summed first, then cast to the clock's tick, so the sub-tick part is
// truncated on a clock coarser than nanoseconds.
std::chrono::system_clock::time_point TimeOf(const struct statx_timestamp& t) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

}  // namespace

std::uint32_t InfoOfLocalPath(const std::filesystem::path& path, std::string name,
                              FileInfo* info, bool follow_links) {
  struct statx sx;
  const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
  // With follow_links the path is first read through links. If that fails (a dangling link), or
  // when links are not followed, a second statx describes the entry itself, and only that call's
  // failure is an error.
  if ((!follow_links || ::statx(AT_FDCWD, path.c_str(), 0, mask, &sx) != 0) &&
      ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &sx) != 0)
    return Win32FromErrno(errno);
  *info = FileInfo{};
  info->name = std::move(name);
  const bool link = S_ISLNK(sx.stx_mode);
  const bool folder = S_ISDIR(sx.stx_mode);
  if (link) info->attributes |= FILE_ATTRIBUTE_REPARSE_POINT;
  if (folder) info->attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (IsReadOnlyMode(sx.stx_mode)) info->attributes |= FILE_ATTRIBUTE_READONLY;
  // NORMAL only when no other bit was set, so a writable plain file gets exactly
  // FILE_ATTRIBUTE_NORMAL.
  if (info->attributes == 0) info->attributes = FILE_ATTRIBUTE_NORMAL;
  info->size = folder || link ? 0 : sx.stx_size;
  info->last_access_time = TimeOf(sx.stx_atime);
  info->last_write_time = TimeOf(sx.stx_mtime);
  // Without a birth time from the file system, the modification time is used as creation time.
  info->creation_time = (sx.stx_mask & STATX_BTIME) ? TimeOf(sx.stx_btime) : info->last_write_time;
  return ERROR_SUCCESS;
}

}  // namespace plat::files
