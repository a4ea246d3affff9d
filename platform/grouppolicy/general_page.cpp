// The General page: the GPO's name, dates, revisions, domain and GUID, and the switches that
// disable its computer or user settings (its options).
#include "platform/base/text.h"
#include "platform/base/time_text.h"
#include "platform/grouppolicy/dialog_layout.h"
#include "platform/grouppolicy/gpo_object.h"
#include "platform/grouppolicy/gpo_pages.h"
#include "platform/grouppolicy/gpo_version.h"
#include "platform/ui/message_box.h"
#include "platform/ui/types.h"

namespace plat::gp {
namespace {

using namespace general_page;

// Lays out a summary group holding six label/value rows 14 units apart from y 20, so the last row
// sits at 90, inside the group that ends at 111. The two disable checkboxes follow in a second
// group.
res::DialogTemplate GeneralTemplate() {
  res::DialogTemplate t = PageFrame("General");
  const char* labels[] = {"Name:", "Created:", "Modified:", "Revisions:", "Domain:",
                          "Unique name:"};
  // The value ids are in the same order as the labels, so row i pairs labels[i] with values[i].
  const std::uint32_t values[] = {kName, kCreated, kModified, kRevisions, kDomain, kUniqueName};
  t.controls.push_back(
      Place(ui::kStaticId, control_class::kButton, "Summary", style::kBsGroupBox, 7, 7, 238, 104));
  for (int i = 0; i < 6; ++i) {
    const int y = 20 + 14 * i;
    t.controls.push_back(Place(ui::kStaticId, control_class::kStatic, labels[i], style::kSsLeft, 14, y,
                               60, 8));
    t.controls.push_back(
        Place(values[i], control_class::kStatic, "", style::kSsLeft, 78, y, 160, 8));
  }
  t.controls.push_back(
      Place(ui::kStaticId, control_class::kButton, "Disable", style::kBsGroupBox, 7, 118, 238, 46));
  t.controls.push_back(Place(kDisableComputer, control_class::kButton,
                             "Disable &Computer Configuration settings",
                             style::kBsAutoCheckBox | style::kTabStop | style::kGroup, 14, 131,
                             224, 10));
  t.controls.push_back(Place(kDisableUser, control_class::kButton,
                             "Disable &User Configuration settings",
                             style::kBsAutoCheckBox | style::kTabStop, 14, 146, 224, 10));
  return t;
}

// An absent time shows as an empty field.
std::string LocalTime(const std::optional<ads::Time>& time) { return time ? FormatLocalTime(*time) : ""; }

class GeneralPage : public ui::PropertyPage {
 public:
  explicit GeneralPage(com::ComPtr<GroupPolicyObject> gpo)
      : PropertyPage(GeneralTemplate(), kTemplateId, "General"), gpo_(std::move(gpo)) {
    // Init runs when the page is created. Each checkbox click only marks the page modified, and
    // the options are written only in Apply.
    OnInitDialog(&GeneralPage::Init);
    OnClicked(kDisableComputer, &GeneralPage::Changed);
    OnClicked(kDisableUser, &GeneralPage::Changed);
    OnApply(&GeneralPage::Apply);
  }

 private:
  void Init() {
    Show();
    // A read-only GPO still shows its options, but the boxes cannot be toggled.
    EnableItem(kDisableComputer, !gpo_->read_only());
    EnableItem(kDisableUser, !gpo_->read_only());
  }

  // Fills the page from the directory; true when it could be read.
  bool Show() {
    GpoSummary summary;
    if (FAILED(gpo_->ReadSummary(&summary))) {
      // On a failed read, the name field carries the failure text and the other fields keep what
      // they showed before.
      SetItemText(kName, gpo_->failure());
      return false;
    }
    SetItemText(kName, Utf16ToUtf8(summary.display_name));
    SetItemText(kCreated, LocalTime(summary.created));
    SetItemText(kModified, LocalTime(summary.modified));
    // Both revisions come from the one version value, shown for example as '3 (Computer), 5
    // (User)'.
    SetItemText(kRevisions, std::to_string(ComputerRevision(summary.version)) + " (Computer), " +
                                std::to_string(UserRevision(summary.version)) + " (User)");
    SetItemText(kDomain, summary.domain);
    SetItemText(kUniqueName, Utf16ToUtf8(summary.guid));
    CheckButton(kDisableComputer, (summary.options & options::kDisableMachine) ? 1 : 0);
    CheckButton(kDisableUser, (summary.options & options::kDisableUser) ? 1 : 0);
    return true;
  }

  void Changed() { SetModified(); }

  bool Apply() {
    std::uint32_t wanted = 0;
    if (IsButtonChecked(kDisableComputer) == 1) wanted |= options::kDisableMachine;
    if (IsButtonChecked(kDisableUser) == 1) wanted |= options::kDisableUser;
    // Both bits are built from the boxes, set or clear, and sent together with options::kAll.
    if (FAILED(gpo_->SetOptions(wanted, options::kAll))) {
      ui::MessageBox(hwnd(), "The GPO's options cannot be changed: " + gpo_->failure(),
                     kPagesCaption, ui::mb::kOk | ui::mb::kIconError);
      // The modified mark stays set, because SetModified(false) is reached only after a successful
      // write.
      return false;
    }
    SetModified(false);
    // Reads the summary back so the page shows the GPO as it now stands.
    Show();
    return true;
  }

  com::ComPtr<GroupPolicyObject> gpo_;
};

}  // namespace

std::unique_ptr<ui::PropertyPage> MakeGeneralPage(com::ComPtr<GroupPolicyObject> gpo) {
  return std::make_unique<GeneralPage>(std::move(gpo));
}

}  // namespace plat::gp
