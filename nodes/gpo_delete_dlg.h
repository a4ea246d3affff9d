#pragma once
// The Delete dialog of a GPO link: remove only the link, or remove it and delete the GPO.
// It asks; the link node's Delete command does the work.
#include <string>
#include <string_view>

#include "platform/ui/dialog.h"

class CGPODeleteDlg : public plat::ui::Dialog {
 public:
  // The choices.
  static constexpr int kRemoveLink = 1;
  static constexpr int kDeleteGpo = 2;

  CGPODeleteDlg();

  // The GPO's display name, as the question shows it.
  void set_display_name(std::string name) { display_name_ = std::move(name); }
  int choice() const { return choice_; }

  // "What would you like to do with "<name>"?": the name stands between the quotes as it is.
  static std::string Question(std::string_view display_name);

 private:
  void OnInit();
  void OnRemoveLink() { choice_ = kRemoveLink; }
  void OnDeleteGpo() { choice_ = kDeleteGpo; }

  // Own fields.
  int choice_ = kRemoveLink;
  std::string display_name_;
};
