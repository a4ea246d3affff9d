#pragma once
// "New Group Policy": asks for the name of the GPO to create. OK stays disabled until the
// name is something a GPO can be called (one line of text, not empty), so the creation that
// follows is never handed a name it must refuse.
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

class CNewPolicyDlg : public plat::ui::Dialog {
 public:
  CNewPolicyDlg();

  // The name entered, set when the dialog closes with OK.
  const std::u16string& name() const { return name_; }

  // Whether a GPO can carry this name: not empty, no control characters (line breaks, tabs).
  static bool IsUsableName(std::u16string_view name);

 private:
  void OnInit();
  void OnNameChange();
  void OnOk();

  std::u16string name_;
};
