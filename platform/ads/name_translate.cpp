#include "platform/ads/name_translate.h"

#include "platform/ads/core/dn.h"
#include "platform/base/text.h"

namespace plat::ads {
namespace {

// Inside a canonical name "/" separates the elements, so "/" and "\" of a value are escaped.
std::string EscapeCanonical(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '/' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

HRESULT TranslateName(std::u16string_view name, NameFormat from, NameFormat to,
                      std::u16string* out) {
  if (from != NameFormat::k1779) return E_NOTIMPL;
  const auto dn = Dn::Parse(Utf16ToUtf8(name));
  if (!dn || dn->empty()) return kStatusNameNotFound;
  if (to == NameFormat::k1779) {
    *out = Utf8ToUtf16(dn->ToString());
    return S_OK;
  }
  if (to != NameFormat::kCanonical) return E_NOTIMPL;

  // The domain is the run of DC components that ends the name.
  const auto& rdns = dn->rdns();
  std::size_t domain_start = rdns.size();
  while (domain_start > 0 && EqualsNoCase(rdns[domain_start - 1].type, "DC")) --domain_start;
  if (domain_start == rdns.size()) return kStatusNameNotFound;
  std::string canonical;
  for (std::size_t i = domain_start; i < rdns.size(); ++i) {
    if (!canonical.empty()) canonical += '.';
    canonical += rdns[i].value;
  }
  canonical += '/';
  for (std::size_t i = domain_start; i-- > 0;) {
    canonical += EscapeCanonical(rdns[i].value);
    if (i > 0) canonical += '/';
  }
  *out = Utf8ToUtf16(canonical);
  return S_OK;
}

}  // namespace plat::ads
