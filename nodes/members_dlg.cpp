/*
 * Runs the Adjust Filters dialog: the left list is filled from members_, the right list from
 * initial_, and each row's image stands for its filter state. The add, remove and delegate buttons
 * change only the right list; each change re-decides whether Delegate is enabled. On OK the right
 * list is read back, compared with initial_, and each change is written through ApplyFilterChange;
 * nothing is written before OK.
 */
#include "nodes/members_dlg.h"

#include "nodes/page_image_strip.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "resources/resource.h"
#include "security/filter_members.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

namespace {

constexpr const char* kTitle = "Adjust Filters";
constexpr int kColumnWidth = 130;

// Both lists share the member image strip, so the state passed as image index is also what the row
// shows.
void Fill(ui::ListViewControl* list, const std::vector<FilterMember>& members) {
  list->SetImageList(ui::ImageListKind::kSmall, PageImageStrip(IDB_MEMBER_IMAGES));
  list->InsertColumn(0, "Name", kColumnWidth);
  // Appended in the given order, so row i is members[i].
  for (const FilterMember& m : members) list->InsertItem(list->count(), m.name, m.state);
}

// The row whose text is exactly `name`, or kNoItem.
int FindExact(const ui::ListViewControl* list, const std::string& name) {
  for (int i = 0; i < list->count(); ++i)
    if (list->ItemText(i) == name) return i;
  return ui::kNoItem;
}

}  // namespace

CMembersDlg::CMembersDlg(std::string gpo_path, std::string controller, std::vector<FilterMember> members,
                         std::vector<FilterMember> filters)
    : Dialog(SnapInModule(), IDD_ADJUST_FILTERS),
      gpo_path_(std::move(gpo_path)),
      controller_(std::move(controller)),
      members_(std::move(members)),
      initial_(std::move(filters)) {
  OnInitDialog(&CMembersDlg::OnInit);
  OnClicked(IDC_ADD_FILTER, &CMembersDlg::OnAdd);
  OnClicked(IDC_REMOVE_FILTER, &CMembersDlg::OnRemove);
  OnClicked(IDC_DELEGATE, &CMembersDlg::OnDelegate);
  OnNotify(IDC_CURRENT_FILTERS, ui::notify::kItemChanged, &CMembersDlg::UpdateDelegate);
  OnClicked(ui::kIdOk, &CMembersDlg::OnOk);
}

void CMembersDlg::OnInit() {
  SetTitle(kTitle);
  Fill(ListView(IDC_OU_MEMBERS), members_);
  Fill(ListView(IDC_CURRENT_FILTERS), initial_);
  EnableItem(IDC_DELEGATE, false);
}

void CMembersDlg::OnAdd() {
  const ui::ListViewControl* members = ListView(IDC_OU_MEMBERS);
  ui::ListViewControl* filters = ListView(IDC_CURRENT_FILTERS);
  for (int row : members->SelectedItems()) {
    const std::string name = members->ItemText(row);
    // New rows go to the top; a name that is already on the right, compared by exact text, is
    // skipped, so adding twice leaves one row. The row keeps its state as its image.
    if (FindExact(filters, name) == ui::kNoItem) filters->InsertItem(0, name, members->ItemImage(row));
  }
  UpdateDelegate();
}

void CMembersDlg::OnRemove() {
  ui::ListViewControl* filters = ListView(IDC_CURRENT_FILTERS);
  const std::vector<int> selected = filters->SelectedItems();
  // The selection is deleted from the last index back so that, with indices in ascending order,
  // each deletion leaves the rows still to go where they were.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) filters->DeleteItem(*it);
  UpdateDelegate();
}

void CMembersDlg::OnDelegate() {
  ui::ListViewControl* filters = ListView(IDC_CURRENT_FILTERS);
  const int row = filters->GetNextItem(-1, ui::item_state::kSelected);
  if (row == ui::kNoItem) return;
  // Only the first selected row is toggled; its image is its state, so the new state shows at
  // once.
  filters->SetItemImage(row, filter_state::ToggleDelegation(filters->ItemImage(row)));
  UpdateDelegate();
}

// Any change on the right decides afresh: "&Delegate" is enabled while the first selected row
// is a user or a group (computers have no delegated state).
void CMembersDlg::UpdateDelegate() {
  const ui::ListViewControl* filters = ListView(IDC_CURRENT_FILTERS);
  const int row = filters ? filters->GetNextItem(-1, ui::item_state::kSelected) : ui::kNoItem;
  // A computer row, or no selection, disables Delegate.
  EnableItem(IDC_DELEGATE, row != ui::kNoItem && filters->ItemImage(row) != filter_state::kComputer);
}

std::vector<FilterMember> CMembersDlg::CurrentRows() const {
  const ui::ListViewControl* filters = ListView(IDC_CURRENT_FILTERS);
  std::vector<FilterMember> rows;
  // The name and the image index are all that are read back; the third field stays empty, so
  // FilterChanges compares names and states.
  for (int i = 0; i < filters->count(); ++i) rows.push_back({filters->ItemText(i), filters->ItemImage(i), {}});
  return rows;
}

void CMembersDlg::OnOk() {
  // Each change is written on its own: a failure shows an Error box and the loop goes on to the
  // next change.
  for (const FilterChange& change : FilterChanges(initial_, CurrentRows())) {
    const Status written = ApplyFilterChange(gpo_path_, controller_, change);
    if (!written.ok())
      ui::MessageBox(ui::kNoWindow, written.Message(), "Error", ui::mb::kOk | ui::mb::kIconInformation);
  }
  // The dialog closes with OK even when some writes failed.
  EndDialog(ui::kIdOk);
}
