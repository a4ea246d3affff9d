#pragma once
// Basic vocabulary of the window system: handles, button results, notification codes.
// The numbers are the classic window system's, so templates and callers can use the values
// they know from resource scripts.
#include <cstdint>

namespace plat::ui {

// A window's handle. Handles are never reused within a process, so a stale handle finds nothing.
using Hwnd = std::uint32_t;
constexpr Hwnd kNoWindow = 0;

// Results of modal runs and ids of the standard buttons.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdAbort = 3;
constexpr int kIdRetry = 4;
constexpr int kIdIgnore = 5;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;
constexpr int kIdClose = 8;
constexpr int kIdHelp = 9;
// A modal run that could not run or whose display went away.
constexpr int kModalFailed = -1;

// Ids of labels that need none (templates write -1 or 0xFFFF).
constexpr std::uint32_t kStaticId = 0xFFFF;

// "Not found" / "no selection" answer of the list operations.
constexpr int kNoItem = -1;

enum class WindowKind {
  kDialog,         // a dialog built from a template (top-level, or a property page)
  kMessageBox,
  kPropertySheet,  // property sheet or wizard
  kPopupMenu,      // a context menu being tracked
  kFrame,          // a plain top-level window (the console's main window)
  kButton,         // push, default, check box, radio button, group box
  kEdit,
  kStatic,
  kListBox,
  kComboBox,
  kListView,
  kTreeView,
  kTab,
  kAnimation,
  kWebView,
  kUnknown,        // a template control of a class the window system does not know
};

const char* WindowKindName(WindowKind kind);

// Command notification codes (sent with a command message from a control).
namespace command {
constexpr int kClicked = 0;        // button clicked; also menu commands
constexpr int kSelChange = 1;      // list box / combo box selection changed by the user
constexpr int kDoubleClick = 2;    // list box / combo box item double-clicked
constexpr int kEditChange = 0x300; // edit text changed
constexpr int kComboEditChange = 5;
constexpr int kButtonDoubleClicked = 5;
}  // namespace command

// Notify codes (sent with a notify message from a control or a property sheet).
namespace notify {
constexpr int kClick = -2;
constexpr int kDoubleClick = -3;
constexpr int kReturn = -4;
constexpr int kRightClick = -5;
constexpr int kItemChanging = -100;
constexpr int kItemChanged = -101;
constexpr int kColumnClick = -108;
constexpr int kTreeSelChanging = -401;
constexpr int kTreeSelChanged = -402;
constexpr int kTreeItemExpanding = -405;
constexpr int kTreeItemExpanded = -406;
constexpr int kTabSelChange = -551;
constexpr int kTabSelChanging = -552;
// Property sheet notifications to pages.
constexpr int kSetActive = -200;
constexpr int kKillActive = -201;
constexpr int kApply = -202;
constexpr int kReset = -203;
constexpr int kHelp = -205;
constexpr int kWizardBack = -206;
constexpr int kWizardNext = -207;
constexpr int kWizardFinish = -208;
constexpr int kQueryCancel = -209;
// A link in a web view was followed by the user; the parent decides what happens.
constexpr int kWebNavigate = -3000;
// A tree item was dragged onto another by the user; the parent decides what the drop does.
constexpr int kTreeDrop = -3001;
}  // namespace notify

// List view item states.
namespace item_state {
constexpr std::uint32_t kFocused = 0x1;
constexpr std::uint32_t kSelected = 0x2;
}  // namespace item_state

// Keys the display may send.
namespace key {
constexpr std::uint32_t kEnter = 0x0D;
constexpr std::uint32_t kEscape = 0x1B;
constexpr std::uint32_t kF1 = 0x70;
}  // namespace key

// Dialog units; rendering is the display's job.
struct Rect {
  std::int32_t x = 0, y = 0, cx = 0, cy = 0;
  bool operator==(const Rect&) const = default;
};

}  // namespace plat::ui
