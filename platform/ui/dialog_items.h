#pragma once
// Operations on the controls of a dialog (or of any window with child controls), by control
// id. They answer false, an empty text or kNoItem when the item does not exist, so a caller
// never touches a window that is gone.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/types.h"

namespace plat::ui {

Hwnd DialogItem(Hwnd dialog, std::uint32_t id);

bool SetWindowText(Hwnd window, std::string_view text);
std::string WindowText(Hwnd window);
bool EnableWindow(Hwnd window, bool enable);
bool IsWindowEnabled(Hwnd window);
bool ShowWindow(Hwnd window, bool show);
bool IsWindowVisible(Hwnd window);
bool DestroyWindow(Hwnd window);
Hwnd ActiveWindow();

bool SetItemText(Hwnd dialog, std::uint32_t id, std::string_view text);
std::string ItemText(Hwnd dialog, std::uint32_t id);
bool EnableItem(Hwnd dialog, std::uint32_t id, bool enable);
bool ShowItem(Hwnd dialog, std::uint32_t id, bool show);
// Check boxes and radio buttons: kUnchecked, kChecked, kIndeterminate.
bool CheckButton(Hwnd dialog, std::uint32_t id, int state);
int IsButtonChecked(Hwnd dialog, std::uint32_t id);
// Checks 'check' and clears the other radio buttons with ids first..last.
bool CheckRadioButton(Hwnd dialog, std::uint32_t first, std::uint32_t last, std::uint32_t check);

// Gives the focus to a control of its top-level window.
bool SetFocus(Hwnd control);
Hwnd Focus(Hwnd top_level);
// The next (or previous) control after 'control' that takes the tab key: tab stop, visible,
// enabled; wraps round. kNoWindow when the dialog has none.
Hwnd NextDialogItem(Hwnd dialog, Hwnd control, bool previous = false);

}  // namespace plat::ui
