#pragma once
#include <string>

#include "platform/ui/window.h"

namespace plat::ui {

// The animation control: opens an animation resource and plays or stops it. Only the state is
// kept; showing the frames is the display's job.
class AnimationControl : public Window {
 public:
  AnimationControl();

  bool Open(std::string resource);  // an auto-play control starts playing at once
  void Close();
  bool Play(int from = 0, int to = -1, int repeat = -1);  // -1: to the end / without end
  void Stop();

  bool is_open() const { return !resource_.empty(); }
  const std::string& resource() const { return resource_; }
  bool playing() const { return playing_; }
  int from() const { return from_; }
  int to() const { return to_; }
  int repeat() const { return repeat_; }

 private:
  std::string resource_;
  bool playing_ = false;
  int from_ = 0, to_ = -1, repeat_ = -1;
};

}  // namespace plat::ui
