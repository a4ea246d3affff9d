#pragma once
// Message boxes: a text, a caption, an icon and a set of buttons; the modal run returns the
// id of the button the user pressed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/types.h"
#include "platform/ui/window.h"

namespace plat::ui {

// Message box types (buttons | icon | default button), with the classic values.
namespace mb {
constexpr std::uint32_t kOk = 0x0;
constexpr std::uint32_t kOkCancel = 0x1;
constexpr std::uint32_t kAbortRetryIgnore = 0x2;
constexpr std::uint32_t kYesNoCancel = 0x3;
constexpr std::uint32_t kYesNo = 0x4;
constexpr std::uint32_t kRetryCancel = 0x5;
constexpr std::uint32_t kIconError = 0x10;
constexpr std::uint32_t kIconQuestion = 0x20;
constexpr std::uint32_t kIconWarning = 0x30;
constexpr std::uint32_t kIconInformation = 0x40;
constexpr std::uint32_t kDefButton2 = 0x100;
constexpr std::uint32_t kDefButton3 = 0x200;
}  // namespace mb

enum class MessageIcon { kNone, kError, kQuestion, kWarning, kInformation };
const char* MessageIconName(MessageIcon icon);

// The message box window: its text and icon; the buttons are its child controls, each with
// the id the box returns for it.
class MessageBoxWindow : public Window {
 public:
  MessageBoxWindow(std::string message, std::uint32_t type);

  const std::string& message() const { return message_; }
  MessageIcon icon() const;
  std::uint32_t type() const { return type_; }
  // The button ids in the order shown.
  std::vector<int> buttons() const;

 private:
  std::string message_;
  std::uint32_t type_;
};

// Shows a modal message box owned by 'owner' (kNoWindow: none) and returns the pressed
// button's id (kIdOk, kIdCancel, kIdYes, ...); 0 when it could not be shown or the display
// went away. Closing the box counts as Cancel where there is one, as OK on an OK-only box,
// and is refused otherwise (Yes/No must be answered).
int MessageBox(Hwnd owner, std::string_view text, std::string_view caption,
               std::uint32_t type = mb::kOk);
int MessageBox(Hwnd owner, std::u16string_view text, std::u16string_view caption,
               std::uint32_t type = mb::kOk);

}  // namespace plat::ui
