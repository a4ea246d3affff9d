#pragma once
// Status codes of directory operations that platform/base does not name.
#include "platform/base/status.h"

namespace plat::ads {

// ERROR_OBJECT_ALREADY_EXISTS as a status code: what the directory answers when an entry of
// that name (or an account of that sAMAccountName) already exists.
inline constexpr std::uint32_t kErrorObjectAlreadyExists = 5010;
inline constexpr HRESULT kStatusObjectExists = HresultFromWin32(kErrorObjectAlreadyExists);
inline constexpr HRESULT kStatusNoSuchObject = HresultFromWin32(ERROR_DS_NO_SUCH_OBJECT);
inline constexpr HRESULT kStatusServerDown = HresultFromWin32(ERROR_DS_SERVER_DOWN);
inline constexpr HRESULT kStatusNotLeaf = HresultFromWin32(ERROR_DS_CANT_ON_NON_LEAF);
inline constexpr HRESULT kStatusInvalidDn = HresultFromWin32(ERROR_DS_INVALID_DN_SYNTAX);
inline constexpr HRESULT kStatusUnwilling = HresultFromWin32(ERROR_DS_UNWILLING_TO_PERFORM);
inline constexpr HRESULT kStatusObjectClassViolation =
    HresultFromWin32(ERROR_DS_OBJ_CLASS_VIOLATION);
inline constexpr HRESULT kStatusNamingViolation = HresultFromWin32(ERROR_DS_NAMING_VIOLATION);
inline constexpr HRESULT kStatusConstraintViolation =
    HresultFromWin32(ERROR_DS_CONSTRAINT_VIOLATION);
inline constexpr HRESULT kStatusNoAttributeOrValue =
    HresultFromWin32(ERROR_DS_NO_ATTRIBUTE_OR_VALUE);
inline constexpr HRESULT kStatusAttributeOrValueExists =
    HresultFromWin32(ERROR_DS_ATTRIBUTE_OR_VALUE_EXISTS);

}  // namespace plat::ads
