#pragma once
// A plain top-level window that the program lays out itself (the console's main window):
// a title, an optional menu bar, and controls added one by one. Its messages go to this
// object's message map, as a dialog's do.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/resources/resource_types.h"
#include "platform/ui/message_map.h"
#include "platform/ui/types.h"

namespace plat::ui {

class FrameWindow : public MessageMap {
 public:
  FrameWindow() = default;
  ~FrameWindow() override;

  // Creates the window (not yet shown); false when it already exists.
  bool Create(std::string_view title, Rect rect, Hwnd owner = kNoWindow);
  void Show();
  void DestroyWindow();
  Hwnd hwnd() const { return hwnd_; }

  // Adds a control as a template line describes it; kNoWindow when the frame does not exist.
  Hwnd AddControl(const res::DialogControl& line);
  Hwnd Item(std::uint32_t id) const;
  bool SetMenu(std::optional<res::Menu> menu);
  bool SetMenuItemState(std::uint32_t command, bool grayed, bool checked);

 protected:
  void WindowGone(Hwnd window) override;

 private:
  Hwnd hwnd_ = kNoWindow;
};

}  // namespace plat::ui
