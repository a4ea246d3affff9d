/*
 * Shows a menu as a hidden modal popup window owned by 'owner' and turns the user's choice into a
 * command id. TrackPopupMenu builds the window, attaches a handler that lives on its stack, and
 * runs the modal loop until the handler ends it with the chosen id or with 0.
 */
#include "platform/ui/popup_menu.h"

#include <memory>

#include "platform/ui/message_map.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

namespace {

class PopupMenuHandler : public MessageMap {
 public:
  Hwnd menu = kNoWindow;

 protected:
  // Only a command the menu itself holds ends the loop with its id; any other command leaves the
  // menu open.
  std::intptr_t DefaultHandler(const Message& m) override {
    WindowSystem& ws = WindowSystem::Get();
    const Window* w = ws.Find(menu);
    if (!w) return 0;
    if (m.kind == MessageKind::kCommand && w->FindMenuCommand(m.id)) {
      ws.EndModal(menu, static_cast<int>(m.id));
    } else if (m.kind == MessageKind::kClose ||
               (m.kind == MessageKind::kCommand && m.id == static_cast<std::uint32_t>(kIdCancel))) {
      ws.EndModal(menu, 0);  // Escape or a click elsewhere dismisses the menu
    }
    return 0;
  }
};

}  // namespace

std::uint32_t TrackPopupMenu(const res::MenuItem& popup, Hwnd owner) {
  WindowSystem& ws = WindowSystem::Get();
  auto window = std::make_unique<Window>(WindowKind::kPopupMenu, "#32768");
  window->Init(0, res::style::kPopup, 0, Rect{}, popup.text);
  window->SetVisible(false);
  window->SetMenu(res::Menu{popup.children});
  PopupMenuHandler handler;
  window->set_handler(&handler);
  const Hwnd h = ws.Add(std::move(window), kNoWindow, owner);
  // The handler finds the menu by this handle, so it has to be set before RunModal starts.
  handler.menu = h;
  const int result = ws.RunModal(h);
  ws.Destroy(h);
  // Any non-positive result, such as the 0 from a dismissal, becomes 0.
  return result > 0 ? static_cast<std::uint32_t>(result) : 0;
}

}  // namespace plat::ui
