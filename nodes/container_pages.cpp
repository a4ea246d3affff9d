/*
 * Builds the Group Policy and Object pages for a container and hands them to the console's sheet
 * callback. Both pages of one sheet share a single PageNotifyHandle through a shared_ptr.
 * Ownership of a page moves to the sheet only when the callback accepts it.
 */
#include "nodes/container_pages.h"

#include <memory>
#include <string>

#include "nodes/ou_gpo_page.h"
#include "nodes/ou_page.h"

namespace {

// Hands a page to the sheet, which owns it from then on; a refused page is deleted here.
HRESULT AddPage(plat::mmc::IPropertySheetCallback* provider, std::unique_ptr<plat::ui::PropertyPage> page) {
  const HRESULT hr = provider->AddPage(page.get());
  // Released only on success; on failure the unique_ptr still owns the page and frees it on
  // return.
  if (SUCCEEDED(hr)) page.release();
  return hr;
}

}  // namespace

HRESULT AddContainerPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notify_handle,
                          std::string_view object_path) {
  if (!provider) return E_POINTER;
  auto handle = std::make_shared<PageNotifyHandle>(notify_handle);
  const HRESULT hr = AddPage(provider, std::make_unique<COUGpoPage>(handle, std::string(object_path)));
  // If Group Policy is refused, Object is not added at all and the first failure is returned.
  if (FAILED(hr)) return hr;
  return AddPage(provider, std::make_unique<COUPage>(handle, std::string(object_path)));
}

HRESULT AddObjectPage(plat::mmc::IPropertySheetCallback* provider, std::intptr_t notify_handle,
                      std::string_view object_path) {
  if (!provider) return E_POINTER;
  return AddPage(provider,
                 std::make_unique<COUPage>(std::make_shared<PageNotifyHandle>(notify_handle), std::string(object_path)));
}
