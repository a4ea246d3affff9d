/*
 * Binds the account and reads its objectSid, binds the GPO and reads only its DACL, removes the
 * ACEs that grant Authenticated Users "Apply Group Policy", adds the filter ACEs for the account's
 * SID and writes the DACL back. Each step that fails ends the function with a message naming the
 * step and the path it was working on.
 */
#include "tools/demo-domain/security_filter.h"

#include <algorithm>
#include <memory>

#include "platform/ads/bind.h"
#include "platform/ads/object_security.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/gpo_permissions.h"
#include "platform/security/security_descriptor.h"
#include "platform/security/well_known.h"
#include "security/filter_rules.h"

namespace nimba::demo {
namespace {

namespace sec = plat::sec;

// Fills `error` with the step and the platform's text for `hr`, and returns `hr` so that callers
// can return it directly.
HRESULT Fail(std::string* error, HRESULT hr, std::string what) {
  *error = std::move(what) + ": " + plat::StatusMessage(hr);
  return hr;
}

}  // namespace

HRESULT FilterGpoToAccount(std::u16string_view gpo_path, std::u16string_view account_path,
                           std::string* error) {
  std::shared_ptr<plat::ads::DirectoryObject> account, gpo;
  HRESULT hr = plat::ads::Bind(account_path, &account);
  if (FAILED(hr)) return Fail(error, hr, "cannot reach " + plat::Utf16ToUtf8(account_path));
  plat::ads::Value sid_value;
  hr = account->Get(u"objectSid", &sid_value);
  const auto sid = SUCCEEDED(hr) && sid_value.Octets()
                       ? sec::Sid::FromBytes(*sid_value.Octets())
                       : std::nullopt;
  // A successful read that has no octet data, or bytes that do not form a SID, carries no failing
  // status of its own, so E_UNEXPECTED is reported for it.
  if (!sid) return Fail(error, FAILED(hr) ? hr : E_UNEXPECTED,
                        "cannot read the SID of " + plat::Utf16ToUtf8(account_path));

  hr = plat::ads::Bind(gpo_path, &gpo);
  sec::SecurityDescriptor sd;
  if (SUCCEEDED(hr)) hr = plat::ads::GetObjectSecurity(*gpo, sec::security_info::kDacl, &sd);
  // A descriptor without a DACL would leave nothing to filter, so it counts as a failed read.
  if (SUCCEEDED(hr) && !sd.dacl) hr = E_UNEXPECTED;
  if (FAILED(hr)) return Fail(error, hr, "cannot read the security of " + plat::Utf16ToUtf8(gpo_path));

  auto& aces = sd.dacl->aces;
  // An ACE is removed only when it both names Authenticated Users and is an apply ACE. Any other
  // ACE for that group, and every ACE for other accounts, stays in the list.
  aces.erase(std::remove_if(aces.begin(), aces.end(),
                            [](const sec::Ace& ace) {
                              return ace.sid == sec::sids::kAuthenticatedUsers && plat::gp::IsApplyGroupPolicyAce(ace);
                            }),
             aces.end());
  AddFilterAces(*sd.dacl, *sid);
  // Only the DACL is written, which matches the part that was read.
  hr = plat::ads::SetObjectSecurity(*gpo, sec::security_info::kDacl, sd);
  if (FAILED(hr)) return Fail(error, hr, "cannot write the security of " + plat::Utf16ToUtf8(gpo_path));
  return S_OK;
}

}  // namespace nimba::demo
