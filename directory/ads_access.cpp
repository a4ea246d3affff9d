/*
 * Wraps the platform's directory client so that callers pass and receive 8-bit text, converting
 * through Wide and Narrow on each call. Binds, attribute reads and writes, and searches return the
 * platform's HRESULT unchanged, or E_POINTER for a null output or object. TextOf turns a string or
 * 32-bit integer value into text, both for AdsGetString and for search rows, and each write is
 * committed by SetInfo right after its Put. DnToDnsName, DnsNameToParts and ComposePath work on
 * the text of names alone and never contact the directory.
 */
#include "directory/ads_access.h"

#include "platform/ads/bind.h"
#include "platform/base/text.h"

std::u16string Wide(std::string_view text) { return plat::Utf8ToUtf16(text); }
std::string Narrow(std::u16string_view text) { return plat::Utf16ToUtf8(text); }

HRESULT AdsBind(std::string_view path, AdsObject* out) {
  if (!out) return E_POINTER;
  return plat::ads::Bind(Wide(path), out);
}

namespace {

// A text or number value as the system's text.
HRESULT TextOf(const plat::ads::Value& value, std::string* out) {
  // A string value is used first. A 32-bit integer becomes its decimal text, so 5 gives "5". Any
  // other type leaves *out untouched and fails.
  if (const auto* text = value.String()) {
    *out = Narrow(*text);
    return S_OK;
  }
  if (const auto* number = value.Int32()) {
    *out = std::to_string(*number);
    return S_OK;
  }
  return E_ADS_CANT_CONVERT_DATATYPE;
}

}  // namespace

HRESULT AdsGetString(const AdsObject& object, std::string_view attribute, std::string* out) {
  if (!object || !out) return E_POINTER;
  plat::ads::Value value;
  // A failing status from Get, such as for a missing attribute, is returned as is, and *out is not
  // written.
  HRESULT hr = object->Get(Wide(attribute), &value);
  if (FAILED(hr)) return hr;
  return TextOf(value, out);
}

HRESULT AdsGetInt(const AdsObject& object, std::string_view attribute, std::int32_t* out) {
  if (!object || !out) return E_POINTER;
  plat::ads::Value value;
  HRESULT hr = object->Get(Wide(attribute), &value);
  if (FAILED(hr)) return hr;
  if (const auto* number = value.Int32()) {
    *out = *number;
    return S_OK;
  }
  // A 64-bit value is narrowed to 32 bits by static_cast.
  if (const auto* number = value.Int64()) {
    *out = static_cast<std::int32_t>(*number);
    return S_OK;
  }
  return E_ADS_CANT_CONVERT_DATATYPE;
}

HRESULT AdsPutString(const AdsObject& object, std::string_view attribute, std::string_view value) {
  if (!object) return E_POINTER;
  HRESULT hr = object->Put(Wide(attribute), plat::ads::Value(Wide(value)));
  // SetInfo runs only when Put succeeded, so each successful call commits its one attribute at
  // once.
  return FAILED(hr) ? hr : object->SetInfo();
}

HRESULT AdsPutInt(const AdsObject& object, std::string_view attribute, std::int32_t value) {
  if (!object) return E_POINTER;
  HRESULT hr = object->Put(Wide(attribute), plat::ads::Value(value));
  return FAILED(hr) ? hr : object->SetInfo();
}

HRESULT AdsSearch(std::string_view base_path, std::string_view filter,
                  const std::vector<std::string>& columns, std::vector<AdsRow>* rows) {
  if (!rows) return E_POINTER;
  AdsObject base;
  HRESULT hr = AdsBind(base_path, &base);
  if (FAILED(hr)) return hr;
  std::vector<std::u16string> names;
  // The names are converted once and then used both in the search request and for every GetColumn.
  for (const std::string& column : columns) names.push_back(Wide(column));
  std::unique_ptr<plat::ads::SearchResults> results;
  hr = base->ExecuteSearch(Wide(filter), names, plat::ads::SearchOptions{}, &results);
  if (FAILED(hr)) return hr;
  // Rows are appended to *rows, which is not cleared first. The loop ends on the first status
  // other than S_OK.
  while ((hr = results->GetNextRow()) == S_OK) {
    // Each row starts with one empty string per column, so a column that GetColumn cannot supply,
    // or that has no values, stays "". Only the first value of a multi-valued column is kept.
    AdsRow row(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      plat::ads::SearchColumn column;
      if (SUCCEEDED(results->GetColumn(names[i], &column)) && !column.values.empty() &&
          FAILED(TextOf(column.values.front(), &row[i])))
        row[i].clear();
    }
    rows->push_back(std::move(row));
  }
  // S_ADS_NOMORE_ROWS is the normal end and becomes S_OK. Any other status is returned, and the
  // rows read so far stay in *rows.
  return hr == S_ADS_NOMORE_ROWS ? S_OK : hr;
}

// A null object gives an empty string.
std::string AdsPathOf(const AdsObject& object) { return object ? Narrow(object->AdsPath()) : ""; }
std::string AdsNameOf(const AdsObject& object) { return object ? Narrow(object->Name()) : ""; }
std::string AdsClassOf(const AdsObject& object) { return object ? Narrow(object->Class()) : ""; }

bool DnToDnsName(std::string_view dn, std::string* dns) {
  std::string result;
  bool found = false;
  std::size_t pos = 0;
  // Walks the comma-separated parts. An empty name or a trailing comma still makes one pass over
  // an empty part, which matches nothing. Leading spaces are dropped and DC= is matched in any
  // case, so "OU=Sales, dc=emea,DC=corp" gives "emea.corp". A bare "DC=" with no value fails the
  // size check and is skipped.
  while (pos <= dn.size()) {
    std::size_t comma = dn.find(',', pos);
    std::string_view part = dn.substr(pos, comma == std::string_view::npos ? dn.npos : comma - pos);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    if (part.size() > 3 && plat::EqualsNoCase(part.substr(0, 3), "DC=")) {
      if (found) result += '.';
      result += part.substr(3);
      found = true;
    }
    if (comma == std::string_view::npos) break;
    pos = comma + 1;
  }
  // *dns is written only when at least one DC= part was found.
  if (found && dns) *dns = result;
  return found;
}

void DnsNameToParts(std::string_view dns, std::vector<std::string>* parts) {
  std::size_t pos = 0;
  while (true) {
    // Every dot splits, so an empty name gives one empty part and "a..b" gives "a", "", "b". Parts
    // are appended to whatever the vector already holds.
    std::size_t dot = dns.find('.', pos);
    parts->emplace_back(dns.substr(pos, dot == std::string_view::npos ? dns.npos : dot - pos));
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
}

std::string ComposePath(std::string_view path, std::string_view dn) {
  const std::size_t path_cn = plat::FindNoCase(path, "CN=");
  const std::size_t dn_cn = plat::FindNoCase(dn, "CN=");
  std::string result(path.substr(0, path_cn == std::string_view::npos ? path.size() : path_cn));
  result += dn.substr(dn_cn == std::string_view::npos ? dn.size() : dn_cn);
  const std::size_t result_dc = plat::FindNoCase(result, "DC=");
  const std::size_t path_dc = plat::FindNoCase(path, "DC=");
  if (result_dc != std::string::npos && path_dc != std::string_view::npos)
    result = result.substr(0, result_dc) + std::string(path.substr(path_dc));
  return result;
}
