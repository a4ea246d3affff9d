/*
 * File operations on path strings. Each public function first asks Redirected whether the path
 * belongs to a remote share, and if so hands the call to the matching Remote or Across helper.
 * Otherwise ResolvePath maps the path to a LocalPath, the operation's checks run on it, and the
 * POSIX call follows. Every result, remote ones included, leaves through Finish. CopyLocalFile
 * serves both CopyFile and the cross-device fallback of MoveFile.
 */
#include "platform/files/file_ops.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/atomic_file.h"
#include "platform/base/status.h"
#include "platform/files/file_info.h"
#include "platform/files/local_io.h"
#include "platform/files/path.h"
#include "platform/files/redirected_ops.h"

namespace plat::files {
namespace {

// Resolves a path that must exist.
std::uint32_t ResolveExisting(std::string_view path, LocalPath* p) {
  // Resolution errors come first; a resolved path that does not exist gets whatever error
  // MissingError chooses for it.
  if (std::uint32_t err = ResolvePath(path, p); err != ERROR_SUCCESS) return err;
  return p->exists ? ERROR_SUCCESS : MissingError(*p);
}

// stat follows links, so a link reports its target and a dangling link fails.
bool StatOf(const LocalPath& p, struct stat* st) { return ::stat(p.path.c_str(), st) == 0; }

// A target that may be written over: no folder, not read-only.
std::uint32_t CheckReplaceable(const LocalPath& target) {
  struct stat st;
  if (!StatOf(target, &st)) return ERROR_SUCCESS;  // a dangling link is replaced as any file
  if (S_ISDIR(st.st_mode) || IsReadOnlyMode(st.st_mode)) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// lstat compares the entries themselves, not link targets. Equal device and inode means two names,
// perhaps differing in case, for one entry.
bool SameEntry(const LocalPath& a, const LocalPath& b) {
  struct stat sa, sb;
  return ::lstat(a.path.c_str(), &sa) == 0 && ::lstat(b.path.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Content, mode and times of `from` into `to` (replaced atomically).
std::uint32_t CopyLocalFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  struct stat st;
  // The source's stat supplies the mode and times applied after the write.
  if (::stat(from.c_str(), &st) != 0) return Win32FromErrno(errno);
  std::string bytes;
  if (std::uint32_t err = ReadLocalFile(from, &bytes); err != ERROR_SUCCESS) return err;
  // Permission bits only: a set-user-id bit would make the copy run as whoever made it.
  const mode_t mode = st.st_mode & 0777;
  if (std::uint32_t err = WriteFileAtomically(to, bytes, mode); err != ERROR_SUCCESS) return err;
  // The new file kept the mode of the one it replaced; the copy takes the source's.
  if (::chmod(to.c_str(), mode) != 0) return Win32FromErrno(errno);
  // Access and modification times are taken from the source. A failure of utimensat is ignored, so
  // the copy still succeeds with fresh times.
  const struct timespec times[2] = {st.st_atim, st.st_mtim};
  ::utimensat(AT_FDCWD, to.c_str(), times, 0);
  return ERROR_SUCCESS;
}

}  // namespace

std::uint32_t GetFileInfo(std::string_view path, FileInfo* info) {
  // Redirection is decided before any local resolution.
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteGetInfo(remote, info));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  // A share root has no name of its own, so its info carries an empty name.
  std::string name = p.is_share_root ? std::string() : p.path.filename().string();
  return Finish(InfoOfLocalPath(p.path, std::move(name), info));
}

std::uint32_t GetEntryInfo(std::string_view path, FileInfo* info) {
  // A share over the network has no links to stop at: the entry is the file itself.
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteGetInfo(remote, info));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  std::string name = p.is_share_root ? std::string() : p.path.filename().string();
  return Finish(InfoOfLocalPath(p.path, std::move(name), info, /*follow_links=*/false));
}

std::uint32_t GetFileAttributes(std::string_view path, std::uint32_t* attributes) {
  FileInfo info;
  std::uint32_t err = GetFileInfo(path, &info);
  *attributes = err == ERROR_SUCCESS ? info.attributes : INVALID_FILE_ATTRIBUTES;
  return err;
}

std::uint32_t SetFileAttributes(std::string_view path, std::uint32_t attributes) {
  if (RemotePath remote; Redirected(path, &remote))
    return Finish(RemoteSetAttributes(remote, attributes));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  struct stat st;
  if (!StatOf(p, &st)) return Finish(Win32FromErrno(errno));
  // Folders ignore the read-only bit and report success.
  if (S_ISDIR(st.st_mode)) return Finish(ERROR_SUCCESS);
  mode_t mode = st.st_mode & 07777;
  const bool read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  // Nothing is done when the file is already in the requested state.
  if (read_only == IsReadOnlyMode(st.st_mode)) return Finish(ERROR_SUCCESS);
  // Setting read-only clears every write bit, while clearing it adds only the owner's. For
  // example, 0664 becomes 0444 and then comes back as 0644, not 0664.
  mode = read_only ? mode & ~mode_t{0222} : mode | S_IWUSR;
  if (::chmod(p.path.c_str(), mode) != 0) return Finish(Win32FromErrno(errno));
  return Finish(ERROR_SUCCESS);
}

bool FileExists(std::string_view path) {
  std::uint32_t attributes;
  // Any error counts as not existing, not only a missing path.
  return GetFileAttributes(path, &attributes) == ERROR_SUCCESS;
}

bool FolderExists(std::string_view path) {
  std::uint32_t attributes;
  return GetFileAttributes(path, &attributes) == ERROR_SUCCESS &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint32_t CreateFolder(std::string_view path) {
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteCreateFolder(remote));
  LocalPath p;
  if (std::uint32_t err = ResolvePath(path, &p); err != ERROR_SUCCESS) return Finish(err);
  if (p.exists) return Finish(ERROR_ALREADY_EXISTS);
  if (!p.parent_exists) return Finish(ERROR_PATH_NOT_FOUND);
  if (::mkdir(p.path.c_str(), 0777) != 0) return Finish(Win32FromErrno(errno));
  return Finish(ERROR_SUCCESS);
}

std::uint32_t CreateFolderPath(std::string_view path) {
  if (FolderExists(path)) return ERROR_SUCCESS;
  std::uint32_t error = CreateFolder(path);
  // Only a missing parent calls for recursion; every other result, success included, is final.
  if (error != ERROR_PATH_NOT_FOUND) return error;
  std::string_view parent, name;
  SplitLastComponent(path, &parent, &name);
  // Stops the recursion when a split gives no parent, no name, or a parent no shorter than the
  // path, returning ERROR_PATH_NOT_FOUND.
  if (parent.empty() || parent.size() >= path.size() || name.empty()) return error;
  error = CreateFolderPath(parent);
  // For a\b\c with only a present: creating c fails on its parent, the call recurses and creates
  // a\b, then c is created here.
  return error == ERROR_SUCCESS ? CreateFolder(path) : error;
}

std::uint32_t RemoveFolder(std::string_view path) {
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteRemoveFolder(remote));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  // The root of a share is never removed.
  if (p.is_share_root) return Finish(ERROR_ACCESS_DENIED);
  struct stat st;
  // lstat, so a link to a folder is not taken for a folder and gets ERROR_DIRECTORY.
  if (::lstat(p.path.c_str(), &st) != 0) return Finish(Win32FromErrno(errno));
  if (!S_ISDIR(st.st_mode)) return Finish(ERROR_DIRECTORY);
  if (::rmdir(p.path.c_str()) != 0)
    return Finish(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : Win32FromErrno(errno));
  return Finish(ERROR_SUCCESS);
}

std::uint32_t DeleteFile(std::string_view path) {
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteDeleteFile(remote));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  struct stat st;
  if (::lstat(p.path.c_str(), &st) != 0) return Finish(Win32FromErrno(errno));
  if (S_ISDIR(st.st_mode)) return Finish(ERROR_ACCESS_DENIED);
  // The read-only check applies only to non-links; a link is unlinked whatever its own mode bits
  // say.
  if (!S_ISLNK(st.st_mode) && IsReadOnlyMode(st.st_mode)) return Finish(ERROR_ACCESS_DENIED);
  if (::unlink(p.path.c_str()) != 0) return Finish(Win32FromErrno(errno));
  return Finish(ERROR_SUCCESS);
}

std::uint32_t CopyFile(std::string_view from, std::string_view to, bool fail_if_exists) {
  RemotePath remote_from, remote_to;
  // Either side being remote sends the whole copy through CopyFileAcross, which takes the strings
  // as given.
  if (Redirected(from, &remote_from) | Redirected(to, &remote_to))
    return Finish(CopyFileAcross(from, to, fail_if_exists));
  LocalPath src, dst;
  if (std::uint32_t err = ResolveExisting(from, &src); err != ERROR_SUCCESS) return Finish(err);
  if (std::uint32_t err = ResolvePath(to, &dst); err != ERROR_SUCCESS) return Finish(err);
  struct stat st;
  if (!StatOf(src, &st)) return Finish(Win32FromErrno(errno));
  // Folders cannot be copied.
  if (S_ISDIR(st.st_mode)) return Finish(ERROR_ACCESS_DENIED);
  if (dst.exists) {
    // With fail_if_exists an existing target fails at once; otherwise it must pass
    // CheckReplaceable.
    if (fail_if_exists) return Finish(ERROR_FILE_EXISTS);
    if (std::uint32_t err = CheckReplaceable(dst); err != ERROR_SUCCESS) return Finish(err);
  } else if (!dst.parent_exists) {
    return Finish(ERROR_PATH_NOT_FOUND);
  }
  return Finish(CopyLocalFile(src.path, dst.path));
}

std::uint32_t MoveFile(std::string_view from, std::string_view to, bool replace_existing) {
  RemotePath remote_from, remote_to;
  // Bitwise | evaluates both Redirected calls, so remote_from and remote_to are both filled before
  // MoveFileAcross receives them.
  if (Redirected(from, &remote_from) | Redirected(to, &remote_to))
    return Finish(MoveFileAcross(from, remote_from, to, remote_to, replace_existing));
  LocalPath src, dst;
  if (std::uint32_t err = ResolveExisting(from, &src); err != ERROR_SUCCESS) return Finish(err);
  if (std::uint32_t err = ResolvePath(to, &dst); err != ERROR_SUCCESS) return Finish(err);
  if (src.is_share_root) return Finish(ERROR_ACCESS_DENIED);
  std::filesystem::path target = dst.path;
  // Checked before the plain exists branch, so renaming a file to another case of its own name is
  // not refused as an existing target.
  if (dst.exists && SameEntry(src, dst)) {
    // The target names the source itself, maybe in another case: rename to the name as given.
    target = dst.path.parent_path() / dst.given_name;
  } else if (dst.exists) {
    if (!replace_existing) return Finish(ERROR_ALREADY_EXISTS);
    struct stat st;
    // A folder may move to a free name but never replace an existing entry.
    if (StatOf(src, &st) && S_ISDIR(st.st_mode)) return Finish(ERROR_ACCESS_DENIED);
    if (std::uint32_t err = CheckReplaceable(dst); err != ERROR_SUCCESS) return Finish(err);
  } else if (!dst.parent_exists) {
    return Finish(ERROR_PATH_NOT_FOUND);
  }
  if (::rename(src.path.c_str(), target.c_str()) == 0) return Finish(ERROR_SUCCESS);
  // Only EXDEV, a move across devices, falls back to copying.
  if (errno != EXDEV) return Finish(Win32FromErrno(errno));
  // Another file system: copy, then remove the source; folders are not carried across.
  struct stat st;
  // Only regular files are carried across; links and folders give ERROR_NOT_SUPPORTED.
  if (::lstat(src.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return Finish(ERROR_NOT_SUPPORTED);
  if (std::uint32_t err = CopyLocalFile(src.path, target); err != ERROR_SUCCESS)
    return Finish(err);
  // The source is unlinked only after the copy succeeded. If unlink fails, both files remain and
  // the error is returned.
  if (::unlink(src.path.c_str()) != 0) return Finish(Win32FromErrno(errno));
  return Finish(ERROR_SUCCESS);
}

std::uint32_t ReadFile(std::string_view path, std::string* bytes) {
  // Cleared up front so a failed read never leaves earlier content in bytes.
  bytes->clear();
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteReadFile(remote, bytes));
  LocalPath p;
  if (std::uint32_t err = ResolveExisting(path, &p); err != ERROR_SUCCESS) return Finish(err);
  return Finish(ReadLocalFile(p.path, bytes));
}

std::uint32_t WriteFile(std::string_view path, std::string_view bytes) {
  if (RemotePath remote; Redirected(path, &remote)) return Finish(RemoteWriteFile(remote, bytes));
  LocalPath p;
  if (std::uint32_t err = ResolvePath(path, &p); err != ERROR_SUCCESS) return Finish(err);
  if (p.exists) {
    // An existing target must be replaceable; a new one needs its parent folder.
    if (std::uint32_t err = CheckReplaceable(p); err != ERROR_SUCCESS) return Finish(err);
  } else if (!p.parent_exists) {
    return Finish(ERROR_PATH_NOT_FOUND);
  }
  // No mode is passed here, so an overwritten file keeps its mode; CopyLocalFile has to undo
  // exactly that with chmod.
  return Finish(WriteFileAtomically(p.path, bytes));
}

}  // namespace plat::files
