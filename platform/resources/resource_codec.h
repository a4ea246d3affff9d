#pragma once
// The compiled form of each kind of resource inside a module's resource table, and its
// decoding. Decoders check every length against the data and fail on anything malformed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/resources/registration_script.h"
#include "platform/resources/resource_types.h"
#include "platform/resources/type_library.h"

namespace plat::res {

using Bytes = std::span<const std::uint8_t>;

std::string EncodeMenu(const Menu& menu);
bool DecodeMenu(Bytes data, Menu* menu);

std::string EncodeDialog(const DialogTemplate& dialog);
bool DecodeDialog(Bytes data, DialogTemplate* dialog);

std::string EncodeRegistrationScript(const RegistrationScript& script);
bool DecodeRegistrationScript(Bytes data, RegistrationScript* script);

std::string EncodeTypeLibrary(const TypeLibrary& library);
bool DecodeTypeLibrary(Bytes data, TypeLibrary* library);

// A file resource: its media type and its bytes as they were in the file.
std::string EncodeFile(std::string_view media_type, std::string_view bytes);
bool DecodeFile(Bytes data, std::string* media_type, Bytes* bytes);

}  // namespace plat::res
