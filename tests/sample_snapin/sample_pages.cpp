/*
 * Builds the sample's two property pages on one dialog template: a static label and a single edit
 * control. GeneralPage fills the edit from a node's name and, on apply, writes the name back. It
 * then marks the snap-in dirty and hands the node to the console through the change handle it
 * received. It frees that handle when the page is destroyed. SetupPage runs as a one-page wizard
 * that only offers Finish, and it stores a non-empty label on the snap-in. The factory functions
 * return owning pointers that callers pass on to the sheet.
 */
#include "tests/sample_snapin/sample_pages.h"

#include "platform/base/text.h"
#include "platform/mmc/property_change.h"
#include "platform/ui/message_box.h"
#include "platform/ui/template_builder.h"
#include "tests/sample_snapin/sample_snapin.h"

namespace sample {

using namespace plat;
using namespace plat::ui;

namespace {

// Both pages share one frame, 220 wide and 80 high. The label sits at (7, 9) in a 50x8 box and the
// edit at (60, 7) in a 150x12 box, in the frame's coordinate units.
res::DialogTemplate PageTemplate(const char* caption, std::uint32_t edit, const char* label) {
  res::DialogTemplate t = PageFrame(caption, 220, 80);
  t.controls = {Place(kStaticId, res::control_class::kStatic, label, 0, 7, 9, 50, 8),
                Place(edit, res::control_class::kEdit, "", res::style::kTabStop | res::style::kBorder, 60, 7, 150, 12)};
  return t;
}

class GeneralPage : public PropertyPage {
 public:
  // Handlers are registered in the constructor, so they are in place before the dialog is created.
  GeneralPage(SampleSnapin* snapin, Node* node, std::intptr_t handle)
      : PropertyPage(PageTemplate(kGeneralPageTitle, kNameEdit, "&Name:"), 0, kGeneralPageTitle),
        snapin_(snapin), node_(node), handle_(handle) {
    OnInitDialog(&GeneralPage::OnInit);
    OnEditChange(kNameEdit, &GeneralPage::OnChange);
    OnApply(&GeneralPage::Apply);
  }
  // The page owns the notify handle and frees it exactly once, here. Apply may use it any number
  // of times before then.
  ~GeneralPage() override { mmc::MMCFreeNotifyHandle(handle_); }

 private:
  void OnInit() { SetItemText(kNameEdit, Utf16ToUtf8(node_->name)); }
  // Any edit enables Apply.
  void OnChange() { SetModified(); }
  bool Apply() {
    const std::string name = ItemText(kNameEdit);
    // An empty name leaves the node unchanged and returns false.
    if (name.empty()) return false;
    node_->name = Utf8ToUtf16(name);
    snapin_->MarkDirty();
    // The console passes the node on as a property-change notification.
    mmc::MMCPropertyChangeNotify(handle_, reinterpret_cast<mmc::LParam>(node_));
    return true;
  }

  SampleSnapin* snapin_;
  Node* node_;
  std::intptr_t handle_;
};

class SetupPage : public PropertyPage {
 public:
  explicit SetupPage(SampleSnapin* snapin)
      : PropertyPage(PageTemplate(kSetupPageTitle, kLabelEdit, "&Label:"), 0, kSetupPageTitle),
        snapin_(snapin) {
    OnSetActive(&SetupPage::OnActive);
    OnWizardFinish(&SetupPage::Finish);
  }

 private:
  // As the only page of the wizard it offers Finish and nothing else.
  void OnActive() { SetWizardButtons(wizard_buttons::kFinish); }
  bool Finish() {
    const std::string label = ItemText(kLabelEdit);
    if (label.empty()) {
      // Returning false after the message keeps the wizard open so the user can enter a label.
      MessageBox(hwnd(), "Please give a label", kSetupPageTitle);
      return false;
    }
    snapin_->SetLabel(Utf8ToUtf16(label));
    return true;
  }

  SampleSnapin* snapin_;
};

}  // namespace

// The handle is the console's property-change handle, and the page takes it over.
std::unique_ptr<PropertyPage> MakeGeneralPage(SampleSnapin* snapin, Node* node, std::intptr_t handle) {
  return std::make_unique<GeneralPage>(snapin, node, handle);
}

std::unique_ptr<PropertyPage> MakeSetupPage(SampleSnapin* snapin) {
  return std::make_unique<SetupPage>(snapin);
}

}  // namespace sample
