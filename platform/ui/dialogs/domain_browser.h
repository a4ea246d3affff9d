#pragma once
// The domain browser: a modal dialog showing the domains this computer knows (the platform
// configuration) as trees of DNS names, from which the user picks one.
//
//   BrowsedDomain domain;
//   if (BrowseDomainTree(page, &domain) == S_OK) SetItemText(219, Utf16ToUtf8(domain.dns_name));
#include <cstdint>
#include <string>

#include "platform/base/status.h"
#include "platform/ui/types.h"

namespace plat::ui::dialogs {

struct BrowsedDomain {
  std::u16string dns_name;   // corp.example
  std::u16string flat_name;  // CORP; empty when the configuration names none
};

// S_OK with the chosen domain, S_FALSE when the user cancelled (chosen is left alone).
// E_POINTER without `chosen`; HresultFromWin32(ERROR_NO_SUCH_DOMAIN) when no domain is
// configured (the user is told); E_FAIL when the dialog could not be shown.
HRESULT BrowseDomainTree(Hwnd owner, BrowsedDomain* chosen);

// The browser's template and control ids, for the display and for tests.
namespace domain_browser_dialog {
inline constexpr std::uint32_t kTemplateId = 5201;
inline constexpr std::uint32_t kPrompt = 5211;
inline constexpr std::uint32_t kTree = 5212;
inline constexpr std::uint32_t kFlatName = 5213;  // shows the chosen domain's flat name
}  // namespace domain_browser_dialog

}  // namespace plat::ui::dialogs
