/*
 * Runs the Search GPO dialog: criteria_ holds the criteria and the criteria list is redrawn from
 * it after each Add, Modify or Remove. OnSearch hands the criteria's records to worker_ and
 * returns at once; the worker's callback posts the outcome back to the window system's thread,
 * where it is shown only if the dialog still exists, is still open and this is still its latest
 * run (alive_, run_, hwnd). results_ mirrors the results list row for row, so a selected row index
 * picks the GPO that Property and Launch act on. The no-results row has no entry in results_, so
 * selecting it finds no GPO.
 */
#include "nodes/gpo_search_dlg.h"

#include "directory/ads_access.h"
#include "directory/group_policy_editor.h"
#include "nodes/add_criteria_dlg.h"
#include "nodes/page_image_strip.h"
#include "platform/com/activation.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/ui/animation_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/property_sheet.h"
#include "resources/resource.h"
#include "search/search_records.h"
#include "search/search_texts.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

namespace {

constexpr const char* kPropertyTitle = "Group Policy Property";
constexpr const char* kGroupFull = "A search holds at most 50 criteria of each kind: remove one first.";

// Column widths in units of 1/28 of the list's width, less a few dialog units.
struct ColumnWidth {
  int units;
  int less;
};
// With a list 274 wide, unit is 274/28 = 9 and the widths are 5*9-4 = 41, 4*9+4 = 40, 36, 45, 36,
// 36 and 3*9-3 = 24; a negative `less` widens its column.
constexpr ColumnWidth kCriteriaWidths[criteria_column::kCount] = {{5, 4}, {4, -4}, {4, 0}, {5, 0},
                                                                  {4, 0}, {4, 0},  {3, 3}};

}  // namespace

CGPOSearchDlg::CGPOSearchDlg(std::string controller)
    : Dialog(SnapInModule(), IDD_SEARCH_GPO), controller_(std::move(controller)) {
  OnInitDialog(&CGPOSearchDlg::OnInit);
  OnClicked(IDC_ADD_CRITERIA, &CGPOSearchDlg::OnAdd);
  OnClicked(IDC_REMOVE_CRITERIA, &CGPOSearchDlg::OnRemove);
  OnClicked(IDC_MODIFY_CRITERIA, &CGPOSearchDlg::OnModify);
  OnNotify(IDC_CRITERIA_LIST, ui::notify::kDoubleClick, &CGPOSearchDlg::OnModify);
  OnClicked(ui::kIdOk, &CGPOSearchDlg::OnSearch);
  OnClicked(IDC_PROPERTY, &CGPOSearchDlg::OnProperty);
  OnNotify(IDC_SEARCH_RESULTS, ui::notify::kDoubleClick, &CGPOSearchDlg::OnProperty);
  OnClicked(IDC_LAUNCH_GP_SNAPIN, &CGPOSearchDlg::OnLaunch);
  OnClicked(IDC_CLEAR_ALL, &CGPOSearchDlg::OnClearAll);
}

CGPOSearchDlg::~CGPOSearchDlg() = default;

void CGPOSearchDlg::OnInit() {
  if (ui::ListViewControl* list = ListView(IDC_CRITERIA_LIST)) {
    // Integer division: any remainder below 28 is dropped before the per-column widths are worked
    // out.
    const int unit = list->rect().cx / 28;
    for (int i = 0; i < criteria_column::kCount; ++i)
      list->InsertColumn(i, kCriteriaColumnTitles[static_cast<std::size_t>(i)],
                         kCriteriaWidths[i].units * unit - kCriteriaWidths[i].less);
  }
  if (ui::ListViewControl* results = ListView(IDC_SEARCH_RESULTS)) {
    // One untitled column spans the list less 30, which leaves room for the icon and the scroll
    // bar.
    results->InsertColumn(0, "", results->rect().cx - 30);
    results->SetImageList(ui::ImageListKind::kSmall, PageImageStrip(IDB_NODE_IMAGES_16));
  }
  if (ui::AnimationControl* animation = Animation(IDC_SEARCH_ANIMATION))
    animation->Open(std::to_string(IDR_SEARCH_ANIMATION));
}

void CGPOSearchDlg::Tell(const std::string& text) { ui::MessageBox(hwnd(), text, "", ui::mb::kOk); }

void CGPOSearchDlg::ShowCriteria() {
  ui::ListViewControl* list = ListView(IDC_CRITERIA_LIST);
  if (!list) return;
  list->DeleteAllItems();
  for (const CriteriaRow& row : criteria_.rows()) {
    // Each row holds one text per column: column 0 becomes the item and the other columns are set
    // as its subitems.
    const int item = list->InsertItem(list->count(), row[0]);
    for (int column = 1; column < criteria_column::kCount; ++column)
      list->SetItemText(item, column, row[static_cast<std::size_t>(column)]);
  }
}

void CGPOSearchDlg::OnAdd() {
  CAddCriteriaDlg add;
  if (add.DoModal(hwnd()) != ui::kIdOk) return;
  // Add fails once the criterion's kind already holds its maximum; the list is then left as it
  // was.
  if (!criteria_.Add(add.criterion)) {
    Tell(kGroupFull);
    return;
  }
  ShowCriteria();
}

void CGPOSearchDlg::OnModify() {
  const ui::ListViewControl* list = ListView(IDC_CRITERIA_LIST);
  // With no list or no selection, row is kNoItem; CriterionAt then yields nothing, as it does for
  // a row that holds no criterion, so no dialog opens.
  const int row = list ? list->GetNextItem(-1, ui::item_state::kSelected) : ui::kNoItem;
  std::optional<SearchCriterion> criterion = criteria_.CriterionAt(row);
  if (!criterion) return;
  CAddCriteriaDlg modify;
  modify.criterion = *criterion;
  // The modify flag makes the Add Criteria dialog open as Modify, where Search For and Section
  // cannot be changed.
  modify.criterion.modify = true;
  if (modify.DoModal(hwnd()) != ui::kIdOk) return;
  criteria_.Modify(row, modify.criterion);
  ShowCriteria();
}

void CGPOSearchDlg::OnRemove() {
  const ui::ListViewControl* list = ListView(IDC_CRITERIA_LIST);
  if (!list) return;
  // All selected rows go in one call, so criteria_ can adjust the rows that group its criteria
  // after seeing the whole selection.
  criteria_.Remove(list->SelectedItems());
  ShowCriteria();
}

void CGPOSearchDlg::ClearResults() {
  results_.clear();
  if (ui::ListViewControl* results = ListView(IDC_SEARCH_RESULTS)) results->DeleteAllItems();
}

void CGPOSearchDlg::OnSearch() {
  // Old results are cleared before the empty check, so Search Now with no criteria also leaves an
  // empty results list.
  ClearResults();
  if (criteria_.empty()) {
    Tell(kAddCriteriaFirst);
    return;
  }
  if (ui::AnimationControl* animation = Animation(IDC_SEARCH_ANIMATION)) animation->Play(0, -1, -1);
  searching_ = true;
  // Each start gets a new run number; an outcome that arrives tagged with an older number is
  // dropped, which is how a second Search Now abandons the first.
  const int run = ++run_;
  std::weak_ptr<int> alive = alive_;
  // The callback captures a weak_ptr to alive_, not a strong one: once the dialog is destroyed,
  // lock() fails before `this` is touched.
  worker_.Start(controller_, BuildSearchRecords(criteria_), [this, alive, run](GpoSearchOutcome outcome) {
    // On the worker thread: only hands the outcome over.
    ui::WindowSystem::Get().Post([this, alive, run, outcome = std::move(outcome)] {
      // The dialog may be gone, closed, or searching again since.
      if (alive.lock() && run == run_ && hwnd() != ui::kNoWindow) ShowOutcome(outcome);
    });
  });
}

void CGPOSearchDlg::ShowOutcome(const GpoSearchOutcome& outcome) {
  // Each problem is shown in its own modal box before the hits are listed; hits are still listed
  // after the problems.
  for (const Status& problem : outcome.problems) Tell(problem.Message());
  ClearResults();
  results_ = outcome.hits;
  if (ui::ListViewControl* list = ListView(IDC_SEARCH_RESULTS)) {
    for (const GpoSearchHit& hit : results_) list->InsertItem(list->count(), hit.name, IMAGE_GPO_LINK);
    // The placeholder row is added only when the hit list is empty; results_ stays empty, so
    // SelectedResult finds no GPO for it.
    if (results_.empty()) list->InsertItem(0, kNoResultsRow, IMAGE_INFORMATION);
  }
  if (ui::AnimationControl* animation = Animation(IDC_SEARCH_ANIMATION)) animation->Stop();
  searching_ = false;
}

const GpoSearchHit* CGPOSearchDlg::SelectedResult() const {
  const ui::ListViewControl* list = ListView(IDC_SEARCH_RESULTS);
  const int row = list ? list->GetNextItem(-1, ui::item_state::kSelected) : ui::kNoItem;
  // The row index doubles as the index into results_; any row beyond it, such as the placeholder
  // row, yields null.
  if (row < 0 || static_cast<std::size_t>(row) >= results_.size()) return nullptr;
  return &results_[static_cast<std::size_t>(row)];
}

void CGPOSearchDlg::OnProperty() {
  const GpoSearchHit* result = SelectedResult();
  if (!result) return;
  com::ComPtr<gp::IGroupPolicyObject> gpo;
  HRESULT hr = com::CreateInstance(gp::kClsidGroupPolicyObject, &gpo);
  // Each step runs only if the one before it succeeded, so hr holds the first failure.
  if (SUCCEEDED(hr)) hr = gpo->OpenDSGPO(Wide(result->path), gp::open_flags::kLoadRegistry);
  std::vector<std::unique_ptr<ui::PropertyPage>> pages;
  if (SUCCEEDED(hr)) hr = gpo->GetPropertySheetPages(&pages);
  if (FAILED(hr)) {
    std::u16string why;
    // The GPO's own failure text is used when it gives one; otherwise the message for hr is used.
    if (gpo) gpo->GetFailureText(&why);
    Tell("The properties of " + result->name + " cannot be shown: " +
         (why.empty() ? StatusMessage(hr) : Narrow(why)));
    return;
  }
  ui::PropertySheet sheet(kPropertyTitle);
  // The sheet takes ownership of each page.
  for (std::unique_ptr<ui::PropertyPage>& page : pages) sheet.AddPage(std::move(page));
  sheet.DoModal(hwnd());
}

void CGPOSearchDlg::OnLaunch() {
  const GpoSearchHit* result = SelectedResult();
  if (!result) return;
  // Launch does not wait for the editor; a failure to start it is reported in a message box.
  if (Status started = StartGroupPolicyEditor(result->path); !started.ok()) Tell(started.Message());
}

void CGPOSearchDlg::OnClearAll() { ClearResults(); }
