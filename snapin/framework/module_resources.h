#pragma once
// The resources of the module this code is linked into: the VEVuzad module, or a test program
// that carries the same resource script.
#include <cstdint>
#include <string>

#include "platform/mmc/console_interfaces.h"
#include "platform/resources/module.h"

plat::res::Module SnapInModule();
// The full path of the module's file.
std::string SnapInModulePath();
// A string of the module's string table, cut to max_units - 1 bytes as the classic loader
// cuts it (never inside a character); false when the module has no such string.
bool LoadSnapInString(std::uint32_t id, std::string* text, int max_units = 256);
// The bytes of a bitmap or icon resource (inside the module); empty when it is missing.
plat::mmc::ImageBytes SnapInBitmap(std::uint32_t id);
plat::mmc::ImageBytes SnapInIcon(std::uint32_t id);
