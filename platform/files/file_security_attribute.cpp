#include "platform/files/file_security_attribute.h"

#include <atomic>
#include <cerrno>
#include <sys/xattr.h>
#include <vector>

#include "platform/base/status.h"

namespace plat::files {
namespace {

// Outside the namespaces the kernel knows, so every file system refuses it as unsupported.
constexpr const char kUnsupportedName[] = "nimba.sd";
std::atomic<const char*> attribute_name{kSecurityAttributeName};

// The largest value an extended attribute can hold.
constexpr std::size_t kMaxValueSize = 65536;

bool IsUnsupported(int err) { return err == ENOTSUP || err == EOPNOTSUPP; }

std::uint32_t ErrorOf(int err) {
  if (IsUnsupported(err)) return ERROR_NOT_SUPPORTED;
  // The attribute does not fit beside the file's other attributes.
  if (err == E2BIG) return ERROR_DISK_FULL;
  return Win32FromErrno(err);
}

// The Win32 error of a failed decode; the descriptor error when the code carries none.
std::uint32_t DecodeError(HRESULT hr) {
  std::uint32_t error = Win32FromHresult(hr);
  return error != ERROR_SUCCESS ? error : ERROR_INVALID_SECURITY_DESCR;
}

}  // namespace

std::uint32_t ReadOwnSecurity(const std::filesystem::path& file,
                              std::optional<sec::SecurityDescriptor>* sd) {
  sd->reset();
  std::vector<std::uint8_t> bytes(kMaxValueSize);
  ssize_t n = ::getxattr(file.c_str(), attribute_name.load(), bytes.data(), bytes.size());
  if (n < 0) {
    if (errno == ENODATA || IsUnsupported(errno)) return ERROR_SUCCESS;
    return ErrorOf(errno);
  }
  bytes.resize(static_cast<std::size_t>(n));
  sec::SecurityDescriptor decoded;
  if (HRESULT hr = sec::SecurityDescriptor::FromBinary(bytes, &decoded); FAILED(hr))
    return DecodeError(hr);
  // Audit lists are not kept for files; a stored one is not ours and is ignored.
  decoded = decoded.Select(sec::security_info::kOwner | sec::security_info::kGroup |
                           sec::security_info::kDacl);
  *sd = std::move(decoded);
  return ERROR_SUCCESS;
}

std::uint32_t WriteOwnSecurity(const std::filesystem::path& file, const sec::SecurityDescriptor& sd) {
  std::vector<std::uint8_t> bytes;
  if (HRESULT hr = sd.ToBinary(&bytes); FAILED(hr)) return DecodeError(hr);
  if (::setxattr(file.c_str(), attribute_name.load(), bytes.data(), bytes.size(), 0) != 0)
    return ErrorOf(errno);
  return ERROR_SUCCESS;
}

std::uint32_t RemoveOwnSecurity(const std::filesystem::path& file) {
  if (::removexattr(file.c_str(), attribute_name.load()) == 0) return ERROR_SUCCESS;
  // Where there is no attribute, or none can be kept, there is nothing to remove.
  if (errno == ENODATA || IsUnsupported(errno)) return ERROR_SUCCESS;
  return ErrorOf(errno);
}

ScopedSecurityAttributeUnsupported::ScopedSecurityAttributeUnsupported() {
  attribute_name = kUnsupportedName;
}

ScopedSecurityAttributeUnsupported::~ScopedSecurityAttributeUnsupported() {
  attribute_name = kSecurityAttributeName;
}

}  // namespace plat::files
