#pragma once
// The clipboard formats through which the console and the snap-in name nodes to each other,
// registered by name once per process.
#include "platform/mmc/clipboard_format.h"

// The snap-in's private format: which node a data object stands for, and the data-object type.
inline constexpr const char* CCF_GETOBJECTDATA = "CCF_GETOBJECTDATA";

struct SnapInClipFormats {
  plat::mmc::ClipFormat node_type = 0;
  plat::mmc::ClipFormat sz_node_type = 0;
  plat::mmc::ClipFormat display_name = 0;
  plat::mmc::ClipFormat snapin_classid = 0;
  plat::mmc::ClipFormat object_data = 0;
  plat::mmc::ClipFormat multiselect = 0;
};

// Registered on first use (the module's start), the same numbers afterwards.
const SnapInClipFormats& SnapInFormats();
