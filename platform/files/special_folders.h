#pragma once
// The folders the platform names for a program: the user's temporary folder and the system
// folder (both under the state folder, created on demand), and the file a module was loaded from.
#include <cstdint>
#include <string>

namespace plat::files {

// "<state>/temp/", ending in a separator as callers append file names to it. Private to the user.
std::uint32_t GetTempFolder(std::string* path);

// "<state>/system", without a trailing separator: where system programs are found. A command
// line naming a program in it is started through the program table of plat::process.
std::uint32_t GetSystemFolder(std::string* path);

// The full path of the executable or shared object that holds `address` (any function or
// object of the module).
std::uint32_t GetModuleFilePath(const void* address, std::string* path);

}  // namespace plat::files
