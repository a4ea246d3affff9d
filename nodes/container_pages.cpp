#include "nodes/container_pages.h"

// The pages themselves are still being written: the sheet opens without them.
HRESULT AddContainerPages(plat::mmc::IPropertySheetCallback* provider, std::intptr_t, std::string_view) {
  return provider ? S_OK : E_POINTER;
}

HRESULT AddObjectPage(plat::mmc::IPropertySheetCallback* provider, std::intptr_t, std::string_view) {
  return provider ? S_OK : E_POINTER;
}
