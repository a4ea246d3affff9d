/*
 * Reads strings, bitmaps and icons out of the module that contains this code. Each loader reports
 * a missing resource as false or as empty bytes, never as an error code.
 */
#include "snapin/framework/module_resources.h"

#include <vector>

#include "platform/resources/loader.h"

namespace {

plat::mmc::ImageBytes FileBytes(std::uint32_t type, std::uint32_t id) {
  plat::res::FileResource file;
  if (FAILED(plat::res::LoadFileResource(SnapInModule(), type, id, &file))) return {};
  return file.bytes;
}

}  // namespace

plat::res::Module SnapInModule() {
  // The address of this very function lies inside the module it was linked into, so this is that
  // module even when another module is the process's main one.
  return plat::res::ModuleOf(reinterpret_cast<const void*>(&SnapInModule));
}

std::string SnapInModulePath() { return plat::res::ModuleFileName(SnapInModule()); }

bool LoadSnapInString(std::uint32_t id, std::string* text, int max_units) {
  if (!text || max_units < 1) return false;
  std::vector<char> buffer(static_cast<std::size_t>(max_units));
  const int length = plat::res::LoadString(SnapInModule(), id, buffer.data(), max_units);
  if (length <= 0) return false;
  text->assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

plat::mmc::ImageBytes SnapInBitmap(std::uint32_t id) {
  return FileBytes(plat::res::resource_type::kBitmap, id);
}

plat::mmc::ImageBytes SnapInIcon(std::uint32_t id) {
  return FileBytes(plat::res::resource_type::kIcon, id);
}
