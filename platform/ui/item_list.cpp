/*
 * Keeps list box and combo box items in a vector, with insertion and case-insensitive searches
 * that share one wrapping scan.
 */
#include "platform/ui/item_list.h"

#include "platform/base/text.h"
#include "platform/ui/types.h"
#include "platform/ui/window.h"

namespace plat::ui {

int ItemList::Add(std::string_view text, bool sorted) {
  std::size_t pos = items_.size();
  if (sorted) {
    pos = 0;
    while (pos < items_.size() && CompareNoCase(items_[pos].text, text) <= 0) ++pos;
  }
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(pos), ListItem{CleanText(text)});
  return static_cast<int>(pos);
}

int ItemList::Insert(int index, std::string_view text) {
  if (index == -1) index = count();
  if (index < 0 || index > count()) return kNoItem;
  items_.insert(items_.begin() + index, ListItem{CleanText(text)});
  return index;
}

bool ItemList::Erase(int index) {
  if (!valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

template <class Match>
int ItemList::Search(int start, Match match) const {
  const int n = count();
  if (n == 0) return kNoItem;
  // A start outside -1 to count-1 is treated as -1. The scan visits start+1 onward and ends on
  // start itself: with 4 items and start 2, the order is 3, 0, 1, 2.
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    const int i = (start + k) % n;
    if (match(items_[static_cast<std::size_t>(i)].text)) return i;
  }
  return kNoItem;
}

int ItemList::FindPrefix(int start, std::string_view prefix) const {
  return Search(start, [&](const std::string& t) {
    return FindNoCase(t, prefix) == 0;
  });
}

int ItemList::FindExact(int start, std::string_view text) const {
  return Search(start, [&](const std::string& t) { return EqualsNoCase(t, text); });
}

}  // namespace plat::ui
