#include "nodes/add_policy_dlg.h"

#include "directory/ads_access.h"
#include "platform/ui/list_box_control.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

namespace {

constexpr const char* kTitle = "Select Group Policy Object to Link";
constexpr const char* kListLabel = "List of existing GPOs:";

// The GPO's display name; empty when the GPO cannot be read.
std::string DisplayNameOf(const std::string& gpo_path) {
  AdsObject gpo;
  std::string name;
  if (FAILED(AdsBind(gpo_path, &gpo)) || FAILED(AdsGetString(gpo, "displayName", &name))) return {};
  return name;
}

}  // namespace

CAddPolicyDlg::CAddPolicyDlg(std::vector<std::string> gpo_paths)
    : Dialog(SnapInModule(), IDD_ADD_POLICY), gpo_paths_(std::move(gpo_paths)) {
  OnInitDialog(&CAddPolicyDlg::OnInit);
  OnClicked(ui::kIdOk, &CAddPolicyDlg::OnOk);
}

void CAddPolicyDlg::OnInit() {
  SetTitle(kTitle);
  SetItemText(IDC_POLICY_LIST_LABEL, kListLabel);
  ui::ListBoxControl* list = ListBox(IDC_POLICY_LIST);
  if (!list) return;
  for (const std::string& path : gpo_paths_) list->AddString(DisplayNameOf(path));
}

void CAddPolicyDlg::OnOk() {
  const ui::ListBoxControl* list = ListBox(IDC_POLICY_LIST);
  const int selected = list ? list->GetCurSel() : ui::kNoItem;
  if (selected >= 0 && static_cast<std::size_t>(selected) < gpo_paths_.size())
    chosen_path_ = gpo_paths_[static_cast<std::size_t>(selected)];
  EndDialog(ui::kIdOk);
}
