#pragma once
// "Search GPO": the user lists criteria (Add, Modify, Remove; the rows of search/criteria_rows.h)
// and presses "&Search Now"; the search runs on a worker thread while the dialog stays usable and
// its animation plays, and the display names of the GPOs found are listed. A result opens in the
// GPO's property sheet (Property, or a double-click) or in the Group Policy editor (Launch).
// A second "&Search Now" abandons the search still running, and Close stops it: a search's
// results are listed only while it is the dialog's latest.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "search/criteria_rows.h"
#include "search/gpo_search.h"
#include "search/search_worker.h"

class CGPOSearchDlg : public plat::ui::Dialog {
 public:
  // The domain as the controller `controller` serves it.
  explicit CGPOSearchDlg(std::string controller);
  ~CGPOSearchDlg() override;

  const CriteriaRows& criteria() const { return criteria_; }
  // The GPOs the results list shows, in its order (empty while a search runs).
  const std::vector<GpoSearchHit>& results() const { return results_; }
  bool searching() const { return searching_; }

 private:
  void OnInit();
  void OnAdd();
  void OnRemove();
  void OnModify();
  void OnSearch();
  void OnProperty();
  void OnLaunch();
  void OnClearAll();

  void ShowCriteria();
  void ClearResults();
  void ShowOutcome(const GpoSearchOutcome& outcome);
  // The result the selected row of the results list stands for, or null.
  const GpoSearchHit* SelectedResult() const;
  void Tell(const std::string& text);

  std::string controller_;
  CriteriaRows criteria_;
  std::vector<GpoSearchHit> results_;
  bool searching_ = false;
  int run_ = 0;  // the latest search; the outcome of an earlier one is dropped
  // Outcomes reach the dialog through tasks posted to the window system: they check this first.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  GpoSearchWorker worker_;  // last: destroyed first, so no search outlives the dialog
};
