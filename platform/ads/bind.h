#pragma once
// Binding a path to a directory object, and the choice of backend by server name.
#include <memory>
#include <string>
#include <string_view>

#include "platform/ads/core/backend.h"
#include "platform/ads/directory_object.h"

namespace plat::ads {

// The backend that serves a server name, as the platform configuration says: a controller by
// name or DNS name, or a domain by name (its default controller); an empty name is the
// machine's own domain. ERROR_DS_SERVER_DOWN when nothing of that name is configured or the
// directory cannot be reached.
HRESULT OpenBackend(std::string_view server, std::shared_ptr<Backend>* out);

// Binds an ADs path with the user's own credentials. Success means the object exists and was
// read. Malformed paths give E_ADS_BAD_PATHNAME, a missing object ERROR_DS_NO_SUCH_OBJECT, an
// unknown or unreachable server ERROR_DS_SERVER_DOWN.
HRESULT Bind(std::u16string_view path, std::shared_ptr<DirectoryObject>* out);

}  // namespace plat::ads
