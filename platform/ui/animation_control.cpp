/*
 * Keeps the animation control's state, namely the opened resource, whether it plays and the
 * requested range, and calls Changed() after each change.
 */
#include "platform/ui/animation_control.h"

namespace plat::ui {

namespace st = res::style;

AnimationControl::AnimationControl()
    : Window(WindowKind::kAnimation, res::control_class::kAnimate) {}

bool AnimationControl::Open(std::string resource) {
  if (resource.empty()) return false;
  resource_ = std::move(resource);
  playing_ = false;
  Changed();
  if (HasStyle(st::kAcsAutoPlay)) Play();
  return true;
}

void AnimationControl::Close() {
  resource_.clear();
  playing_ = false;
  Changed();
}

bool AnimationControl::Play(int from, int to, int repeat) {
  if (!is_open()) return false;
  playing_ = true;
  from_ = from;
  to_ = to;
  repeat_ = repeat;
  Changed();
  return true;
}

void AnimationControl::Stop() {
  // Stopping an idle control changes nothing, so no Changed() notification is sent.
  if (!playing_) return;
  playing_ = false;
  Changed();
}

}  // namespace plat::ui
