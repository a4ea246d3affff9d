#pragma once
// A window: a top-level window (dialog, message box, property sheet, popup menu, frame) or a
// control inside one. The window system owns every window; callers hold handles.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/resource_types.h"
#include "platform/ui/input.h"
#include "platform/ui/message.h"
#include "platform/ui/types.h"

namespace plat::ui {

class MessageMap;

class Window {
 public:
  Window(WindowKind kind, std::string class_name);
  virtual ~Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creation-time properties, set before the window is added to the window system.
  void Init(std::uint32_t id, std::uint32_t style, std::uint32_t ex_style, Rect rect,
            std::string text);

  Hwnd handle() const { return handle_; }
  WindowKind kind() const { return kind_; }
  const std::string& class_name() const { return class_name_; }
  Hwnd parent() const { return parent_; }
  Hwnd owner() const { return owner_; }
  bool is_top_level() const { return parent_ == kNoWindow; }
  std::uint32_t id() const { return id_; }
  std::uint32_t style() const { return style_; }
  std::uint32_t ex_style() const { return ex_style_; }
  bool HasStyle(std::uint32_t bits) const { return (style_ & bits) == bits; }
  const Rect& rect() const { return rect_; }
  const std::string& text() const { return text_; }
  bool enabled() const { return enabled_; }
  bool visible() const { return visible_; }
  const std::vector<Hwnd>& children() const { return children_; }
  MessageMap* handler() const { return handler_; }
  // False once the window has been destroyed (a handler may destroy it during input).
  bool alive() const;
  void set_handler(MessageMap* handler) { handler_ = handler; }

  // The window's text (caption of a top-level window, label of a control). Controls with a
  // text of their own meaning (edit, combo) override this. Returns false when refused.
  virtual bool SetText(std::string_view text);
  void SetEnabled(bool enabled);
  void SetVisible(bool visible);
  // Moves or resizes the window (dialog units of its top-level window's font).
  void SetRect(Rect rect);
  // Changes style bits the control reads at run time (read-only, sorting, selection mode).
  void SetStyle(std::uint32_t style);

  // Top-level windows: the template they came from, their font, the focused control, the
  // default button and the menu bar.
  std::uint32_t template_id() const { return template_id_; }
  void set_template_id(std::uint32_t id) { template_id_ = id; }
  const std::string& font_name() const { return font_name_; }
  std::uint16_t font_size() const { return font_size_; }
  void SetFont(std::string name, std::uint16_t size);
  Hwnd focus() const { return focus_; }
  void SetFocusControl(Hwnd control);
  std::uint32_t default_id() const { return default_id_; }
  void SetDefaultId(std::uint32_t id);
  const std::optional<res::Menu>& menu() const { return menu_; }
  void SetMenu(std::optional<res::Menu> menu);
  // The enabled, non-separator item with this command in the menu bar, or nullptr.
  const res::MenuItem* FindMenuCommand(std::uint32_t command) const;
  bool SetMenuItemState(std::uint32_t command, bool grayed, bool checked);

  // Input aimed at this window, already checked by the window system (the window and its
  // parents exist, are visible and enabled, and are not behind a modal window). Returns
  // whether the window acted on it.
  virtual bool HandleInput(const InputEvent& event);

 protected:
  // Tells the window system the display should see this window's new state.
  void Changed();
  // Sends a command or notify message to the parent's handler; returns the handler's answer.
  std::intptr_t CommandToParent(int code);
  std::intptr_t NotifyParent(int code, const NotifyInfo& info);

 private:
  friend class WindowSystem;

  Hwnd handle_ = kNoWindow;
  WindowKind kind_;
  std::string class_name_;
  Hwnd parent_ = kNoWindow;
  Hwnd owner_ = kNoWindow;
  std::uint32_t id_ = 0;
  std::uint32_t style_ = 0;
  std::uint32_t ex_style_ = 0;
  Rect rect_;
  std::string text_;
  bool enabled_ = true;
  bool visible_ = true;
  std::vector<Hwnd> children_;
  MessageMap* handler_ = nullptr;

  std::uint32_t template_id_ = 0;
  std::string font_name_;
  std::uint16_t font_size_ = 0;
  Hwnd focus_ = kNoWindow;
  std::uint32_t default_id_ = 0;
  std::optional<res::Menu> menu_;

  // Set by the window system.
  bool published_ = false;
  bool destroying_ = false;
  bool end_requested_ = false;
  int end_result_ = 0;
};

// Text as a user could have typed it: invalid UTF-8 replaced, never split inside a character.
std::string CleanText(std::string_view text);

}  // namespace plat::ui
