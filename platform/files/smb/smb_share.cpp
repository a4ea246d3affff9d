/*
 * Carries out the remote-share file operations on one SMB share through Samba's client library,
 * turning each library errno into a Win32 error code. Every file and security operation takes
 * mutex_; the file operations connect on demand through Connect, which logs on by statting the
 * share root, and address entries through Url. The Locked helpers and MissingError expect the lock
 * to be held already. A failed library call goes through Failure, which drops the context when the
 * connection is lost so that the next call connects again, and leaves words for
 * LastSmbErrorMessage in a per-thread string. Security descriptors go through an
 * SmbSecurityChannel made on first use.
 */
#include "platform/files/smb/smb_share.h"

#include <fcntl.h>
#include <libsmbclient.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "platform/base/status.h"
#include "platform/base/text.h"

namespace plat::files::smb {
namespace {

// Per-thread text behind LastSmbErrorMessage: Connect clears it when it starts a connection, and
// Connect and Failure fill it, so it describes a failure on the calling thread only.
thread_local std::string last_message;

// Room for a path component in a URL: everything but unreserved characters percent-encoded,
// so a name is never read as a separator, an option or a user.
std::string Encode(std::string_view name) {
  // Each byte outside the kept set becomes '%' and two uppercase hex digits of its value, so "a
  // b/c" becomes "a%20b%2Fc". UTF-8 names are taken byte by byte, so a two-byte character yields
  // two escapes.
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : name) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::strchr("-._~{}", c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Seconds and nanoseconds are summed before the cast to the clock's tick, so {1, 500000000} gives
// a point 1.5 s after the epoch.
std::chrono::system_clock::time_point TimeOf(const timespec& t) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec)));
}

timeval TimevalOf(std::chrono::system_clock::time_point t) {
  // Works in whole microseconds and splits them: 1,500,000 us gives {1, 500000}, and anything
  // finer than a microsecond is dropped.
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
  return timeval{static_cast<time_t>(us / 1000000), static_cast<suseconds_t>(us % 1000000)};
}

// Folders get the directory attribute and size zero; a file whose stat has no owner write bit is
// read-only.
FileInfo InfoOfStat(std::string name, const struct stat& st) {
  FileInfo info;
  info.name = std::move(name);
  const bool folder = S_ISDIR(st.st_mode);
  if (folder) info.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  // The library gives a read-only file no write bit.
  if (!folder && (st.st_mode & S_IWUSR) == 0) info.attributes |= FILE_ATTRIBUTE_READONLY;
  // A file with neither bit reports FILE_ATTRIBUTE_NORMAL alone.
  if (info.attributes == 0) info.attributes = FILE_ATTRIBUTE_NORMAL;
  info.size = folder ? 0 : static_cast<std::uint64_t>(st.st_size);
  info.last_access_time = TimeOf(st.st_atim);
  info.last_write_time = TimeOf(st.st_mtim);
  // A stat carries no creation time, so it is reported as equal to the last write time.
  info.creation_time = info.last_write_time;
  return info;
}

// Same rules as InfoOfStat, but from a listing entry whose attrs already hold DOS attribute bits;
// its birth time is used when present, a zero tv_sec meaning it has none.
FileInfo InfoOfEntry(const libsmb_file_info& entry) {
  FileInfo info;
  info.name = entry.name;
  const bool folder = (entry.attrs & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (folder) info.attributes |= FILE_ATTRIBUTE_DIRECTORY;
  if (!folder && (entry.attrs & FILE_ATTRIBUTE_READONLY)) info.attributes |= FILE_ATTRIBUTE_READONLY;
  if (info.attributes == 0) info.attributes = FILE_ATTRIBUTE_NORMAL;
  info.size = folder ? 0 : entry.size;
  info.last_access_time = TimeOf(entry.atime_ts);
  info.last_write_time = TimeOf(entry.mtime_ts);
  info.creation_time = entry.btime_ts.tv_sec != 0 ? TimeOf(entry.btime_ts) : info.last_write_time;
  return info;
}

// Failure drops the context for exactly these errors; any other error leaves the connection in
// use.
bool IsConnectionLoss(int err) {
  switch (err) {
    case ETIMEDOUT: case ECONNRESET: case ECONNABORTED: case EPIPE: case ENOTCONN:
    case ECONNREFUSED: case EHOSTUNREACH: case ENETUNREACH: case EHOSTDOWN: case ENETDOWN:
      return true;
    default:
      return false;
  }
}

// Anything unlisted falls to Win32FromErrno. EISDIR and EROFS count as denied access, and a lost
// or unreachable host as a bad network path.
std::uint32_t Win32OfErrno(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_DIRECTORY;
    case EACCES: case EPERM: case EISDIR: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC: case EDQUOT: return ERROR_DISK_FULL;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENODEV: return ERROR_BAD_NET_NAME;
    case ETIMEDOUT: return ERROR_TIMEOUT;
    case ECONNREFUSED: return ERROR_CONNECTION_REFUSED;
    case EHOSTUNREACH: case ENETUNREACH: case EHOSTDOWN: case ENETDOWN: return ERROR_BAD_NETPATH;
    // The connection went away under the call.
    case ECONNRESET: case ECONNABORTED: case EPIPE: case ENOTCONN: return ERROR_BAD_NETPATH;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return Win32FromErrno(err);
  }
}

// The library's own messages go nowhere: failures are reported through the status of the
// call that met them.
void Silence(void*, int, const char*) {}

// The default check sends an echo before reusing a connection that was idle; a dead
// connection shows in the call itself, which then drops it, so no echo is needed.
int AssumeServerAlive(SMBCCTX*, SMBCSRV*) { return 0; }

// Fills one of the library's fixed-size credential buffers; size counts the terminating NUL, so
// with size 5 "abcd" fits and "abcde" leaves an empty string. A zero or negative size writes
// nothing.
void CopyInto(std::string_view text, char* buffer, int size) {
  if (size <= 0) return;
  if (text.size() >= static_cast<std::size_t>(size)) {
    buffer[0] = '\0';  // cut, it would be another name: present none
    return;
  }
  // An empty view may have no buffer at all; memcpy must not be handed that.
  if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
}

// Whether a DACL written inherits from its folder travels beside the descriptor.
std::uint32_t DaclProtection(bool protect) { return protect ? 0x80000000 : 0x20000000; }

// Sixteen lowercase hex digits from a generator seeded once per thread, so threads never share its
// state; text holds the 16 digits and the NUL.
std::string RandomSuffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

}  // namespace

std::string LastSmbErrorMessage() { return last_message; }
void SetLastSmbErrorMessage(std::string message) { last_message = std::move(message); }

// Nothing connects here; the first file call does, through Connect.
SmbShare::SmbShare(SmbSettings settings, std::string share)
    : settings_(std::move(settings)), share_(std::move(share)) {}

// Drop moves a live context into dropped_, so this loop frees each context still held, the live
// one included.
SmbShare::~SmbShare() {
  Drop();
  for (SMBCCTX* context : dropped_) smbc_free_context(context, 1);
}

// Called by the library when the server asks for credentials. The share stored itself as the
// context's user data in Connect, and the domain, user and password prepared by LogonFor are
// copied out; server and share are ignored, since one logon answers every request.
void SmbShare::Authenticate(SMBCCTX* context, const char*, const char*, char* workgroup,
                            int workgroup_size, char* user, int user_size, char* password,
                            int password_size) {
  auto* self = static_cast<SmbShare*>(smbc_getOptionUserData(context));
  CopyInto(self->logon_.domain, workgroup, workgroup_size);
  CopyInto(self->logon_.user, user, user_size);
  CopyInto(self->logon_.password.text(), password, password_size);
}

std::string SmbShare::Url(const ShareNames& path) const {
  std::string url = "smb://" + settings_.server + "/" + Encode(share_);
  for (const std::string& name : path) url += "/" + Encode(name);
  return url;
}

// Returns at once while a context is held. Otherwise the logon is read first, so a refused
// password file stops here before any context exists; the context then allows only SMB2.02 through
// SMB3, never logs on anonymously or falls back from Kerberos, and waits settings_.timeout per
// call (15 s becomes 15000 ms).
std::uint32_t SmbShare::Connect() {
  if (context_) return ERROR_SUCCESS;
  last_message.clear();
  std::string why;
  if (std::uint32_t err = LogonFor(settings_, &logon_, &why); err != ERROR_SUCCESS) {
    last_message = why;
    return err;
  }
  SMBCCTX* context = smbc_new_context();
  if (!context) return ERROR_NOT_ENOUGH_MEMORY;
  smbc_setLogCallback(context, nullptr, &Silence);
  smbc_setDebug(context, 0);
  // Authenticate finds this share through the user data, so a context must not outlive the share;
  // the destructor frees every one still held.
  smbc_setOptionUserData(context, this);
  smbc_setFunctionAuthDataWithContext(context, &SmbShare::Authenticate);
  smbc_setFunctionCheckServer(context, &AssumeServerAlive);
  smbc_setTimeout(context, static_cast<int>(settings_.timeout.count() * 1000));
  smbc_setOptionProtocols(context, "SMB2_02", "SMB3");
  smbc_setOptionNoAutoAnonymousLogin(context, 1);
  const bool kerberos = settings_.auth == ads::ldap::AuthKind::kKerberos;
  smbc_setOptionUseKerberos(context, kerberos);
  smbc_setOptionFallbackAfterKerberos(context, 0);
  // No context is held yet, so a failed init is freed at once rather than dropped.
  if (!smbc_init_context(context)) {
    const int err = errno;
    smbc_free_context(context, 1);
    last_message = "cannot start the SMB client library";
    return Win32OfErrno(err);
  }
  context_ = context;
  // Counted once the context is initialised, even when the logon stat below then fails.
  ++connections_;
  // Log on now, so that a refused logon is told as such and not as the failure of a file.
  struct stat st;
  // Statting the share root makes the library set up the session now.
  const bool connected = smbc_getFunctionStat(context_)(context_, Url({}).c_str(), &st) == 0;
  if (connected) {
    // The server answers again, so freeing the old contexts no longer waits out the time limit.
    for (SMBCCTX* old : dropped_) smbc_free_context(old, 1);
    dropped_.clear();
  } else {
    const int err = errno;
    Drop();
    const std::string as = kerberos ? "with the Kerberos ticket of the user"
                                    : "as " + settings_.account;
    last_message = "cannot open \\\\" + settings_.server + "\\" + share_ + " " + as + ": " +
                   std::strerror(err);
    // A refused logon comes back from the library as one of these; any other errno keeps its usual
    // mapping.
    if (err == EINVAL || err == EACCES || err == EPERM) return ERROR_LOGON_FAILURE;
    return Win32OfErrno(err);
  }
  return ERROR_SUCCESS;
}

// Keeps the context for later freeing instead of freeing it here, and wipes the password; the next
// Connect reads it again through LogonFor.
void SmbShare::Drop() {
  if (context_) dropped_.push_back(context_);
  context_ = nullptr;
  logon_.password.Wipe();
}

// Only connection-loss errors rewrite last_message and drop the context, after which context_ is
// null; callers check it before closing a handle. A timeout names the limit, as in "(no answer
// within 15 s)".
std::uint32_t SmbShare::Failure(int err) {
  if (IsConnectionLoss(err)) {
    last_message = "\\\\" + settings_.server + "\\" + share_ + ": " + std::strerror(err) +
                   (err == ETIMEDOUT ? " (no answer within " +
                                           std::to_string(settings_.timeout.count()) + " s)"
                                     : "");
    Drop();
  }
  return Win32OfErrno(err);
}

// Looks at the parent: for {"a","b"} it stats {"a"}. A folder means only b is missing
// (ERROR_FILE_NOT_FOUND); a file, or a missing a, means the path cannot exist
// (ERROR_PATH_NOT_FOUND); any other failure passes on. Paths of one component or none lie in the
// share root.
std::uint32_t SmbShare::MissingError(const ShareNames& path) {
  if (path.size() < 2) return ERROR_FILE_NOT_FOUND;
  const ShareNames parent(path.begin(), path.end() - 1);
  FileInfo info;
  const std::uint32_t err = StatLocked(parent, &info);
  if (err == ERROR_SUCCESS)
    return (info.attributes & FILE_ATTRIBUTE_DIRECTORY) ? ERROR_FILE_NOT_FOUND
                                                        : ERROR_PATH_NOT_FOUND;
  return err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND ? ERROR_PATH_NOT_FOUND : err;
}

// ENOENT comes back as ERROR_FILE_NOT_FOUND without looking at the parent; callers wanting the
// finer answer pass it to MissingError. The share root gets an empty name.
std::uint32_t SmbShare::StatLocked(const ShareNames& path, FileInfo* info) {
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  struct stat st;
  if (smbc_getFunctionStat(context_)(context_, Url(path).c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return ERROR_FILE_NOT_FOUND;
    return Failure(err);
  }
  *info = InfoOfStat(path.empty() ? std::string() : path.back(), st);
  return ERROR_SUCCESS;
}

// A missing path is refined by MissingError into file-not-found or path-not-found.
std::uint32_t SmbShare::GetInfo(const ShareNames& path, FileInfo* info) {
  std::lock_guard lock(mutex_);
  std::uint32_t err = StatLocked(path, info);
  return err == ERROR_FILE_NOT_FOUND ? MissingError(path) : err;
}

// Folders, and files already in the wanted state, succeed without a write. The DOS attributes
// travel as the extended attribute system.dos_attr.mode, a hex number, read, changed and written
// back whole so the other bits survive.
std::uint32_t SmbShare::SetReadOnly(const ShareNames& path, bool read_only) {
  std::lock_guard lock(mutex_);
  FileInfo info;
  if (std::uint32_t err = StatLocked(path, &info); err != ERROR_SUCCESS)
    return err == ERROR_FILE_NOT_FOUND ? MissingError(path) : err;
  if (info.attributes & FILE_ATTRIBUTE_DIRECTORY) return ERROR_SUCCESS;
  if (((info.attributes & FILE_ATTRIBUTE_READONLY) != 0) == read_only) return ERROR_SUCCESS;
  const std::string url = Url(path);
  // Zeroed and filled to one byte less than its size, so the text stays NUL-terminated for
  // strtoul.
  char value[32] = {};
  if (smbc_getFunctionGetxattr(context_)(context_, url.c_str(), "system.dos_attr.mode", value,
                                         sizeof value - 1) < 0)
    return Failure(errno);
  // Base 16 accepts the 0x prefix: "0x21" gives 0x21, and clearing read-only (0x1) leaves 0x20,
  // written back as "0x20".
  unsigned long mode = std::strtoul(value, nullptr, 16);
  mode = read_only ? (mode | FILE_ATTRIBUTE_READONLY) & ~0x80ul
                   : mode & ~static_cast<unsigned long>(FILE_ATTRIBUTE_READONLY);
  // A mode with no bits left is written as FILE_ATTRIBUTE_NORMAL instead of zero.
  if (mode == 0) mode = FILE_ATTRIBUTE_NORMAL;
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", mode);
  if (smbc_getFunctionSetxattr(context_)(context_, url.c_str(), "system.dos_attr.mode", text,
                                         std::strlen(text), 0) != 0)
    return Failure(errno);
  return ERROR_SUCCESS;
}

// Only access and write times are sent, in the access-then-write order utimes takes; the creation
// time in times is not used.
std::uint32_t SmbShare::SetTimes(const ShareNames& path, const FileInfo& times) {
  std::lock_guard lock(mutex_);
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  timeval tv[2] = {TimevalOf(times.last_access_time), TimevalOf(times.last_write_time)};
  if (smbc_getFunctionUtimes(context_)(context_, Url(path).c_str(), tv) != 0) {
    const int err = errno;
    return err == ENOENT ? MissingError(path) : Failure(err);
  }
  return ERROR_SUCCESS;
}

// ENOENT is taken as a missing folder above, so it maps straight to ERROR_PATH_NOT_FOUND without
// MissingError.
std::uint32_t SmbShare::CreateFolder(const ShareNames& path) {
  std::lock_guard lock(mutex_);
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  if (smbc_getFunctionMkdir(context_)(context_, Url(path).c_str(), 0755) != 0) {
    const int err = errno;
    return err == ENOENT ? ERROR_PATH_NOT_FOUND : Failure(err);
  }
  return ERROR_SUCCESS;
}

std::uint32_t SmbShare::RemoveFolder(const ShareNames& path) {
  std::lock_guard lock(mutex_);
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  if (smbc_getFunctionRmdir(context_)(context_, Url(path).c_str()) != 0) {
    const int err = errno;
    return err == ENOENT ? MissingError(path) : Failure(err);
  }
  return ERROR_SUCCESS;
}

std::uint32_t SmbShare::DeleteFile(const ShareNames& path) {
  std::lock_guard lock(mutex_);
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  if (smbc_getFunctionUnlink(context_)(context_, Url(path).c_str()) != 0) {
    const int err = errno;
    return err == ENOENT ? MissingError(path) : Failure(err);
  }
  return ERROR_SUCCESS;
}

// The source must exist; the target is looked at only when it names a different entry, and what
// may not be replaced is refused before the library is called.
std::uint32_t SmbShare::Rename(const ShareNames& from, const ShareNames& to,
                               bool replace_existing) {
  std::lock_guard lock(mutex_);
  FileInfo source, target;
  if (std::uint32_t err = StatLocked(from, &source); err != ERROR_SUCCESS)
    return err == ERROR_FILE_NOT_FOUND ? MissingError(from) : err;
  // Compared without case: renaming "a/File" to "a/FILE" only changes case, and statting the
  // target would find the source itself and refuse.
  const bool same_entry =
      from.size() == to.size() && std::equal(from.begin(), from.end(), to.begin(),
                                             [](const std::string& a, const std::string& b) {
                                               return EqualsNoCase(a, b);
                                             });
  if (!same_entry) {
    const std::uint32_t err = StatLocked(to, &target);
    if (err == ERROR_SUCCESS) {
      // The library replaces by deleting the target first: refuse what may not be replaced.
      if (!replace_existing) return ERROR_ALREADY_EXISTS;
      // Replacement is allowed only file over file.
      if ((source.attributes | target.attributes) & FILE_ATTRIBUTE_DIRECTORY)
        return ERROR_ACCESS_DENIED;
      if (target.attributes & FILE_ATTRIBUTE_READONLY) return ERROR_ACCESS_DENIED;
    } else if (err == ERROR_FILE_NOT_FOUND) {
      // A missing target is fine only when its folder exists; otherwise MissingError's path error
      // is returned.
      if (std::uint32_t missing = MissingError(to); missing != ERROR_FILE_NOT_FOUND) return missing;
    } else {
      return err;
    }
  }
  // Every StatLocked above connected first, and each failure returned early, so context_ is live
  // here.
  if (smbc_getFunctionRename(context_)(context_, Url(from).c_str(), context_, Url(to).c_str()) != 0)
    return Failure(errno);
  return ERROR_SUCCESS;
}

// Reads the whole file in 1 MiB chunks, and bytes is empty on every failure; a 2 MiB file takes
// three reads of 1 MiB, 1 MiB and 0 bytes.
std::uint32_t SmbShare::ReadLocked(const ShareNames& path, std::string* bytes) {
  bytes->clear();
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  SMBCFILE* file = smbc_getFunctionOpen(context_)(context_, Url(path).c_str(), O_RDONLY, 0);
  if (!file) {
    const int err = errno;
    return err == ENOENT ? MissingError(path) : Failure(err);
  }
  // The library reads on to the end of the file or of the buffer, so a short read is the end.
  constexpr std::size_t kChunk = 1 << 20;
  std::string buffer(kChunk, '\0');
  std::uint32_t error = ERROR_SUCCESS;
  for (;;) {
    const ssize_t got = smbc_getFunctionRead(context_)(context_, file, buffer.data(), kChunk);
    if (got < 0) {
      // EISDIR from a read is reported as denied access and never passes through Failure.
      error = errno == EISDIR ? ERROR_ACCESS_DENIED : Failure(errno);
      break;
    }
    bytes->append(buffer.data(), static_cast<std::size_t>(got));
    if (static_cast<std::size_t>(got) < kChunk) break;
  }
  // A lost connection left context_ null, and the handle is then not closed through it.
  if (context_) smbc_getFunctionClose(context_)(context_, file);
  if (error != ERROR_SUCCESS) bytes->clear();
  return error;
}

std::uint32_t SmbShare::ReadFile(const ShareNames& path, std::string* bytes) {
  std::lock_guard lock(mutex_);
  return ReadLocked(path, bytes);
}

// Creates path exclusively, so an existing file is never overwritten, then writes until every byte
// is taken; the caller must have connected. A write of zero bytes ends the loop as
// ERROR_WRITE_FAULT rather than spinning.
std::uint32_t SmbShare::WriteNewLocked(const ShareNames& path, std::string_view bytes) {
  SMBCFILE* file = smbc_getFunctionOpen(context_)(context_, Url(path).c_str(),
                                                  O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (!file) {
    const int err = errno;
    return err == ENOENT ? ERROR_PATH_NOT_FOUND : Failure(err);
  }
  std::uint32_t error = ERROR_SUCCESS;
  while (!bytes.empty()) {
    const ssize_t put = smbc_getFunctionWrite(context_)(context_, file, bytes.data(), bytes.size());
    if (put <= 0) {
      error = put < 0 ? Failure(errno) : ERROR_WRITE_FAULT;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  // A close error counts only when the writes succeeded, so the first failure is the one reported.
  if (context_ && smbc_getFunctionClose(context_)(context_, file) != 0 && error == ERROR_SUCCESS)
    error = Failure(errno);
  return error;
}

// path must name at least one component, since the temporary name is built on its last.
std::uint32_t SmbShare::WriteFile(const ShareNames& path, std::string_view bytes) {
  std::lock_guard lock(mutex_);
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  // The new content goes to a file of its own beside the target and is renamed over it once
  // whole, so a failure leaves the old file as it was.
  ShareNames temp = path;
  // For "report.txt" the file beside it is "report.txt.tmp-" plus 16 hex digits.
  temp.back() += ".tmp-" + RandomSuffix();
  // The new file keeps the security of the one it replaces (a delegation on it, say), where
  // descriptors can be carried at all.
  std::vector<std::uint8_t> kept;
  if (!security_) security_ = std::make_unique<SmbSecurityChannel>(settings_, share_);
  if (security_->Available()) {
    namespace si = sec::security_info;
    const std::uint32_t err = security_->Get(path, si::kOwner | si::kGroup | si::kDacl, &kept);
    // No file to replace means nothing to copy; any other failure stops before anything is
    // written.
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) kept.clear();
    else if (err != ERROR_SUCCESS) return err;
  }
  std::uint32_t written = WriteNewLocked(temp, bytes);
  if (written == ERROR_SUCCESS && !kept.empty()) {
    namespace si = sec::security_info;
    sec::SecurityDescriptor sd;
    // A descriptor that cannot be decoded is written as unprotected.
    const bool protect = SUCCEEDED(sec::SecurityDescriptor::FromBinary(kept, &sd)) && sd.DaclProtected();
    written = security_->Set(temp, si::kOwner | si::kGroup | si::kDacl | DaclProtection(protect), kept);
  }
  // The partial file is deleted, unless the connection was lost, in which case it stays.
  if (written != ERROR_SUCCESS) {
    if (context_) smbc_getFunctionUnlink(context_)(context_, Url(temp).c_str());
    return written;
  }
  const std::string from = Url(temp), to = Url(path);
  if (smbc_getFunctionRename(context_)(context_, from.c_str(), context_, to.c_str()) == 0)
    return ERROR_SUCCESS;
  const int err = errno;
  // Failure drops the context when the connection went away.
  std::uint32_t error = Failure(err);
  if (!context_) return error;  // the connection is gone: the file beside stays for later
  FileInfo target;
  // Target still there: the rename was refused; a folder or read-only target becomes denied
  // access, any other keeps the rename's error, and the new file is removed. Target gone: the
  // rename is tried once more.
  if (StatLocked(path, &target) == ERROR_SUCCESS) {
    // A folder or a read-only file in the way stays.
    if (target.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
      error = ERROR_ACCESS_DENIED;
    smbc_getFunctionUnlink(context_)(context_, from.c_str());
  } else if (smbc_getFunctionRename(context_)(context_, from.c_str(), context_, to.c_str()) == 0) {
    // The library took the old file away before its rename failed: the new one takes its place.
    error = ERROR_SUCCESS;
  }
  return error;
}

// A missing folder reports ERROR_FILE_NOT_FOUND directly, without MissingError. Entries come in
// the server's order, with ".", ".." and nameless ones skipped, until readdirplus returns null.
std::uint32_t SmbShare::List(const ShareNames& folder, std::vector<FileInfo>* entries) {
  std::lock_guard lock(mutex_);
  entries->clear();
  if (std::uint32_t err = Connect(); err != ERROR_SUCCESS) return err;
  SMBCFILE* dir = smbc_getFunctionOpendir(context_)(context_, Url(folder).c_str());
  if (!dir) {
    const int err = errno;
    return err == ENOENT ? ERROR_FILE_NOT_FOUND : Failure(err);
  }
  while (const libsmb_file_info* entry = smbc_getFunctionReaddirPlus(context_)(context_, dir)) {
    const std::string_view name = entry->name ? entry->name : "";
    if (name.empty() || name == "." || name == "..") continue;
    entries->push_back(InfoOfEntry(*entry));
  }
  smbc_getFunctionClosedir(context_)(context_, dir);
  return ERROR_SUCCESS;
}

// Only owner, group and DACL are asked of the server, whatever info holds; Select then trims the
// decoded descriptor to the parts info names. The channel is made on first use and shared with
// WriteFile; no Connect happens here.
std::uint32_t SmbShare::GetSecurity(const ShareNames& path, std::uint32_t info,
                                    sec::SecurityDescriptor* sd) {
  namespace si = sec::security_info;
  std::lock_guard lock(mutex_);
  if (!security_) security_ = std::make_unique<SmbSecurityChannel>(settings_, share_);
  std::vector<std::uint8_t> bytes;
  std::uint32_t err = security_->Get(path, info & (si::kOwner | si::kGroup | si::kDacl), &bytes);
  if (err == ERROR_FILE_NOT_FOUND) return MissingError(path);
  if (err != ERROR_SUCCESS) return err;
  sec::SecurityDescriptor decoded;
  if (FAILED(sec::SecurityDescriptor::FromBinary(bytes, &decoded))) return ERROR_INVALID_SECURITY_DESCR;
  *sd = decoded.Select(info);
  return ERROR_SUCCESS;
}

// When a DACL is written, the protection state of sd goes along in info as one of the two
// DaclProtection flags.
std::uint32_t SmbShare::SetSecurity(const ShareNames& path, std::uint32_t info,
                                    const sec::SecurityDescriptor& sd) {
  std::lock_guard lock(mutex_);
  // A server keeps a DACL's auto-inherited mark only when the writer asks for it.
  sec::SecurityDescriptor sent = sd;
  if (sent.control & sec::sd_control::kDaclAutoInherited)
    sent.control |= sec::sd_control::kDaclAutoInheritReq;
  std::vector<std::uint8_t> bytes;
  if (FAILED(sent.ToBinary(&bytes))) return ERROR_INVALID_SECURITY_DESCR;
  if (info & sec::security_info::kDacl) info |= DaclProtection(sd.DaclProtected());
  if (!security_) security_ = std::make_unique<SmbSecurityChannel>(settings_, share_);
  const std::uint32_t err = security_->Set(path, info, bytes);
  return err == ERROR_FILE_NOT_FOUND ? MissingError(path) : err;
}

}  // namespace plat::files::smb
