/*
 * Shows and changes who a GPO's ADM files are delegated to. OnInit fills the file list from the
 * GPO's ADM folder and selects the first file. ShowDelegates rebuilds the list view and
 * `delegates_` together from the selected file, so row i always matches delegates_[i]. OnAdd and
 * OnRemove apply each change at once; OnAdd then reloads, while OnRemove trims the row and its
 * entry together. UpdateRemove enables Remove only while a file and at least one delegate row are
 * selected.
 */
#include "nodes/delegate_adm_dlg.h"

#include "directory/ads_access.h"
#include "nodes/page_image_strip.h"
#include "platform/ui/dialogs/object_picker.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "resources/resource.h"
#include "security/delegate_control.h"
#include "snapin/framework/module_resources.h"

using namespace plat;
namespace picker = plat::ui::dialogs;

namespace {

constexpr const char* kTitle = "Delegate ADM Files";
constexpr int kNameColumnWidth = 200;
// Users, built-in groups, and universal, global and domain-local security groups; down-level:
// users, local and global groups.
constexpr std::uint32_t kUplevelFilter = 0x2A6;
constexpr std::uint32_t kDownlevelFilter = 0x80000007;

}  // namespace

CDelegateADMDlg::CDelegateADMDlg(std::string gpo_path, std::string controller)
    : Dialog(SnapInModule(), IDD_DELEGATE_ADM), gpo_path_(std::move(gpo_path)), controller_(std::move(controller)) {
  OnInitDialog(&CDelegateADMDlg::OnInit);
  // Selecting another file reloads its delegates.
  OnSelChange(IDC_ADM_FILES, &CDelegateADMDlg::ShowDelegates);
  // OK acts as Add. ShowDelegates enables it only while a file is selected.
  OnClicked(ui::kIdOk, &CDelegateADMDlg::OnAdd);
  OnClicked(IDC_REMOVE, &CDelegateADMDlg::OnRemove);
  // Every item-state change in the delegates' list re-evaluates Remove.
  OnNotify(IDC_ADM_DELEGATES, ui::notify::kItemChanged, &CDelegateADMDlg::UpdateRemove);
}

void CDelegateADMDlg::OnInit() {
  SetTitle(kTitle);
  ui::ListViewControl* delegates = ListView(IDC_ADM_DELEGATES);
  delegates->SetImageList(ui::ImageListKind::kSmall, PageImageStrip(IDB_MEMBER_IMAGES));
  delegates->InsertColumn(0, "Name", kNameColumnWidth);
  // A GPO whose folder cannot be read opens with empty lists.
  if (auto folder = AdmFolderOf(gpo_path_, controller_)) {
    adm_folder_ = *folder;
    ui::ListBoxControl* files = ListBox(IDC_ADM_FILES);
    // A folder whose files cannot be listed adds nothing, leaving nothing selected.
    for (const std::string& name : ListAdmFiles(adm_folder_).value_or({})) files->AddString(name);
    if (files->count() > 0) files->SetCurSel(0);
  }
  ShowDelegates();
}

std::string CDelegateADMDlg::SelectedFile() const {
  const ui::ListBoxControl* files = ListBox(IDC_ADM_FILES);
  const int selected = files->GetCurSel();
  // The folder and the file name are joined with no separator added, so any separator must already
  // end adm_folder_.
  return selected == ui::kNoItem ? std::string() : adm_folder_ + files->Text(selected);
}

void CDelegateADMDlg::ShowDelegates() {
  const std::string file = SelectedFile();
  EnableItem(ui::kIdOk, !file.empty());
  ListView(IDC_ADM_DELEGATES)->DeleteAllItems();
  // Cleared together with the rows, so the list and `delegates_` agree even when no file is
  // selected.
  delegates_.clear();
  if (!file.empty()) {
    // A DACL that cannot be read lists nobody.
    delegates_ = ListAdmDelegates(controller_, file).value_or({});
    ui::ListViewControl* list = ListView(IDC_ADM_DELEGATES);
    for (const AdmDelegate& d : delegates_)
      list->InsertItem(list->count(), d.account.name, d.is_user ? MEMBER_IMAGE_USER : MEMBER_IMAGE_GROUP);
  }
  UpdateRemove();
}

void CDelegateADMDlg::UpdateRemove() {
  EnableItem(IDC_REMOVE, !SelectedFile().empty() && ListView(IDC_ADM_DELEGATES)->SelectedCount() > 0);
}

void CDelegateADMDlg::OnAdd() {
  const std::string file = SelectedFile();
  if (file.empty()) return;
  picker::PickerScope scope;
  scope.types = picker::picker_scope::kUplevelJoinedDomain | picker::picker_scope::kDownlevelJoinedDomain;
  scope.uplevel.both_modes = kUplevelFilter;
  scope.downlevel = kDownlevelFilter;
  scope.dc_name = Wide(controller_);
  const picker::PickerInit init{Wide(controller_), {scope}, picker::picker_options::kMultiSelect, {}};
  std::vector<picker::PickedObject> picked;
  if (picker::PickObjects(hwnd(), init, &picked) != S_OK) return;
  const CnbaDelegateControl control;
  for (const picker::PickedObject& object : picked) {
    // Each picked account is delegated on its own. A failure is reported and the remaining
    // accounts are still tried.
    const Status delegated = control.DelegateFileByName(controller_, file, Narrow(object.name));
    if (!delegated.ok()) TellFailure(delegated);
  }
  // Re-reads the delegates, so the list shows what the file now grants rather than what was
  // picked.
  ShowDelegates();
}

void CDelegateADMDlg::OnRemove() {
  const std::string file = SelectedFile();
  ui::ListViewControl* list = ListView(IDC_ADM_DELEGATES);
  const CnbaDelegateControl control;
  // With no file selected the loop does nothing.
  while (!file.empty()) {
    // Searching from -1 always finds the first remaining selected row. Deleting it shifts later
    // rows up by one. Example: with rows 1 and 3 selected, row 1 goes, the former row 3 becomes
    // row 2 and is found next.
    const int row = list->GetNextItem(-1, ui::item_state::kSelected);
    if (row == ui::kNoItem) break;
    // The account by its SID: its name alone may stand for another domain's account.
    const auto removed = control.UndelegateFileBySid(file, delegates_[static_cast<std::size_t>(row)].account.sid);
    if (!removed) TellFailure(removed.status());
    // The row and its `delegates_` entry are removed together, whether or not the removal
    // succeeded, so indices stay aligned.
    list->DeleteItem(row);
    delegates_.erase(delegates_.begin() + row);
  }
  UpdateRemove();
}

void CDelegateADMDlg::TellFailure(const Status& failure) {
  ui::MessageBox(hwnd(), failure.Message(), kTitle, ui::mb::kOk | ui::mb::kIconError);
}
