#pragma once
// Access mask bits: the standard and generic rights every object has, and the specific rights
// of directory objects, files and registry keys. Numbers are the platform's.
#include <cstdint>

namespace plat::sec {

using AccessMask = std::uint32_t;

namespace rights {
// Standard rights.
inline constexpr AccessMask kDelete = 0x00010000;
inline constexpr AccessMask kReadControl = 0x00020000;
inline constexpr AccessMask kWriteDac = 0x00040000;
inline constexpr AccessMask kWriteOwner = 0x00080000;
inline constexpr AccessMask kSynchronize = 0x00100000;
inline constexpr AccessMask kStandardRequired = 0x000F0000;
inline constexpr AccessMask kAccessSystemSecurity = 0x01000000;
inline constexpr AccessMask kMaximumAllowed = 0x02000000;
// Generic rights, mapped to specific ones by the object's generic mapping.
inline constexpr AccessMask kGenericAll = 0x10000000;
inline constexpr AccessMask kGenericExecute = 0x20000000;
inline constexpr AccessMask kGenericWrite = 0x40000000;
inline constexpr AccessMask kGenericRead = 0x80000000;
inline constexpr AccessMask kGenericMask = 0xF0000000;

// Directory objects.
inline constexpr AccessMask kDsCreateChild = 0x0001;
inline constexpr AccessMask kDsDeleteChild = 0x0002;
inline constexpr AccessMask kDsListChildren = 0x0004;
inline constexpr AccessMask kDsSelf = 0x0008;
inline constexpr AccessMask kDsReadProperty = 0x0010;
inline constexpr AccessMask kDsWriteProperty = 0x0020;
inline constexpr AccessMask kDsDeleteTree = 0x0040;
inline constexpr AccessMask kDsListObject = 0x0080;
inline constexpr AccessMask kDsControlAccess = 0x0100;

// Files and folders.
inline constexpr AccessMask kFileReadData = 0x0001;
inline constexpr AccessMask kFileWriteData = 0x0002;
inline constexpr AccessMask kFileAppendData = 0x0004;
inline constexpr AccessMask kFileReadEa = 0x0008;
inline constexpr AccessMask kFileWriteEa = 0x0010;
inline constexpr AccessMask kFileExecute = 0x0020;
inline constexpr AccessMask kFileDeleteChild = 0x0040;
inline constexpr AccessMask kFileReadAttributes = 0x0080;
inline constexpr AccessMask kFileWriteAttributes = 0x0100;
inline constexpr AccessMask kFileAllAccess = 0x001F01FF;
inline constexpr AccessMask kFileGenericRead = 0x00120089;
inline constexpr AccessMask kFileGenericWrite = 0x00120116;
inline constexpr AccessMask kFileGenericExecute = 0x001200A0;

// Registry keys.
inline constexpr AccessMask kKeyAllAccess = 0x000F003F;
inline constexpr AccessMask kKeyRead = 0x00020019;
inline constexpr AccessMask kKeyWrite = 0x00020006;
inline constexpr AccessMask kKeyExecute = 0x00020019;
}  // namespace rights

// What each generic right means for one kind of object.
struct GenericMapping {
  AccessMask read;
  AccessMask write;
  AccessMask execute;
  AccessMask all;
};

inline constexpr GenericMapping kFileGenericMapping{rights::kFileGenericRead, rights::kFileGenericWrite,
                                                    rights::kFileGenericExecute, rights::kFileAllAccess};
// Directory objects: read = list, read properties, list object, read control; write = write
// properties and self, read control; execute = list, read control; all = every right.
inline constexpr GenericMapping kDirectoryGenericMapping{0x00020094, 0x00020028, 0x00020004, 0x000F01FF};
inline constexpr GenericMapping kRegistryGenericMapping{rights::kKeyRead, rights::kKeyWrite,
                                                        rights::kKeyExecute, rights::kKeyAllAccess};

// The mask with its generic bits replaced by the specific rights they stand for.
constexpr AccessMask MapGenericRights(AccessMask mask, const GenericMapping& mapping) {
  AccessMask out = mask & ~rights::kGenericMask;
  if (mask & rights::kGenericRead) out |= mapping.read;
  if (mask & rights::kGenericWrite) out |= mapping.write;
  if (mask & rights::kGenericExecute) out |= mapping.execute;
  if (mask & rights::kGenericAll) out |= mapping.all;
  return out;
}

}  // namespace plat::sec
