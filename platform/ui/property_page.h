#pragma once
// A page of a property sheet or wizard: a child dialog whose handlers hear from the sheet.
//
//   GpoPage() : PropertyPage(Template(), 1003, "Group Policy") {
//     OnApply(&GpoPage::Apply);         // return false to keep the sheet open on this page
//     OnClicked(276, &GpoPage::OnBlock);
//   }
//   void OnBlock() { SetModified(); }   // enables Apply
#include <cstdint>
#include <string>

#include "platform/ui/dialog.h"

namespace plat::ui {

class PropertySheet;

// Wizard buttons a page asks for.
namespace wizard_buttons {
constexpr std::uint32_t kBack = 0x1;
constexpr std::uint32_t kNext = 0x2;
constexpr std::uint32_t kFinish = 0x4;
constexpr std::uint32_t kDisabledFinish = 0x8;
}  // namespace wizard_buttons

class PropertyPage : public Dialog {
 public:
  // 'title' is the tab's text; empty takes the template's caption.
  PropertyPage(res::DialogTemplate dialog, std::uint32_t template_id, std::string title = {});
  PropertyPage(res::Module module, res::ResourceRef id, std::string title = {});

  std::string title();
  PropertySheet* sheet() const { return sheet_; }

  // Marks the page changed (enables the sheet's Apply) or unchanged.
  void SetModified(bool changed = true);
  // Which wizard buttons are enabled (wizard_buttons bits); Finish may be shown disabled.
  void SetWizardButtons(std::uint32_t buttons);

  // Answers a page gives the sheet.
  static constexpr int kStay = -1;  // wizard back/next: do not move

 protected:
  // Apply (OK, Apply, or Close): return false to keep the sheet open on this page.
  template <class D>
  void OnApply(bool (D::*fn)()) {
    OnPageNotify(notify::kApply, [this, fn] { return (static_cast<D*>(this)->*fn)() ? 0 : 1; });
  }
  template <class D>
  void OnSetActive(void (D::*fn)()) {
    OnPageNotify(notify::kSetActive, [this, fn] { return (static_cast<D*>(this)->*fn)(), 0; });
  }
  // Leaving the page (another tab, OK, Apply): return false to keep the user on it.
  template <class D>
  void OnKillActive(bool (D::*fn)()) {
    OnPageNotify(notify::kKillActive, [this, fn] { return (static_cast<D*>(this)->*fn)() ? 0 : 1; });
  }
  // The sheet was cancelled.
  template <class D>
  void OnReset(void (D::*fn)()) {
    OnPageNotify(notify::kReset, [this, fn] { return (static_cast<D*>(this)->*fn)(), 0; });
  }
  template <class D>
  void OnHelp(void (D::*fn)()) {
    OnPageNotify(notify::kHelp, [this, fn] { return (static_cast<D*>(this)->*fn)(), 0; });
  }
  // Cancel pressed: return false to refuse.
  template <class D>
  void OnQueryCancel(bool (D::*fn)()) {
    OnPageNotify(notify::kQueryCancel, [this, fn] { return (static_cast<D*>(this)->*fn)() ? 0 : 1; });
  }
  // Wizard Back/Next: kStay, 0 for the neighbouring page, or the template id of the page to
  // go to.
  template <class D>
  void OnWizardBack(int (D::*fn)()) {
    OnPageNotify(notify::kWizardBack, [this, fn] { return (static_cast<D*>(this)->*fn)(); });
  }
  template <class D>
  void OnWizardNext(int (D::*fn)()) {
    OnPageNotify(notify::kWizardNext, [this, fn] { return (static_cast<D*>(this)->*fn)(); });
  }
  // Finish: return false to keep the wizard open.
  template <class D>
  void OnWizardFinish(bool (D::*fn)()) {
    OnPageNotify(notify::kWizardFinish, [this, fn] { return (static_cast<D*>(this)->*fn)() ? 0 : 1; });
  }

  // Pages do not end on OK or Cancel: the sheet's buttons are the sheet's.
  std::intptr_t DefaultHandler(const Message&) override { return 0; }

 private:
  friend class PropertySheet;
  template <class F>
  void OnPageNotify(int code, F fn) {
    AddHandler(MessageKind::kNotify, 0, code,
               [fn](const Message&) { return static_cast<std::intptr_t>(fn()); });
  }

  std::string title_;
  PropertySheet* sheet_ = nullptr;
};

}  // namespace plat::ui
