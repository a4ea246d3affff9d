#pragma once
// "Adjust Filters": the accounts of the linked container on the left, the GPO's current filter
// on the right. "&>" and "&<" move accounts across, "&Delegate" turns a user or group on the
// right into one that may edit the GPO (and back). Only OK writes, and only what differs from
// the filter as it stood when the dialog opened; a write that fails is told in an "Error" box
// and the others go on.
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "security/filter_rules.h"

class CMembersDlg : public plat::ui::Dialog {
 public:
  CMembersDlg(std::string gpo_path, std::string controller, std::vector<FilterMember> members,
              std::vector<FilterMember> filters);

 private:
  void OnInit();
  void OnAdd();
  void OnRemove();
  void OnDelegate();
  void UpdateDelegate();
  void OnOk();

  // The right list as it stands: each row's name and state (its image).
  std::vector<FilterMember> CurrentRows() const;

  std::string gpo_path_;
  std::string controller_;
  std::vector<FilterMember> members_;
  std::vector<FilterMember> initial_;
};
