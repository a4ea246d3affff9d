#include "platform/resources/module.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>

#include "platform/resources/resource_table.h"

namespace plat::res {
namespace {

const void* BaseOf(const void* address) {
  Dl_info info;
  if (!address || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

// The link map of the main program heads the list of loaded objects.
link_map* FirstLinkMap() {
  void* self = dlopen(nullptr, RTLD_LAZY);
  if (!self) return nullptr;
  link_map* map = nullptr;
  if (dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) map = nullptr;
  dlclose(self);
  while (map && map->l_prev) map = map->l_prev;
  return map;
}

// The loaded object's base, from its dynamic section (which lies inside it).
const void* BaseOfMap(const link_map* map) { return BaseOf(map->l_ld); }

// The table the object at `base` exports, looked up through `handle`, accepted only when the
// symbol found lies in that same object and is large enough for the table it announces.
std::span<const std::uint8_t> TableIn(void* handle, const void* base) {
  void* symbol = dlsym(handle, kTableSymbol);
  if (!symbol) return {};
  Dl_info info;
  void* extra = nullptr;  // the symbol's table entry, which gives its size
  if (dladdr1(symbol, &info, &extra, RTLD_DL_SYMENT) == 0 || info.dli_fbase != base || !extra) {
    return {};
  }
  const auto* entry = static_cast<const ElfW(Sym)*>(extra);
  std::span<const std::uint8_t> bytes(static_cast<const std::uint8_t*>(symbol), entry->st_size);
  std::uint32_t size = ResourceTable::AnnouncedSize(bytes);
  if (size == 0 || size > bytes.size()) return {};
  return bytes.first(size);
}

std::string FileNameOfMap(const link_map* map) {
  std::error_code ec;
  if (map->l_prev == nullptr) {  // the program: its link map carries no name
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.string();
  }
  if (!map->l_name || !*map->l_name) return "";
  std::filesystem::path name = std::filesystem::absolute(map->l_name, ec);
  return ec ? map->l_name : name.string();
}

}  // namespace

Module ModuleAtBase(const void* base) {
  if (!base) return Module();
  link_map* first = FirstLinkMap();
  for (link_map* map = first; map; map = map->l_next) {
    if (BaseOfMap(map) != base) continue;
    // The program's own handle is dlopen(nullptr); a shared object is reopened by name
    // without loading anything, which only adds a reference for the moment of the lookup.
    void* handle = map == first ? dlopen(nullptr, RTLD_LAZY)
                                : dlopen(map->l_name, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return Module(base, {});
    std::span<const std::uint8_t> table = TableIn(handle, base);
    dlclose(handle);
    return Module(base, table);
  }
  return Module(base, {});
}

Module ModuleOf(const void* address) { return ModuleAtBase(BaseOf(address)); }

Module MainModule() {
  link_map* first = FirstLinkMap();
  return first ? ModuleAtBase(BaseOfMap(first)) : Module();
}

Module ModuleFromHandle(void* dl_handle) {
  link_map* map = nullptr;
  if (!dl_handle || dlinfo(dl_handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return Module();
  return ModuleAtBase(BaseOfMap(map));
}

Module FindLoadedModule(const std::string& path) {
  std::error_code ec;
  std::filesystem::path wanted = std::filesystem::weakly_canonical(path, ec);
  if (ec) return Module();
  for (link_map* map = FirstLinkMap(); map; map = map->l_next) {
    std::string name = FileNameOfMap(map);
    if (name.empty()) continue;
    std::filesystem::path candidate = std::filesystem::weakly_canonical(name, ec);
    if (!ec && candidate == wanted) return ModuleAtBase(BaseOfMap(map));
  }
  return Module();
}

std::string ModuleFileName(const Module& module) {
  if (!module) return "";
  for (link_map* map = FirstLinkMap(); map; map = map->l_next) {
    if (BaseOfMap(map) == module.base()) return FileNameOfMap(map);
  }
  return "";
}

}  // namespace plat::res
