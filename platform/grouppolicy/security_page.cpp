// The Security page: the trustees of the GPO's DACL, the main rights each is allowed or denied,
// and adding (read and apply) or removing an account. Changes reach the directory on Apply.
#include <algorithm>
#include <optional>

#include "platform/ads/bind.h"
#include "platform/ads/security_view.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/dialog_layout.h"
#include "platform/grouppolicy/gpo_object.h"
#include "platform/grouppolicy/gpo_pages.h"
#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/types.h"

namespace plat::gp {
namespace {

using namespace security_page;

// Both list views share one report style with single selection, so at most one trustee and one
// permission row can be selected.
res::DialogTemplate SecurityTemplate() {
  res::DialogTemplate t = PageFrame("Security");
  const std::uint32_t list = style::kLvsReport | style::kLvsSingleSel | style::kLvsShowSelAlways |
                             style::kBorder | style::kTabStop;
  t.controls = {
      Place(ui::kStaticId, control_class::kStatic, "&Group or user names:", style::kSsLeft, 7, 7,
            238, 8),
      Place(kTrustees, control_class::kListView, "", list, 7, 17, 238, 66),
      Place(kAccountName, control_class::kEdit, "",
            style::kBorder | style::kTabStop | style::kEsAutoHScroll, 7, 88, 126, 14),
      Place(kAdd, control_class::kButton, "A&dd", style::kTabStop, 139, 88, 50, 14),
      Place(kRemove, control_class::kButton, "&Remove", style::kTabStop, 195, 88, 50, 14),
      Place(kPermissionsLabel, control_class::kStatic, "Permissions:", style::kSsLeft, 7, 108,
            238, 8),
      Place(kPermissions, control_class::kListView, "", list, 7, 118, 238, 92),
  };
  return t;
}

class SecurityPage : public ui::PropertyPage {
 public:
  // Each row change in the trustee list reruns ShowPermissions, so the lower list always follows
  // the current selection.
  explicit SecurityPage(com::ComPtr<GroupPolicyObject> gpo)
      : PropertyPage(SecurityTemplate(), kTemplateId, "Security"), gpo_(std::move(gpo)) {
    OnInitDialog(&SecurityPage::Init);
    OnNotify(kTrustees, ui::notify::kItemChanged, &SecurityPage::ShowPermissions);
    OnClicked(kAdd, &SecurityPage::Add);
    OnClicked(kRemove, &SecurityPage::Remove);
    OnApply(&SecurityPage::Apply);
  }

 private:
  void Init() {
    ListView(kTrustees)->InsertColumn(0, "Name", 230);
    ui::ListViewControl* permissions = ListView(kPermissions);
    permissions->InsertColumn(0, "Permission", 150);
    permissions->InsertColumn(1, "Allow", 40);
    permissions->InsertColumn(2, "Deny", 40);

    // Binds the GPO's directory object and reads its security descriptor. If either step fails,
    // view_ is cleared and the label shows the reason instead.
    HRESULT hr = ads::Bind(gpo_->domain().PathOf(gpo_->dn()), &object_);
    if (SUCCEEDED(hr)) hr = ads::SecurityDescriptorView::Read(*object_, &view_);
    if (FAILED(hr)) {
      view_.reset();
      SetItemText(kPermissionsLabel, "The GPO's security cannot be read: " + StatusMessage(hr));
    }
    // Adding and removing need a readable descriptor and a GPO that is not read-only. Apply
    // dereferences view_ only after Add or Remove has set changed_.
    const bool editable = view_ && !gpo_->read_only();
    EnableItem(kAccountName, editable);
    EnableItem(kAdd, editable);
    EnableItem(kRemove, editable);
    ShowTrustees(0);
  }

  void ShowTrustees(int select) {
    ui::ListViewControl* list = ListView(kTrustees);
    list->DeleteAllItems();
    // With no view the list is emptied. trustees_ keeps the rows in list order, so row index and
    // vector index match.
    trustees_ = view_ ? TrusteesOf(view_->Dacl()) : std::vector<std::u16string>{};
    for (const auto& trustee : trustees_) list->InsertItem(list->count(), Utf16ToUtf8(trustee));
    if (!trustees_.empty()) {
      // Clamps the wanted row to the last one. If the last of three trustees (index 2) is removed,
      // two rows remain and min(2, 1) selects the new last row.
      list->SetItemState(std::min<int>(select, list->count() - 1), ui::item_state::kSelected,
                         ui::item_state::kSelected);
    }
    ShowPermissions();
  }

  int Selected() const {
    const int index = ListView(kTrustees)->GetNextItem(-1, ui::item_state::kSelected);
    // A selection outside trustees_ counts as none, so callers can index trustees_ without a
    // check.
    return index >= 0 && index < static_cast<int>(trustees_.size()) ? index : ui::kNoItem;
  }

  void ShowPermissions() {
    ui::ListViewControl* list = ListView(kPermissions);
    list->DeleteAllItems();
    const int selected = Selected();
    if (selected == ui::kNoItem) {
      // With no view the label keeps the error text that Init set.
      if (view_) SetItemText(kPermissionsLabel, "Permissions:");
      return;
    }
    const std::u16string& trustee = trustees_[selected];
    SetItemText(kPermissionsLabel, "Permissions for " + Utf16ToUtf8(trustee) + ":");
    for (const PermissionState& state : PermissionsOf(view_->Dacl(), trustee)) {
      const int row = list->InsertItem(list->count(), state.name);
      list->SetItemText(row, 1, state.allowed ? "Yes" : "");
      list->SetItemText(row, 2, state.denied ? "Yes" : "");
    }
  }

  void Add() {
    const std::string name = ItemText(kAccountName);
    if (name.empty()) return;
    // Both ACEs or neither: the second one is taken back when it cannot be added.
    std::optional<ads::AceEntry> added;
    HRESULT hr = S_OK;
    for (const ads::AceEntry& ace : ReadAndApplyAces(Utf8ToUtf16(name))) {
      hr = view_->AddAce(ace);
      if (FAILED(hr)) break;
      // Keeps the DACL's last entry after the first successful AddAce. It is removed again if a
      // later ACE fails, and its trustee is used to find the new row.
      if (!added) added = view_->Dacl().back();
    }
    if (FAILED(hr)) {
      if (added) view_->RemoveAce(*added);
      ui::MessageBox(hwnd(), "\"" + name + "\" cannot be added: " + StatusMessage(hr),
                     kPagesCaption, ui::mb::kOk | ui::mb::kIconError);
      return;
    }
    SetItemText(kAccountName, "");
    Changed();
    const auto trustees = TrusteesOf(view_->Dacl());
    int index = 0;
    // Stops at the added trustee or at the last row. For trustees {A, B, C} with B added, index is
    // 1.
    while (index + 1 < static_cast<int>(trustees.size()) &&
           !EqualsNoCase(trustees[index], added->trustee))
      ++index;
    ShowTrustees(index);
  }

  void Changed() {
    changed_ = true;
    SetModified();
  }

  void Remove() {
    const int selected = Selected();
    if (selected == ui::kNoItem) return;
    const std::u16string trustee = trustees_[selected];
    bool removed = false;
    // Rescans from the start after each removal, because RemoveAce changes the DACL being
    // iterated. The ACE is copied before removal so that it is not read from a changed list.
    for (bool again = true; again;) {
      again = false;
      for (const ads::AceEntry& ace : view_->Dacl()) {
        if (!IsExplicitAceOf(ace, trustee)) continue;
        const ads::AceEntry copy = ace;
        again = removed = SUCCEEDED(view_->RemoveAce(copy));
        break;
      }
    }
    // Reaching here means no explicit ACE of the trustee was removed on the last attempt.
    if (!removed) {
      ui::MessageBox(hwnd(),
                     Utf16ToUtf8(trustee) +
                         " has only permissions inherited from the container above; they are "
                         "changed there.",
                     kPagesCaption, ui::mb::kOk | ui::mb::kIconInformation);
      return;
    }
    Changed();
    ShowTrustees(selected);
  }

  bool Apply() {
    // Nothing is written when no change is pending. On failure changed_ stays set, so a later
    // Apply writes again.
    if (!changed_) return true;
    HRESULT hr = view_->Store(*object_);
    if (SUCCEEDED(hr)) hr = object_->SetInfo();
    if (FAILED(hr)) {
      ui::MessageBox(hwnd(), "The GPO's security cannot be changed: " + StatusMessage(hr),
                     kPagesCaption, ui::mb::kOk | ui::mb::kIconError);
      return false;
    }
    changed_ = false;
    SetModified(false);
    return true;
  }

  com::ComPtr<GroupPolicyObject> gpo_;
  // The bound directory object, read in Init and written by Apply through Store and SetInfo.
  std::shared_ptr<ads::DirectoryObject> object_;
  std::unique_ptr<ads::SecurityDescriptorView> view_;
  std::vector<std::u16string> trustees_;
  bool changed_ = false;
};

}  // namespace

// The class sits in an unnamed namespace, so pages are made only here.
std::unique_ptr<ui::PropertyPage> MakeSecurityPage(com::ComPtr<GroupPolicyObject> gpo) {
  return std::make_unique<SecurityPage>(std::move(gpo));
}

}  // namespace plat::gp
