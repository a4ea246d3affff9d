/*
 * Backs a wizard or property page that picks a domain and controller-location flags and, on apply
 * or Finish, connects to that domain. The constructor binds the handlers. OnInit fills the name
 * field from the logged-on domain and sets the check box from the caller's flags. Browse and the
 * check box change only the pending choice, and Apply writes the four caller-owned outputs only
 * after ConnectToDomain reports a connection.
 */
#include "snapin/vevuzad_page.h"

#include "platform/base/text.h"
#include "platform/ui/dialogs/domain_browser.h"
#include "platform/ui/message_box.h"
#include "resources/resource.h"
#include "snapin/domain_connection.h"
#include "snapin/framework/module_resources.h"
#include "snapin/snapin_texts.h"

using namespace plat;

// The four pointers are the caller's output slots and must stay valid while the page lives; flags_
// starts as a copy so the check box shows the caller's current choice.
CVEVuzadPage::CVEVuzadPage(std::u16string* flat_name, std::u16string* domain_name, std::u16string* controller_name,
                           std::uint32_t* locator_flags)
    : PropertyPage(SnapInModule(), IDD_CHOOSE_DOMAIN),
      flat_name_(flat_name),
      domain_name_(domain_name),
      controller_name_(controller_name),
      locator_flags_(locator_flags),
      flags_(*locator_flags) {
  OnInitDialog(&CVEVuzadPage::OnInit);
  OnSetActive(&CVEVuzadPage::OnActive);
  OnClicked(IDC_BROWSE_DOMAIN, &CVEVuzadPage::OnBrowse);
  OnClicked(IDC_ANY_DOMAIN_CONTROLLER, &CVEVuzadPage::OnAnyController);
  OnApply(&CVEVuzadPage::Apply);
  // Both Apply and Finish go through Apply; a false return refuses the step and leaves the page
  // open.
  OnWizardFinish(&CVEVuzadPage::Apply);
  OnHelp(&CVEVuzadPage::OnHelpRequest);
}

void CVEVuzadPage::Tell(const char* text) { ui::MessageBox(hwnd(), text, kRootCaption); }

void CVEVuzadPage::OnInit() {
  std::u16string domain;
  // On failure the domain stays empty, so the name field below is cleared and Finish is disabled.
  if (FAILED(ReadLoggedOnDomain(&domain))) {
    no_root_dse_ = true;
    Tell(kNoDomainInformation);
    SetWizardButtons(ui::wizard_buttons::kDisabledFinish);
  }
  SetItemText(IDC_DOMAIN_NAME, Utf16ToUtf8(domain));
  CheckButton(IDC_ANY_DOMAIN_CONTROLLER, flags_ == kLocateAnyController ? 1 : 0);
}

void CVEVuzadPage::OnActive() {
  // Runs each time the page is shown, so a failed read in OnInit keeps Finish disabled for the
  // page's life.
  SetWizardButtons(no_root_dse_ ? ui::wizard_buttons::kDisabledFinish : ui::wizard_buttons::kFinish);
}

void CVEVuzadPage::OnBrowse() {
  ui::dialogs::BrowsedDomain chosen;
  if (ui::dialogs::BrowseDomainTree(hwnd(), &chosen) == S_OK) SetItemText(IDC_DOMAIN_NAME, Utf16ToUtf8(chosen.dns_name));
}

void CVEVuzadPage::OnAnyController() {
  // Only the pending value changes here; the caller's flags change in Apply.
  flags_ = IsButtonChecked(IDC_ANY_DOMAIN_CONTROLLER) ? kLocateAnyController : kLocatePrimaryController;
}

bool CVEVuzadPage::Apply() {
  const std::u16string domain = Utf8ToUtf16(ItemText(IDC_DOMAIN_NAME));
  DomainConnection connection;
  // Each failure result shows its message and returns before any output is written, so the
  // caller's values stay as they were.
  switch (ConnectToDomain(domain, flags_, &connection)) {
    case ConnectResult::kEmptyDomain: Tell(kPleaseChooseDomain); return false;
    case ConnectResult::kNoController: Tell(kCannotAccessServer); return false;
    case ConnectResult::kNotBindable: Tell(kCannotBindServer); return false;
    case ConnectResult::kConnected: break;
  }
  *controller_name_ = connection.controller_name;
  *flat_name_ = connection.flat_name;
  *domain_name_ = domain;
  *locator_flags_ = flags_;
  return true;
}
