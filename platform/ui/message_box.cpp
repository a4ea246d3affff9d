/*
 * Builds and runs a modal message box. MessageBox creates a hidden MessageBoxWindow, derives its
 * buttons and icon from the type bits, and adds one push button child per button. It then runs the
 * box until the handler ends it with a button id. MessageBoxHandler declares no entries, so every
 * message reaches its DefaultHandler, which maps button commands, Close and Cancel onto EndModal.
 */
#include "platform/ui/message_box.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/ui/button_control.h"
#include "platform/ui/message_map.h"
#include "platform/ui/window_system.h"

namespace plat::ui {

namespace {

// Ids other than the seven known buttons get empty text.
const char* ButtonText(int id) {
  switch (id) {
    case kIdOk: return "OK";
    case kIdCancel: return "Cancel";
    case kIdAbort: return "&Abort";
    case kIdRetry: return "&Retry";
    case kIdIgnore: return "&Ignore";
    case kIdYes: return "&Yes";
    case kIdNo: return "&No";
  }
  return "";
}

// Ends the box's modal run with the pressed button.
class MessageBoxHandler : public MessageMap {
 public:
  explicit MessageBoxHandler(std::vector<int> buttons) : buttons_(std::move(buttons)) {}
  // Set by MessageBox once the box is added, before the modal run. EndModal below needs it.
  Hwnd box = kNoWindow;

 protected:
  std::intptr_t DefaultHandler(const Message& m) override {
    WindowSystem& ws = WindowSystem::Get();
    auto has_button = [&](int id) {
      return std::find(buttons_.begin(), buttons_.end(), id) != buttons_.end();
    };
    if (m.kind == MessageKind::kCommand && has_button(static_cast<int>(m.id))) {
      ws.EndModal(box, static_cast<int>(m.id));
    } else if (m.kind == MessageKind::kClose ||
               (m.kind == MessageKind::kCommand && m.id == static_cast<std::uint32_t>(kIdCancel))) {
      // This branch turns Close or Cancel into Cancel where a Cancel button exists, or into OK on
      // an OK-only box. It ignores them on Yes/No and Abort/Retry/Ignore boxes.
      if (has_button(kIdCancel)) ws.EndModal(box, kIdCancel);
      else if (buttons_ == std::vector<int>{kIdOk}) ws.EndModal(box, kIdOk);
    }
    return 0;
  }

 private:
  std::vector<int> buttons_;
};

}  // namespace

const char* MessageIconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kNone: return "none";
    case MessageIcon::kError: return "error";
    case MessageIcon::kQuestion: return "question";
    case MessageIcon::kWarning: return "warning";
    case MessageIcon::kInformation: return "information";
  }
  return "none";
}

MessageBoxWindow::MessageBoxWindow(std::string message, std::uint32_t type)
    : Window(WindowKind::kMessageBox, "#32770"), message_(std::move(message)), type_(type) {}

MessageIcon MessageBoxWindow::icon() const {
  // The icon sits in bits 4 to 7. For example, kIconQuestion | kYesNo = 0x24 masks to 0x20, a
  // question.
  switch (type_ & 0xF0) {
    case mb::kIconError: return MessageIcon::kError;
    case mb::kIconQuestion: return MessageIcon::kQuestion;
    case mb::kIconWarning: return MessageIcon::kWarning;
    case mb::kIconInformation: return MessageIcon::kInformation;
  }
  return MessageIcon::kNone;
}

std::vector<int> MessageBoxWindow::buttons() const {
  switch (type_ & 0xF) {
    case mb::kOkCancel: return {kIdOk, kIdCancel};
    case mb::kAbortRetryIgnore: return {kIdAbort, kIdRetry, kIdIgnore};
    case mb::kYesNoCancel: return {kIdYes, kIdNo, kIdCancel};
    case mb::kYesNo: return {kIdYes, kIdNo};
    case mb::kRetryCancel: return {kIdRetry, kIdCancel};
    // kOk and any value other than the five listed give an OK-only box.
    default: return {kIdOk};
  }
}

int MessageBox(Hwnd owner, std::string_view text, std::string_view caption, std::uint32_t type) {
  WindowSystem& ws = WindowSystem::Get();
  auto window = std::make_unique<MessageBoxWindow>(CleanText(text), type);
  window->Init(0, res::style::kPopup | res::style::kCaption | res::style::kSysMenu, 0, Rect{},
               CleanText(caption));
  window->SetVisible(false);
  const std::vector<int> buttons = window->buttons();
  MessageBoxHandler handler(buttons);
  // The handler is a local, and the box is destroyed before MessageBox returns.
  window->set_handler(&handler);
  const Hwnd box = ws.Add(std::move(window), kNoWindow, owner);
  handler.box = box;

  // kDefButton3 is checked first, so a type carrying both bits picks the third button.
  const std::size_t default_index = (type & mb::kDefButton3)   ? 2
                                    : (type & mb::kDefButton2) ? 1
                                                               : 0;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto b = std::make_unique<ButtonControl>();
    // The index is clamped to the last button, so kOk | kDefButton3 still makes OK the default.
    const bool is_default = i == std::min(default_index, buttons.size() - 1);
    b->Init(static_cast<std::uint32_t>(buttons[i]),
            res::style::kChild | res::style::kVisible | res::style::kTabStop |
                (is_default ? res::style::kBsDefPushButton : res::style::kBsPushButton),
            0, Rect{}, ButtonText(buttons[i]));
    const Hwnd bh = ws.Add(std::move(b), box, kNoWindow);
    if (is_default) {
      // The default button becomes the box's default id, which Enter presses, and it takes the
      // focus.
      ws.Find(box)->SetDefaultId(static_cast<std::uint32_t>(buttons[i]));
      ws.Find(box)->SetFocusControl(bh);
    }
  }
  const int result = ws.RunModal(box);
  ws.Destroy(box);
  // A failed run maps to 0, the documented result when the box could not be shown.
  return result == kModalFailed ? 0 : result;
}

int MessageBox(Hwnd owner, std::u16string_view text, std::u16string_view caption,
               std::uint32_t type) {
  return MessageBox(owner, Utf16ToUtf8(text), Utf16ToUtf8(caption), type);
}

}  // namespace plat::ui
