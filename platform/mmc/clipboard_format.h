#pragma once
// Clipboard formats registered by name: the same name (ignoring case) gives the same number
// everywhere in the process, host and modules alike. Registered numbers are 0xC000 and up.
#include <string>
#include <string_view>

#include "platform/mmc/mmc_types.h"

namespace plat::mmc {

// 0 for an empty name or when the table is full.
ClipFormat RegisterClipboardFormat(std::string_view name);
// The registered name, or "" for a number nobody registered.
std::string ClipboardFormatName(ClipFormat format);

// The console's standard formats.
inline constexpr const char* CCF_NODETYPE = "CCF_NODETYPE";
inline constexpr const char* CCF_SZNODETYPE = "CCF_SZNODETYPE";
inline constexpr const char* CCF_DISPLAY_NAME = "CCF_DISPLAY_NAME";
inline constexpr const char* CCF_SNAPIN_CLASSID = "CCF_SNAPIN_CLASSID";
inline constexpr const char* CCF_MMC_MULTISELECT_DATAOBJECT = "CCF_MMC_MULTISELECT_DATAOBJECT";

}  // namespace plat::mmc
