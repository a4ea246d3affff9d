#include "tools/demo-domain/security_filter.h"

#include <algorithm>
#include <memory>

#include "platform/ads/bind.h"
#include "platform/base/text.h"
#include "platform/grouppolicy/group_policy_object.h"
#include "platform/security/security_descriptor.h"
#include "platform/security/well_known.h"

namespace nimba::demo {
namespace {

namespace sec = plat::sec;

// Read control, list children, read properties.
constexpr sec::AccessMask kFilterReadMask = 0x20014;

bool IsApplyRightOf(const sec::Ace& ace, const sec::Sid& sid) {
  return ace.sid == sid && ace.IsObjectAce() && ace.object_type &&
         *ace.object_type == plat::gp::kApplyGroupPolicyRight;
}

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
  if (!sid) return Fail(error, FAILED(hr) ? hr : E_UNEXPECTED,
                        "cannot read the SID of " + plat::Utf16ToUtf8(account_path));

  hr = plat::ads::Bind(gpo_path, &gpo);
  plat::ads::Value sd_value;
  if (SUCCEEDED(hr)) hr = gpo->Get(u"nTSecurityDescriptor", &sd_value);
  if (SUCCEEDED(hr) && !sd_value.SecurityDescriptor()) hr = E_UNEXPECTED;
  sec::SecurityDescriptor sd;
  if (SUCCEEDED(hr)) hr = sec::SecurityDescriptor::FromBinary(sd_value.SecurityDescriptor()->bytes, &sd);
  if (SUCCEEDED(hr) && !sd.dacl) hr = E_UNEXPECTED;
  if (FAILED(hr)) return Fail(error, hr, "cannot read the security of " + plat::Utf16ToUtf8(gpo_path));

  auto& aces = sd.dacl->aces;
  aces.erase(std::remove_if(aces.begin(), aces.end(),
                            [](const sec::Ace& ace) {
                              return IsApplyRightOf(ace, sec::sids::kAuthenticatedUsers);
                            }),
             aces.end());
  sd.dacl->AddCanonical(sec::Ace::Allowed(*sid, kFilterReadMask));
  sd.dacl->AddCanonical(sec::Ace::AllowedObject(*sid, sec::rights::kDsControlAccess,
                                                plat::gp::kApplyGroupPolicyRight));
  plat::ads::SecurityDescriptorBytes bytes;
  hr = sd.ToBinary(&bytes.bytes);
  if (SUCCEEDED(hr)) hr = gpo->Put(u"nTSecurityDescriptor", plat::ads::Value(std::move(bytes)));
  if (SUCCEEDED(hr)) hr = gpo->SetInfo();
  if (FAILED(hr)) return Fail(error, hr, "cannot write the security of " + plat::Utf16ToUtf8(gpo_path));
  return S_OK;
}

}  // namespace nimba::demo
