#pragma once
// "Delegate ADM Files": the GPO's ADM files, and for the selected one the users and groups it is
// delegated to. "&Add" delegates it to accounts picked in the object picker, "&Remove" withdraws
// the selected delegations; each change is made at once, "&Done" only closes.
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "security/adm_delegation.h"

class CDelegateADMDlg : public plat::ui::Dialog {
 public:
  // The GPO's directory path and the controller accounts are resolved on.
  CDelegateADMDlg(std::string gpo_path, std::string controller);

 private:
  void OnInit();
  void ShowDelegates();
  void OnAdd();
  void OnRemove();
  void UpdateRemove();
  // The selected file's path; empty when none is selected.
  std::string SelectedFile() const;
  void TellFailure(const plat::Status& failure);

  std::string gpo_path_;
  std::string controller_;
  std::string adm_folder_;  // empty when the GPO's folder cannot be read
  std::vector<AdmDelegate> delegates_;  // the rows of the delegates' list, in order
};
