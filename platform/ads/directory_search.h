#pragma once
// The rows of a search, read one by one, and their columns read by name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"
#include "platform/ads/core/syntax.h"
#include "platform/ads/core/value.h"

namespace plat::ads {

struct SearchOptions {
  Scope scope = Scope::kSubtree;
  std::size_t page_size = 256;  // entries fetched from the directory at a time
  std::size_t size_limit = 0;   // 0: every match
};

struct SearchColumn {
  std::u16string name;
  AdsType type = AdsType::kInvalid;
  std::vector<Value> values;
};

// "ADsPath" is a computed column: the path of the row's object through the search's server.
inline constexpr std::u16string_view kAdsPathColumn = u"ADsPath";

class SearchResults {
 public:
  SearchResults(std::shared_ptr<Backend> backend, std::unique_ptr<SearchCursor> cursor,
                std::string server, std::vector<std::u16string> requested, std::size_t page_size)
      : backend_(std::move(backend)),
        cursor_(std::move(cursor)),
        server_(std::move(server)),
        requested_(std::move(requested)),
        page_size_(page_size) {}

  // Moves to the next row: S_OK, or S_ADS_NOMORE_ROWS after the last one.
  HRESULT GetNextRow();
  // A column of the current row. E_ADS_COLUMN_NOT_SET when the row has no such attribute (or
  // there is no current row).
  HRESULT GetColumn(std::u16string_view name, SearchColumn* out);
  // The names of the current row's columns one by one: S_OK, then S_ADS_NOMORE_COLUMNS.
  HRESULT GetNextColumnName(std::u16string* name);

 private:
  bool Requested(std::u16string_view name) const;

  std::shared_ptr<Backend> backend_;
  std::unique_ptr<SearchCursor> cursor_;
  std::string server_;
  std::vector<std::u16string> requested_;  // empty: all attributes
  std::size_t page_size_;
  std::vector<Entry> page_;
  std::size_t next_in_page_ = 0;
  const Entry* row_ = nullptr;
  std::size_t next_column_ = 0;
  bool done_ = false;
};

}  // namespace plat::ads
