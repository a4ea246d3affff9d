/*
 * Finds the file mapped at an address through dladdr, preferring its canonical path and falling
 * back to the absolute one.
 */
#include <dlfcn.h>

#include "platform/com/module_entry.h"

namespace plat::com {

std::filesystem::path ModuleFileOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname) return {};
  std::error_code ec;
  // An empty file name stands for the main program.
  if (!*info.dli_fname) return std::filesystem::canonical("/proc/self/exe", ec);  // the program
  auto path = std::filesystem::canonical(info.dli_fname, ec);
  return ec ? std::filesystem::absolute(info.dli_fname, ec) : path;
}

}  // namespace plat::com
