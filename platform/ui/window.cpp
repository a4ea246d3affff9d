/*
 * Holds the state every Window carries (text, style, rect, enabled, visible, focus, default
 * button, menu). Each setter reports a real change to the window system through Changed, which
 * does nothing until the window has a handle. Top-level windows turn close, menu and key input
 * into messages: Enter, Escape and F1 stand for the default, Cancel and Help buttons, and menu
 * commands must name an item that is neither grayed nor inactive. Controls reach their parent
 * through CommandToParent and NotifyParent, which return 0 when there is no parent.
 */
#include "platform/ui/window.h"

#include "platform/base/text.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

const char* WindowKindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::kDialog: return "dialog";
    case WindowKind::kMessageBox: return "messagebox";
    case WindowKind::kPropertySheet: return "propertysheet";
    case WindowKind::kPopupMenu: return "popupmenu";
    case WindowKind::kFrame: return "frame";
    case WindowKind::kButton: return "button";
    case WindowKind::kEdit: return "edit";
    case WindowKind::kStatic: return "static";
    case WindowKind::kListBox: return "listbox";
    case WindowKind::kComboBox: return "combobox";
    case WindowKind::kListView: return "listview";
    case WindowKind::kTreeView: return "treeview";
    case WindowKind::kTab: return "tab";
    case WindowKind::kAnimation: return "animation";
    case WindowKind::kWebView: return "webview";
    case WindowKind::kUnknown: return "unknown";
  }
  return "unknown";
}

// Round-trips text through UTF-16; WebViewControl applies it to navigate text before it reaches
// the parent.
std::string CleanText(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)); }

Window::Window(WindowKind kind, std::string class_name)
    : kind_(kind), class_name_(std::move(class_name)) {}

void Window::Init(std::uint32_t id, std::uint32_t style, std::uint32_t ex_style, Rect rect,
                  std::string text) {
  id_ = id;
  style_ = style;
  ex_style_ = ex_style;
  rect_ = rect;
  text_ = std::move(text);
  // For example, the sample's kDisabledButton line carries kDisabled and so starts disabled.
  enabled_ = (style & res::style::kDisabled) == 0;
  // Controls are visible when the template says so; top-level windows become visible when
  // the window system shows them.
  visible_ = (style & res::style::kVisible) != 0;
}

bool Window::alive() const {
  // Needs both a handle and the window system mapping it back to this object; handles are never
  // reused, so a destroyed window's old handle fails here.
  return handle_ != kNoWindow && WindowSystem::Get().Find(handle_) == this;
}

bool Window::SetText(std::string_view text) {
  // Equal text changes nothing and reports no change, yet still returns true; SetFont and SetMenu
  // report every call.
  if (text_ == text) return true;
  text_ = std::string(text);
  Changed();
  return true;
}

void Window::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  Changed();
}

void Window::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  Changed();
}

void Window::SetRect(Rect rect) {
  if (rect_ == rect) return;
  rect_ = rect;
  Changed();
}

void Window::SetStyle(std::uint32_t style) {
  if (style_ == style) return;
  style_ = style;
  Changed();
}

void Window::SetFont(std::string name, std::uint16_t size) {
  font_name_ = std::move(name);
  font_size_ = size;
  Changed();
}

void Window::SetFocusControl(Hwnd control) {
  if (focus_ == control) return;
  focus_ = control;
  Changed();
}

void Window::SetDefaultId(std::uint32_t id) {
  if (default_id_ == id) return;
  default_id_ = id;
  Changed();
}

void Window::SetMenu(std::optional<res::Menu> menu) {
  menu_ = std::move(menu);
  Changed();
}

namespace {

const res::MenuItem* FindIn(const std::vector<res::MenuItem>& items, std::uint32_t command) {
  for (const res::MenuItem& item : items) {
    // Popups and items with children are only searched into, never matched themselves; separators
    // never match. The first match in depth-first order wins.
    if (!item.children.empty() || item.popup) {
      if (const res::MenuItem* found = FindIn(item.children, command)) return found;
    } else if (!item.separator && item.id == command) {
      return &item;
    }
  }
  return nullptr;
}

}  // namespace

const res::MenuItem* Window::FindMenuCommand(std::uint32_t command) const {
  if (!menu_) return nullptr;
  const res::MenuItem* item = FindIn(menu_->items, command);
  // Grayed or inactive items count as absent, so menu input naming them is ignored in HandleInput.
  if (!item || item->grayed || item->inactive) return nullptr;
  return item;
}

bool Window::SetMenuItemState(std::uint32_t command, bool grayed, bool checked) {
  if (!menu_) return false;
  // Unlike FindMenuCommand, this also finds grayed items, so they can be ungrayed; the pointer
  // points into menu_, which is changed in place.
  auto* item = const_cast<res::MenuItem*>(FindIn(menu_->items, command));
  if (!item) return false;
  item->grayed = grayed;
  item->checked = checked;
  Changed();
  return true;
}

bool Window::HandleInput(const InputEvent& event) {
  // Controls handle none of these kinds here and answer false.
  if (!is_top_level()) return false;
  WindowSystem& ws = WindowSystem::Get();
  switch (event.kind) {
    case InputKind::kClose:
      // Without a message handler, close input is refused instead of sent.
      if (!handler_) return false;
      ws.Send(handle_, Message{MessageKind::kClose, handle_});
      return true;
    case InputKind::kMenuCommand:
      if (!FindMenuCommand(event.command)) return false;
      ws.SendCommand(handle_, event.command, command::kClicked);
      return true;
    case InputKind::kKey: {
      std::uint32_t button;
      if (event.key == key::kEnter) {
        // Enter means the default button if one is set, else kIdOk (1).
        button = default_id_ ? default_id_ : kIdOk;
      } else if (event.key == key::kEscape) {
        button = kIdCancel;
      } else if (event.key == key::kF1) {
        button = kIdHelp;
      } else {
        return false;
      }
      // A key stands for its button: a disabled or hidden button ignores it too.
      if (Hwnd b = ws.ChildById(handle_, button)) {
        // The answer is the button's own click result, so the key behaves exactly as clicking that
        // button.
        return ws.DeliverInput(InputEvent{InputKind::kClick, b});
      }
      // F1 with no Help button is refused. Enter or Escape with no matching button still sends its
      // command, for example command 2 for Escape.
      if (event.key == key::kF1) return false;
      ws.SendCommand(handle_, button, command::kClicked);
      return true;
    }
    default:
      return false;
  }
}

void Window::Changed() {
  // Before the window has a handle, changes are only stored.
  if (handle_ != kNoWindow) WindowSystem::Get().MarkChanged(handle_);
}

std::intptr_t Window::CommandToParent(int code) {
  // A window with no parent sends nothing and returns 0.
  if (parent_ == kNoWindow) return 0;
  return WindowSystem::Get().SendCommand(parent_, id_, code, handle_);
}

std::intptr_t Window::NotifyParent(int code, const NotifyInfo& info) {
  // The same rule holds for notifies: no parent, no message, and 0.
  if (parent_ == kNoWindow) return 0;
  return WindowSystem::Get().SendNotify(parent_, id_, code, info, handle_);
}

}  // namespace plat::ui
