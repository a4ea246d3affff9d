#pragma once
// The GPO browser: a dialog listing the GPOs of a domain by name, from which the user picks
// one; the caller receives its directory path and its name.
//
//   char16_t path[260], name[260];
//   GpoBrowseInfo info;
//   info.ds_path = path; info.ds_path_size = 260; info.name = name; info.name_size = 260;
//   if (BrowseForGPO(&info) == S_OK) ...   // HresultFromWin32(ERROR_CANCELLED) on Cancel
#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/status.h"
#include "platform/ui/types.h"

namespace plat::gp {

// The size callers put into the record, as the record has always been sized (sizeof of this
// struct is accepted as well).
inline constexpr std::uint32_t kGpoBrowseInfoSize = 44;

namespace browse_flags {
inline constexpr std::uint32_t kOpenButton = 0x8;  // the OK button reads "Open"
}  // namespace browse_flags

// What was chosen.
inline constexpr std::uint32_t kGpoTypeDirectory = 2;

struct GpoBrowseInfo {
  std::uint32_t size = kGpoBrowseInfoSize;
  std::uint32_t flags = 0;
  ui::Hwnd owner = ui::kNoWindow;
  const char16_t* title = nullptr;       // null: "Browse for a Group Policy Object"
  const char16_t* initial_ou = nullptr;  // a path in the domain to list; null: this machine's domain
  char16_t* ds_path = nullptr;           // receives "LDAP://<controller>/CN={GUID},CN=Policies,..."
  std::uint32_t ds_path_size = 0;        // characters, with room for the closing NUL
  char16_t* name = nullptr;              // receives the display name; may be null
  std::uint32_t name_size = 0;
  std::uint32_t gpo_type = 0;            // out: kGpoTypeDirectory
  std::uint32_t gpo_hint = 0;
};

// S_OK when a GPO was chosen, HresultFromWin32(ERROR_CANCELLED) when the user cancelled.
// E_POINTER / E_INVALIDARG for a bad record (no path buffer, unknown size); when the domain's
// GPOs cannot be listed the user is told why and its error is returned.
HRESULT BrowseForGPO(GpoBrowseInfo* info);

// One GPO of a domain as the browser lists it.
struct GpoListing {
  std::u16string name;  // the display name, or the GUID for a GPO without one
  std::u16string path;
};

struct DomainGpos {
  std::string dns_name;           // the domain's DNS name
  std::vector<GpoListing> gpos;  // sorted by name without regard to case
};

// The GPOs below the domain's CN=Policies,CN=System. `domain_path` is any path of the domain;
// the listed paths go through the same server.
HRESULT ListDomainGpos(std::u16string_view domain_path, DomainGpos* out, std::string* why = nullptr);

// Ids of the browser dialog's template, for the display and for tests.
namespace browser_dialog {
inline constexpr std::uint32_t kTemplateId = 5103;
inline constexpr std::uint32_t kLabel = 5131;
inline constexpr std::uint32_t kList = 5132;
}  // namespace browser_dialog

}  // namespace plat::gp
