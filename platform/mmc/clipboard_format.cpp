/*
 * Gives clipboard format names process-wide numbers under one mutex. A map that ignores case turns
 * a name into its number, and a vector indexed by number minus 0xC000 turns a number back into the
 * name as first spelled. Numbers go out in the order of first registration, and a repeat of a name
 * returns the number it already has.
 */
#include "platform/mmc/clipboard_format.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/base/text.h"

namespace plat::mmc {

namespace {

constexpr ClipFormat kFirstRegistered = 0xC000;

struct FormatTable {
  std::mutex mutex;
  std::map<std::string, ClipFormat, LessNoCase> by_name;
  std::vector<std::string> names;  // index = format - kFirstRegistered
};

FormatTable& Table() {
  static auto* table = new FormatTable();  // outlives every module's statics
  return *table;
}

}  // namespace

ClipFormat RegisterClipboardFormat(std::string_view name) {
  if (name.empty()) return 0;
  FormatTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (auto it = table.by_name.find(name); it != table.by_name.end()) return it->second;
  if (table.names.size() >= 0x10000 - kFirstRegistered) return 0;
  // The next number is the count so far above the base: the first name gets 0xC000 and the second
  // 0xC001. The cap above stops at 0x4000 names, so no number reaches 0x10000; after that every
  // new name gets 0.
  const auto format = static_cast<ClipFormat>(kFirstRegistered + table.names.size());
  table.names.emplace_back(name);
  table.by_name.emplace(std::string(name), format);
  return format;
}

std::string ClipboardFormatName(ClipFormat format) {
  FormatTable& table = Table();
  std::lock_guard lock(table.mutex);
  if (format < kFirstRegistered) return {};
  const std::size_t index = format - kFirstRegistered;
  return index < table.names.size() ? table.names[index] : std::string();
}

}  // namespace plat::mmc
