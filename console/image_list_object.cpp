#include "console/image_list_object.h"

#include <algorithm>

namespace mconsole {

using namespace plat;

HRESULT ImageListObject::ImageListSetIcon(mmc::ImageBytes icon, std::int32_t index) {
  if (icon.empty()) return E_INVALIDARG;
  // An icon file has no bitmap width, so it counts as one image.
  ui::ImageList& list = store_->list;
  const int first = list.Add({icon.begin(), icon.end()}, 0);
  if (first < 0) return E_INVALIDARG;
  map_[index] = first;
  if (store_->apply) store_->apply(list);
  return S_OK;
}

HRESULT ImageListObject::ImageListSetStrip(mmc::ImageBytes small, mmc::ImageBytes,
                                           std::int32_t start, std::uint32_t mask) {
  if (small.empty()) return E_INVALIDARG;
  std::vector<std::uint8_t> bytes(small.begin(), small.end());
  const int width = ui::BitmapWidth(bytes);
  ui::ImageList& list = store_->list;
  const int first = list.Add(std::move(bytes), mask);
  if (first < 0) return E_INVALIDARG;
  // A picture whose width cannot be read counts as one image, as the list counts it.
  const int count = width > 0 ? std::max(1, width / list.cx()) : 1;
  for (int i = 0; i < count; ++i) map_[start + i] = first + i;
  if (store_->apply) store_->apply(list);
  return S_OK;
}

int ImageListObject::Map(int index) const {
  auto it = map_.find(index);
  return it == map_.end() ? index : it->second;
}

}  // namespace mconsole
