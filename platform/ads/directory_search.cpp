/*
 * Reads search results a page at a time: GetNextRow fetches a new page from the cursor only when
 * the current one is used up, and points row_ into it. GetColumn and GetNextColumnName read that
 * row. Values are decoded by the syntax the backend reports for each attribute, or as text when it
 * reports none. ADsPath is computed from the row's DN and the search's server, and is listed after
 * the row's own attributes.
 */
#include "platform/ads/directory_search.h"

#include "platform/ads/ads_path.h"
#include "platform/base/text.h"

namespace plat::ads {

bool SearchResults::Requested(std::u16string_view name) const {
  if (requested_.empty()) return true;
  for (const std::u16string& r : requested_)
    if (EqualsNoCase(r, name)) return true;
  return false;
}

HRESULT SearchResults::GetNextRow() {
  // row_ points into page_, and the next fetch replaces page_, so the row is cleared before
  // anything else.
  row_ = nullptr;
  next_column_ = 0;
  if (next_in_page_ >= page_.size()) {
    if (done_) return S_ADS_NOMORE_ROWS;
    next_in_page_ = 0;
    const HRESULT hr = cursor_->NextPage(page_size_, &page_);
    if (FAILED(hr)) return hr;
    // An empty page ends the search, and done_ stops later calls from asking the cursor again.
    if (page_.empty()) {
      done_ = true;
      return S_ADS_NOMORE_ROWS;
    }
  }
  row_ = &page_[next_in_page_++];
  return S_OK;
}

HRESULT SearchResults::GetColumn(std::u16string_view name, SearchColumn* out) {
  if (!row_) return E_ADS_COLUMN_NOT_SET;
  if (EqualsNoCase(name, kAdsPathColumn)) {
    if (!Requested(kAdsPathColumn)) return E_ADS_COLUMN_NOT_SET;
    out->name = std::u16string(name);
    out->type = AdsType::kCaseIgnoreString;
    // A row DN that does not parse gives the path of an empty DN, not a failure.
    out->values = {Value(FormatAdsPath(server_, Dn::Parse(row_->dn).value_or(Dn())))};
    return S_OK;
  }
  const Attribute* attribute = row_->Find(Utf16ToUtf8(name));
  if (!attribute || attribute->values.empty() || !Requested(name)) return E_ADS_COLUMN_NOT_SET;
  Syntax syntax = Syntax::kUnicodeString;
  if (const auto info = backend_->DescribeAttribute(attribute->name)) syntax = info->syntax;
  out->name = std::u16string(name);
  out->type = AdsTypeOf(syntax);
  out->values.clear();
  for (const std::string& value : attribute->values)
    out->values.push_back(DecodeValue(value, syntax));
  return S_OK;
}

HRESULT SearchResults::GetNextColumnName(std::u16string* name) {
  if (!row_) return S_ADS_NOMORE_COLUMNS;
  const std::size_t count = row_->attributes.size();
  if (next_column_ < count) {
    *name = Utf8ToUtf16(row_->attributes[next_column_++].name);
    return S_OK;
  }
  if (next_column_ == count && Requested(kAdsPathColumn)) {
    ++next_column_;
    *name = std::u16string(kAdsPathColumn);
    return S_OK;
  }
  return S_ADS_NOMORE_COLUMNS;
}

}  // namespace plat::ads
