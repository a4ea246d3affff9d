#pragma once
// The wait cursor: while an object of this class lives, the display shows the process as
// busy. Objects nest; the arrow comes back when the last one goes (or Restore is called).
namespace plat::ui {

class WaitCursor {
 public:
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

  // Restores the arrow before the object goes.
  void Restore();

 private:
  bool active_ = true;
};

}  // namespace plat::ui
