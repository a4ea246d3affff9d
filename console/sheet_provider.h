#pragma once
// IPropertySheetProvider and IPropertySheetCallback: collects a snap-in's pages and runs them
// as a property sheet or a wizard. The change-notification handle it hands the snap-in is
// freed when the sheet ends, so a page keeping it afterwards is refused, not obeyed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/mmc/console_interfaces.h"
#include "platform/ui/property_page.h"

namespace mconsole {

class SheetProvider
    : public plat::com::ComObject<plat::mmc::IPropertySheetProvider, plat::mmc::IPropertySheetCallback> {
 public:
  // 'changed' receives each change notification of the sheet (scope item or not, param).
  explicit SheetProvider(std::function<void(bool scope, plat::mmc::LParam)> changed)
      : changed_(std::move(changed)) {}
  ~SheetProvider() override;

  HRESULT CreatePropertySheet(const char16_t* title, bool property_sheet, plat::mmc::MmcCookie cookie,
                              plat::mmc::IDataObject* object, std::uint32_t options) override;
  HRESULT FindPropertySheet(plat::mmc::MmcCookie cookie, plat::mmc::IComponent* component,
                            plat::mmc::IDataObject* object) override;
  HRESULT AddPrimaryPages(plat::com::IUnknown* snapin, bool create_handle,
                          plat::ui::Hwnd notify_window, bool scope_pane) override;
  HRESULT AddExtensionPages() override { return S_OK; }
  HRESULT Show(plat::ui::Hwnd parent, int page) override;

  HRESULT AddPage(plat::mmc::HPropSheetPage page) override;
  HRESULT RemovePage(plat::mmc::HPropSheetPage page) override;

  int page_count() const { return static_cast<int>(pages_.size()); }
  // The modal result of Show (1 finished or applied, 0 cancelled, -1 failed).
  int result() const { return result_; }

 private:
  void FreeHandle();

  std::function<void(bool, plat::mmc::LParam)> changed_;
  std::string title_;
  bool wizard_ = false;
  bool started_ = false;
  plat::com::ComPtr<plat::mmc::IDataObject> object_;
  std::vector<std::unique_ptr<plat::ui::PropertyPage>> pages_;
  std::intptr_t handle_ = 0;
  int result_ = 0;
};

}  // namespace mconsole
