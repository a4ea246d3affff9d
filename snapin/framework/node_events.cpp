/*
 * Gives the shared answers to console events. Add-images builds the image strip from the module's
 * two node bitmaps, show only checks that the result pane answers as result data, and select
 * switches verbs on.
 */
#include "snapin/framework/node_events.h"

#include "platform/com/com_ptr.h"
#include "platform/ui/image_list.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
using namespace plat::mmc;

namespace {

constexpr std::uint32_t kNodeImageMask = ui::Rgb(0, 128, 128);

}  // namespace

HRESULT AddNodeImageStrip(IImageList* images) {
  if (!images) return E_POINTER;
  const ImageBytes small = SnapInBitmap(IDB_NODE_IMAGES_16);
  const ImageBytes large = SnapInBitmap(IDB_NODE_IMAGES_32);
  // S_FALSE keeps a missing bitmap apart from a failure of the image list itself.
  if (small.empty() || large.empty()) return S_FALSE;
  return images->ImageListSetStrip(small, large, 0, kNodeImageMask);
}

HRESULT OnAddImages(LParam image_list) {
  const HRESULT hr = AddNodeImageStrip(reinterpret_cast<IImageList*>(image_list));
  // Here a missing bitmap counts as a failure, so S_FALSE becomes E_FAIL and every other result
  // passes through.
  return hr == S_FALSE ? E_FAIL : hr;
}

HRESULT OnShow(IConsole* console) {
  if (!console) return E_FAIL;
  com::ComPtr<com::IUnknown> view;
  com::ComPtr<IResultData> result;
  HRESULT hr = console->QueryResultView(view.Put());
  if (SUCCEEDED(hr) && view) hr = view->QueryInterface(IResultData::kIid, result.PutVoid());
  return FAILED(hr) ? hr : S_OK;
}

HRESULT OnSelect(IConsole* console, bool refresh) {
  if (!console) return E_FAIL;
  com::ComPtr<IConsoleVerb> verbs;
  HRESULT hr = console->QueryConsoleVerb(verbs.Put());
  // A success that still leaves the verb pointer null fails as E_FAIL.
  if (FAILED(hr) || !verbs) return FAILED(hr) ? hr : E_FAIL;
  verbs->SetVerbState(MMC_VERB_PROPERTIES, ENABLED, true);
  if (refresh) verbs->SetVerbState(MMC_VERB_REFRESH, ENABLED, true);
  return S_OK;
}
