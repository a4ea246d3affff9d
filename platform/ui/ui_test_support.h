/*
 * Builds dialog templates in code for tests and a dialog that records the messages it receives.
 * TemplateLine makes every control line a visible child, 50 by 14 dialog units. Button adds a tab
 * stop, and Hidden clears visibility afterwards. SampleTemplate places its controls under the
 * SampleId ids, which then show up in LoggingDialog's log lines, so tests compare plain strings
 * such as "notify 170 -402".
 */
#pragma once
// Test helpers: dialog templates built in code and a dialog that logs every message it gets.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/resources/resource_types.h"
#include "platform/ui/dialog.h"
#include "platform/ui/property_page.h"

namespace plat::ui::test {

namespace st = res::style;
namespace cc = res::control_class;

// TemplateLine ORs this into every line, so a caller's style cannot leave a control as a hidden or
// non-child window; only Hidden clears the visible bit later.
constexpr std::uint32_t kVisibleChild = st::kChild | st::kVisible;

inline res::DialogControl TemplateLine(std::uint32_t id, const char* cls, const char* text,
                                  std::uint32_t style) {
  res::DialogControl line;
  line.id = id;
  line.class_name = cls;
  line.text = text;
  // For example, Button(kAction, "&Action") ends with kChild | kVisible | kTabStop.
  line.style = kVisibleChild | style;
  // Every line gets the same 50 by 14 size; tests do not depend on layout.
  line.cx = 50;
  line.cy = 14;
  return line;
}

inline res::DialogControl Button(std::uint32_t id, const char* text, std::uint32_t style = 0) {
  return TemplateLine(id, cc::kButton, text, st::kTabStop | style);
}

// Takes the finished line by value and clears kVisible. Window::Init reads visibility from the
// style, so the control starts invisible.
inline res::DialogControl Hidden(res::DialogControl line) {
  line.style &= ~st::kVisible;
  return line;
}

// Ids of the sample dialog's controls.
enum SampleId : std::uint32_t {
  kName = 101,
  kReadOnly = 102,
  kPassword = 103,
  kAutoCheck = 110,
  kManualCheck = 111,
  kRadioA = 120,
  kRadioB = 121,
  kRadioC = 122,
  kRadioX = 123,
  kRadioY = 124,
  kGroup = 130,
  kSortedList = 140,
  kMultiList = 141,
  kPlainList = 142,
  kCombo = 150,
  kList = 160,
  // Matches the 170 in the tree tests' expected log lines.
  kTree = 170,
  kAnimation = 180,
  kIcon = 190,
  kDisabledButton = 200,
  kHiddenButton = 201,
  kAction = 202,
};

// A template with a control of every kind the window system knows.
inline res::DialogTemplate SampleTemplate(const char* caption = "Sample") {
  res::DialogTemplate t;
  t.caption = caption;
  // No kVisible here: the dialog appears only when the window system shows it, which the fixture
  // does after Create.
  t.style = st::kPopup | st::kCaption | st::kSysMenu | st::kDsModalFrame;
  t.cx = 300;
  t.cy = 200;
  t.font_name = "MS Shell Dlg";
  t.font_size = 8;
  // Labels use kStaticId, and OK/Cancel use kIdOk and kIdCancel, so Enter and Escape find real
  // buttons. The kGroup flags on A and X split the radio buttons into A to C and X to Y.
  t.controls = {
      TemplateLine(kStaticId, cc::kStatic, "Name:", st::kSsLeft),
      TemplateLine(kName, cc::kEdit, "", st::kTabStop | st::kBorder | st::kEsAutoHScroll),
      TemplateLine(kReadOnly, cc::kEdit, "fixed", st::kTabStop | st::kEsReadOnly),
      TemplateLine(kPassword, cc::kEdit, "", st::kTabStop | st::kEsPassword),
      Button(kAutoCheck, "&Auto", st::kBsAutoCheckBox),
      Button(kManualCheck, "&Manual", st::kBsCheckBox),
      Button(kRadioA, "A", st::kBsAutoRadioButton | st::kGroup),
      Button(kRadioB, "B", st::kBsAutoRadioButton),
      Button(kRadioC, "C", st::kBsAutoRadioButton),
      Button(kRadioX, "X", st::kBsAutoRadioButton | st::kGroup),
      Button(kRadioY, "Y", st::kBsAutoRadioButton),
      TemplateLine(kGroup, cc::kButton, "Options", st::kBsGroupBox | st::kGroup),
      TemplateLine(kSortedList, cc::kListBox, "", st::kLbsSort | st::kLbsNotify | st::kTabStop),
      TemplateLine(kMultiList, cc::kListBox, "", st::kLbsExtendedSel | st::kLbsNotify),
      TemplateLine(kPlainList, cc::kListBox, "", 0),
      TemplateLine(kCombo, cc::kComboBox, "", st::kCbsDropDownList | st::kTabStop),
      TemplateLine(kList, cc::kListView, "", st::kLvsReport | st::kLvsSingleSel | st::kLvsShowSelAlways),
      TemplateLine(kTree, cc::kTreeView, "", st::kTvsHasButtons | st::kTvsLinesAtRoot),
      TemplateLine(kAnimation, cc::kAnimate, "", st::kAcsCenter),
      TemplateLine(kIcon, cc::kStatic, "#101", st::kSsIcon),
      Button(kDisabledButton, "&Disabled", st::kDisabled),
      Hidden(Button(kHiddenButton, "&Hidden")),
      Button(kAction, "&Action"),
      Button(kIdOk, "OK", st::kBsDefPushButton),
      Button(kIdCancel, "Cancel"),
  };
  return t;
}

// A small dialog: an edit and OK/Cancel.
inline res::DialogTemplate SmallTemplate(const char* caption, std::uint32_t edit_id = 206) {
  res::DialogTemplate t;
  t.caption = caption;
  t.style = st::kPopup | st::kCaption | st::kSysMenu;
  t.cx = 198;
  t.cy = 58;
  t.controls = {
      TemplateLine(kStaticId, cc::kStatic, "Enter Policy Name:", 0),
      TemplateLine(edit_id, cc::kEdit, "", st::kTabStop | st::kBorder),
      Button(kIdOk, "OK", st::kBsDefPushButton),
      Button(kIdCancel, "Cancel"),
  };
  return t;
}

// A dialog that writes every message it receives into 'log' ("init", "command 101 768",
// "notify 160 -101", "close", "destroy") and otherwise behaves as a plain dialog.
class LoggingDialog : public Dialog {
 public:
  explicit LoggingDialog(res::DialogTemplate t, std::uint32_t template_id = 0)
      : Dialog(std::move(t), template_id) {
    // Logs "init" before running on_init, so on_init must be assigned before Create to take part.
    AddHandler(MessageKind::kInitDialog, kAnyId, kAnyCode, [this](const Message&) {
      log.push_back("init");
      if (on_init) on_init(*this);
      return std::intptr_t{1};
    });
    AddHandler(MessageKind::kCommand, kAnyId, kAnyCode, [this](const Message& m) {
      log.push_back("command " + std::to_string(m.id) + " " + std::to_string(m.code));
      // Still passes the command to DefaultHandler, so the standard buttons keep their usual
      // effect after being logged.
      return DefaultHandler(m);
    });
    AddHandler(MessageKind::kNotify, kAnyId, kAnyCode, [this](const Message& m) {
      log.push_back("notify " + std::to_string(m.id) + " " + std::to_string(m.code));
      // Always 0, which lets every selection change through and never refuses anything.
      return std::intptr_t{0};
    });
    AddHandler(MessageKind::kClose, kAnyId, kAnyCode, [this](const Message& m) {
      log.push_back("close");
      // Close is logged and then handled as a plain dialog would handle it.
      return DefaultHandler(m);
    });
    AddHandler(MessageKind::kDestroy, kAnyId, kAnyCode, [this](const Message&) {
      log.push_back("destroy");
      return std::intptr_t{0};
    });
  }

  // Optional; it runs once per init message with the dialog itself.
  std::function<void(LoggingDialog&)> on_init;
  std::vector<std::string> log;
};

}  // namespace plat::ui::test
