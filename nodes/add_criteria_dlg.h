#pragma once
// "Add Search Criteria" (or "Modify Search Criteria" for an existing criterion): collects one
// criterion for the Search GPO dialog and checks nothing. The caller fills `criterion` (and sets
// its `modify` flag when editing), runs the dialog, and reads `criterion` after OK. Reg Key, Reg
// Name, Section and Condition apply to "Registry" criteria only; an edited criterion keeps its
// Search For, and a registry one its Section.
#include "platform/ui/dialog.h"
#include "search/criterion.h"

class CAddCriteriaDlg : public plat::ui::Dialog {
 public:
  CAddCriteriaDlg();

  SearchCriterion criterion;

 private:
  void OnInit();
  void OnSearchForChanged();
  void OnOk();
  // Enables or disables what only registry criteria use (the Section list only when `section`).
  void EnableRegistryFields(bool enable, bool section);
  int Selection(std::uint32_t id) const;
};
