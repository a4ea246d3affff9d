/*
 * Registers the console's standard clipboard formats and the snap-in's private one by name and
 * keeps their numbers for the rest of the process.
 */
#include "snapin/framework/clipboard_formats.h"

namespace {

SnapInClipFormats Register() {
  using plat::mmc::RegisterClipboardFormat;
  SnapInClipFormats formats;
  formats.node_type = RegisterClipboardFormat(plat::mmc::CCF_NODETYPE);
  formats.sz_node_type = RegisterClipboardFormat(plat::mmc::CCF_SZNODETYPE);
  formats.display_name = RegisterClipboardFormat(plat::mmc::CCF_DISPLAY_NAME);
  formats.snapin_classid = RegisterClipboardFormat(plat::mmc::CCF_SNAPIN_CLASSID);
  formats.object_data = RegisterClipboardFormat(CCF_GETOBJECTDATA);
  formats.multiselect = RegisterClipboardFormat(plat::mmc::CCF_MMC_MULTISELECT_DATAOBJECT);
  return formats;
}

}  // namespace

const SnapInClipFormats& SnapInFormats() {
  // Registration runs on the first call only; later calls return the same numbers.
  static const SnapInClipFormats formats = Register();
  return formats;
}
