#pragma once
// IImageList over one of the console's image lists (the scope tree's, shared by every
// snap-in, or the result list's). Each snap-in numbers its images from 0; the object maps the
// snap-in's numbers to the list's, so two snap-ins' images never collide.
#include <functional>
#include <map>
#include <memory>

#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"
#include "platform/ui/image_list.h"

namespace mconsole {

// An image list and how to show it again after it changed.
struct ImageStore {
  plat::ui::ImageList list{16, 16};
  std::function<void(const plat::ui::ImageList&)> apply;
};

class ImageListObject : public plat::com::ComObject<plat::mmc::IImageList> {
 public:
  explicit ImageListObject(std::shared_ptr<ImageStore> store) : store_(std::move(store)) {}

  HRESULT ImageListSetIcon(plat::mmc::ImageBytes icon, std::int32_t index) override;
  HRESULT ImageListSetStrip(plat::mmc::ImageBytes small, plat::mmc::ImageBytes large,
                            std::int32_t start, std::uint32_t mask) override;

  // The list's index of the snap-in's image 'index' (the same number when it was never set).
  int Map(int index) const;
  void Forget() { map_.clear(); }

 private:
  std::shared_ptr<ImageStore> store_;
  std::map<int, int> map_;
};

}  // namespace mconsole
