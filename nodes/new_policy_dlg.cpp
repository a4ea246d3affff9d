/*
 * Checks the typed name on every edit and again on OK. OnInit runs the same check as an edit, so
 * OK starts disabled for the empty field. OnOk stores the name only when it passes the check, then
 * ends the dialog.
 */
#include "nodes/new_policy_dlg.h"

#include "platform/base/text.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

CNewPolicyDlg::CNewPolicyDlg() : Dialog(SnapInModule(), IDD_NEW_POLICY) {
  OnInitDialog(&CNewPolicyDlg::OnInit);
  OnEditChange(IDC_POLICY_NAME, &CNewPolicyDlg::OnNameChange);
  OnClicked(ui::kIdOk, &CNewPolicyDlg::OnOk);
}

bool CNewPolicyDlg::IsUsableName(std::u16string_view name) {
  if (name.empty()) return false;
  // Rejects every character below 0x20, which covers tab 0x09 and newline 0x0A, and also DEL 0x7F;
  // spaces and non-ASCII letters such as "é" pass.
  for (char16_t c : name)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

void CNewPolicyDlg::OnInit() { OnNameChange(); }

void CNewPolicyDlg::OnNameChange() {
  EnableItem(ui::kIdOk, IsUsableName(Utf8ToUtf16(ItemText(IDC_POLICY_NAME))));
}

void CNewPolicyDlg::OnOk() {
  std::u16string name = Utf8ToUtf16(ItemText(IDC_POLICY_NAME));
  if (!IsUsableName(name)) return;  // Enter on a name OK does not take
  name_ = std::move(name);
  EndDialog(ui::kIdOk);
}
