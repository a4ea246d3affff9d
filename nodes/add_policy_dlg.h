#pragma once
// "Select Group Policy Object to Link": the domain's GPOs by display name, one list entry per
// GPO path handed in, in that order, so entry i always stands for path i (a GPO that cannot
// be read shows an empty entry).
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

class CAddPolicyDlg : public plat::ui::Dialog {
 public:
  explicit CAddPolicyDlg(std::vector<std::string> gpo_paths);

  // The path of the entry selected when OK was pressed; empty when none was.
  const std::string& chosen_path() const { return chosen_path_; }

 private:
  void OnInit();
  void OnOk();

  std::vector<std::string> gpo_paths_;
  std::string chosen_path_;
};
