#include "tests/sample_snapin/sample_pages.h"

#include "platform/base/text.h"
#include "platform/mmc/property_change.h"
#include "platform/ui/message_box.h"
#include "tests/sample_snapin/sample_snapin.h"

namespace sample {

using namespace plat;
using namespace plat::ui;

namespace {

res::DialogTemplate PageTemplate(const char* caption, std::uint32_t edit, const char* label) {
  res::DialogTemplate t;
  t.caption = caption;
  t.style = res::style::kChild;
  t.cx = 220;
  t.cy = 80;
  res::DialogControl text;
  text.id = kStaticId;
  text.class_name = res::control_class::kStatic;
  text.text = label;
  text.style = res::style::kChild | res::style::kVisible;
  text.x = 7, text.y = 9, text.cx = 50, text.cy = 8;
  res::DialogControl field;
  field.id = edit;
  field.class_name = res::control_class::kEdit;
  field.style = res::style::kChild | res::style::kVisible | res::style::kTabStop | res::style::kBorder;
  field.x = 60, field.y = 7, field.cx = 150, field.cy = 12;
  t.controls = {text, field};
  return t;
}

class GeneralPage : public PropertyPage {
 public:
  GeneralPage(SampleSnapin* snapin, Node* node, std::intptr_t handle)
      : PropertyPage(PageTemplate(kGeneralPageTitle, kNameEdit, "&Name:"), 0, kGeneralPageTitle),
        snapin_(snapin), node_(node), handle_(handle) {
    OnInitDialog(&GeneralPage::OnInit);
    OnEditChange(kNameEdit, &GeneralPage::OnChange);
    OnApply(&GeneralPage::Apply);
  }
  ~GeneralPage() override { mmc::MMCFreeNotifyHandle(handle_); }

 private:
  void OnInit() { SetItemText(kNameEdit, Utf16ToUtf8(node_->name)); }
  void OnChange() { SetModified(); }
  bool Apply() {
    const std::string name = ItemText(kNameEdit);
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
  void OnActive() { SetWizardButtons(wizard_buttons::kFinish); }
  bool Finish() {
    const std::string label = ItemText(kLabelEdit);
    if (label.empty()) {
      MessageBox(hwnd(), "Please give a label", kSetupPageTitle);
      return false;
    }
    snapin_->SetLabel(Utf8ToUtf16(label));
    return true;
  }

  SampleSnapin* snapin_;
};

}  // namespace

std::unique_ptr<PropertyPage> MakeGeneralPage(SampleSnapin* snapin, Node* node, std::intptr_t handle) {
  return std::make_unique<GeneralPage>(snapin, node, handle);
}

std::unique_ptr<PropertyPage> MakeSetupPage(SampleSnapin* snapin) {
  return std::make_unique<SetupPage>(snapin);
}

}  // namespace sample
