#pragma once
// The items of a list box or combo box: texts with item data, sorted insertion and the
// classic searches (prefix and exact, case-insensitive, wrapping round after 'start').
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::ui {

struct ListItem {
  std::string text;
  std::intptr_t data = 0;
  bool selected = false;
};

class ItemList {
 public:
  int count() const { return static_cast<int>(items_.size()); }
  bool valid(int index) const { return index >= 0 && index < count(); }
  const std::vector<ListItem>& items() const { return items_; }
  ListItem& at(int index) { return items_[static_cast<std::size_t>(index)]; }
  const ListItem& at(int index) const { return items_[static_cast<std::size_t>(index)]; }

  // Appends, or inserts in case-insensitive order (after equal texts) when sorted.
  int Add(std::string_view text, bool sorted);
  // Inserts at index (-1 appends); kNoItem when index is out of range.
  int Insert(int index, std::string_view text);
  bool Erase(int index);
  void Clear() { items_.clear(); }

  // First item after 'start' (-1: from the top) whose text begins with 'prefix' / equals
  // 'text', ignoring case; the search wraps round to 'start'. kNoItem when none.
  int FindPrefix(int start, std::string_view prefix) const;
  int FindExact(int start, std::string_view text) const;

 private:
  template <class Match>
  int Search(int start, Match match) const;

  std::vector<ListItem> items_;
};

}  // namespace plat::ui
