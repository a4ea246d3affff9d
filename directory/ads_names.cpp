/*
 * Converts distinguished names to canonical form through the platform's name translator, and
 * splits object paths with its path parser. Both functions pass the platform's status through and
 * write their outputs only when every step has succeeded.
 */
#include "directory/ads_names.h"

#include "directory/ads_access.h"
#include "platform/ads/name_translate.h"
#include "platform/ads/path_name.h"

HRESULT DnToCanonicalName(std::string_view dn, std::string* canonical) {
  if (!canonical) return E_POINTER;
  std::u16string out;
  // Translates from the k1779 format to kCanonical; *canonical is written only on success, and the
  // status is returned either way.
  const HRESULT hr = plat::ads::TranslateName(Wide(dn), plat::ads::NameFormat::k1779,
                                              plat::ads::NameFormat::kCanonical, &out);
  if (SUCCEEDED(hr)) *canonical = Narrow(out);
  return hr;
}

HRESULT SplitLeaf(std::string_view path, std::string* parent, std::string* leaf) {
  if (!parent || !leaf) return E_POINTER;
  plat::ads::Pathname parser;
  HRESULT hr = parser.Set(Wide(path), plat::ads::PathSetType::kFull);
  // A path that parses but holds no element has no leaf to split off, so it is refused with
  // E_ADS_BAD_PATHNAME.
  if (SUCCEEDED(hr) && parser.NumElements() == 0) hr = E_ADS_BAD_PATHNAME;
  std::u16string leaf_text, parent_text;
  if (SUCCEEDED(hr)) hr = parser.Retrieve(plat::ads::PathFormat::kLeaf, &leaf_text);
  if (SUCCEEDED(hr)) hr = parser.RemoveLeafElement();
  if (SUCCEEDED(hr)) hr = parser.Retrieve(plat::ads::PathFormat::kX500, &parent_text);
  if (FAILED(hr)) return hr;
  *leaf = Narrow(leaf_text);
  *parent = Narrow(parent_text);
  return S_OK;
}
