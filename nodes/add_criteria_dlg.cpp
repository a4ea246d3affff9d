/*
 * Runs one search criterion through the dialog. The constructor binds the handlers. OnInit copies
 * `criterion` into the controls, resetting it first unless `modify` is set. OnSearchForChanged
 * enables or clears the registry-only controls as Search For changes. OnOk copies every control
 * back into `criterion` and closes. Cancel skips OnOk, so `criterion` stays as OnInit left it.
 */
#include "nodes/add_criteria_dlg.h"

#include <span>
#include <string_view>

#include "platform/ui/combo_box_control.h"
#include "resources/resource.h"
#include "snapin/framework/module_resources.h"

using namespace plat;

namespace {

constexpr const char* kModifyTitle = "Modify Search Criteria";

// A missing control is skipped. Otherwise the old entries are dropped before `texts` are added, so
// `selected` indexes into `texts` as given.
void Fill(ui::ComboBoxControl* list, std::span<const std::string_view> texts, int selected) {
  if (!list) return;
  list->ResetContent();
  for (std::string_view text : texts) list->AddString(text);
  list->SetCurSel(selected);
}

}  // namespace

CAddCriteriaDlg::CAddCriteriaDlg() : Dialog(SnapInModule(), IDD_ADD_CRITERIA) {
  OnInitDialog(&CAddCriteriaDlg::OnInit);
  OnSelChange(IDC_SEARCH_FOR, &CAddCriteriaDlg::OnSearchForChanged);
  OnClicked(ui::kIdOk, &CAddCriteriaDlg::OnOk);
}

void CAddCriteriaDlg::OnInit() {
  // A new criterion starts from SearchCriterion's defaults, so anything the caller left (a value,
  // a section) is discarded. The test expects GPO Name, AND, "==" and no section.
  if (!criterion.modify)
    criterion = SearchCriterion{};
  else
    SetTitle(kModifyTitle);
  Fill(ComboBox(IDC_SEARCH_FOR), kSearchForTexts, criterion.searchFor);
  Fill(ComboBox(IDC_SECTION), kSectionTexts, criterion.section);
  Fill(ComboBox(IDC_CONDITION), kConditionTexts, criterion.condition);
  Fill(ComboBox(IDC_LOGIC), kLogicTexts, criterion.logic);
  SetItemText(IDC_VALUE, criterion.value);
  SetItemText(IDC_REG_KEY, criterion.regKey);
  SetItemText(IDC_REG_NAME, criterion.regName);
  if (criterion.modify) {
    // The kind of an existing criterion, and the section of a registry one, stay as they are.
    if (criterion.searchFor == search_for::kRegistry) EnableRegistryFields(true, false);
    EnableItem(IDC_SEARCH_FOR, false);
  }
}

void CAddCriteriaDlg::EnableRegistryFields(bool enable, bool section) {
  if (section) EnableItem(IDC_SECTION, enable);
  for (std::uint32_t id : {IDC_SECTION_LABEL, IDC_REG_KEY_LABEL, IDC_REG_KEY, IDC_REG_NAME_LABEL, IDC_REG_NAME,
                           IDC_CONDITION})
    EnableItem(id, enable);
}

void CAddCriteriaDlg::OnSearchForChanged() {
  const bool registry = Selection(IDC_SEARCH_FOR) >= search_for::kRegistry;
  EnableRegistryFields(registry, true);
  if (ui::ComboBoxControl* section = ComboBox(IDC_SECTION))
    section->SetCurSel(registry ? search_section::kUser : search_section::kNone);
  if (ui::ComboBoxControl* condition = ComboBox(IDC_CONDITION)) condition->SetCurSel(search_condition::kEqual);
  if (!registry) {
    SetItemText(IDC_REG_KEY, "");
    SetItemText(IDC_REG_NAME, "");
  }
}

int CAddCriteriaDlg::Selection(std::uint32_t id) const {
  const ui::ComboBoxControl* list = ComboBox(id);
  // A missing combo box reads as search_section::kNone, even for lists other than Section.
  return list ? list->GetCurSel() : search_section::kNone;
}

void CAddCriteriaDlg::OnOk() {
  // Nothing is checked here: an empty value or registry key is stored exactly as typed.
  criterion.value = ItemText(IDC_VALUE);
  criterion.regKey = ItemText(IDC_REG_KEY);
  criterion.regName = ItemText(IDC_REG_NAME);
  criterion.searchFor = Selection(IDC_SEARCH_FOR);
  criterion.logic = Selection(IDC_LOGIC);
  criterion.condition = Selection(IDC_CONDITION);
  criterion.section = Selection(IDC_SECTION);
  EndDialog(ui::kIdOk);
}
