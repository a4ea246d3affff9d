#pragma once
// Labels, and icon or bitmap pictures (named by their resource, with the bytes once loaded).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace plat::ui {

class StaticControl : public Window {
 public:
  StaticControl();

  bool is_icon() const;
  bool is_bitmap() const;
  // For pictures: the resource the template names ("#101" or a name).
  const std::string& image_name() const { return text(); }
  const std::vector<std::uint8_t>& image() const { return image_; }
  void SetImage(std::vector<std::uint8_t> bytes);

 private:
  std::vector<std::uint8_t> image_;
};

}  // namespace plat::ui
