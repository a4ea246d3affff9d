#include "nodes/add_policy_dlg.h"

#include <algorithm>
#include <map>

#include "directory/ads_access.h"
#include "directory/ads_names.h"
#include "platform/base/text.h"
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

using NamesByPath = std::map<std::string, std::string, plat::LessNoCase>;

// The display names of the children of `container` that have one, by ADs path.
void ReadChildNames(const std::string& container, NamesByPath* names) {
  AdsObject parent;
  std::unique_ptr<ads::SearchResults> rows;
  if (FAILED(AdsBind(container, &parent))) return;
  ads::SearchOptions one_level;
  one_level.scope = ads::Scope::kOneLevel;
  if (FAILED(parent->ExecuteSearch(u"(displayName=*)", {std::u16string(ads::kAdsPathColumn), u"displayName"},
                                   one_level, &rows)))
    return;
  while (rows->GetNextRow() == S_OK) {
    ads::SearchColumn path, name;
    if (FAILED(rows->GetColumn(ads::kAdsPathColumn, &path)) || FAILED(rows->GetColumn(u"displayName", &name)) ||
        path.values.empty() || name.values.empty() || !path.values[0].String() || !name.values[0].String())
      continue;
    names->emplace(Narrow(*path.values[0].String()), Narrow(*name.values[0].String()));
  }
}

// The display name of every path, in order. A domain holds thousands of GPOs, all in one
// container: their names come from one search of it rather than a bind per GPO. A path the
// search did not answer is bound on its own.
std::vector<std::string> DisplayNamesOf(const std::vector<std::string>& paths) {
  NamesByPath found;
  std::vector<std::string> searched;
  for (const std::string& path : paths) {
    std::string parent, leaf;
    if (FAILED(SplitLeaf(path, &parent, &leaf))) continue;
    if (std::find_if(searched.begin(), searched.end(), [&](const std::string& s) { return EqualsNoCase(s, parent); }) !=
        searched.end())
      continue;
    searched.push_back(parent);
    ReadChildNames(parent, &found);
  }
  std::vector<std::string> names;
  names.reserve(paths.size());
  for (const std::string& path : paths) {
    auto it = found.find(path);
    names.push_back(it != found.end() ? it->second : DisplayNameOf(path));
  }
  return names;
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
  for (const std::string& name : DisplayNamesOf(gpo_paths_)) list->AddString(name);
}

void CAddPolicyDlg::OnOk() {
  const ui::ListBoxControl* list = ListBox(IDC_POLICY_LIST);
  const int selected = list ? list->GetCurSel() : ui::kNoItem;
  if (selected >= 0 && static_cast<std::size_t>(selected) < gpo_paths_.size())
    chosen_path_ = gpo_paths_[static_cast<std::size_t>(selected)];
  EndDialog(ui::kIdOk);
}
