#pragma once
// The Choose Domain page: the domain to work on (the logged-on domain to start with, or one
// picked in the domain browser) and whether any of its controllers will do. Applying locates a
// controller and binds the domain through it; only then are the root's fields written.
#include <cstdint>
#include <string>

#include "platform/ui/property_page.h"

class CVEVuzadPage : public plat::ui::PropertyPage {
 public:
  CVEVuzadPage(std::u16string* flat_name, std::u16string* domain_name, std::u16string* controller_name,
               std::uint32_t* locator_flags);

 private:
  void OnInit();
  void OnActive();
  void OnBrowse();
  void OnAnyController();
  bool Apply();
  void OnHelpRequest() {}
  void Tell(const char* text);

  std::u16string* flat_name_;
  std::u16string* domain_name_;
  std::u16string* controller_name_;
  std::uint32_t* locator_flags_;
  std::uint32_t flags_;       // as the check box says, written on apply
  bool no_root_dse_ = false;  // the logged-on domain could not be read: Finish stays disabled
};
