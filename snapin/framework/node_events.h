#pragma once
// The console events several node kinds answer alike, and the shared image strip.
#include "platform/mmc/console_interfaces.h"

// The node images: bitmap 101 (16x16) and 102 (32x32) as one strip from index 0, with the
// mask colour RGB(0,128,128). S_FALSE (nothing added) when the module lacks either bitmap.
HRESULT AddNodeImageStrip(plat::mmc::IImageList* images);

// add-images: the node strip as the result pane's images; E_FAIL when a bitmap is missing.
HRESULT OnAddImages(plat::mmc::LParam image_list);
// show: the node uses the result pane's default list and inserts nothing.
HRESULT OnShow(plat::mmc::IConsole* console);
// select: enables the Properties verb, and Refresh when asked.
HRESULT OnSelect(plat::mmc::IConsole* console, bool refresh);
