/*
 * Reads and writes the bracketed extension lists. Parse walks the text one bracket at a time, cuts
 * each body into fixed-width GUID texts and stores them in a map of sets. Format emits them from
 * that map sorted and without duplicates, and Add and Remove edit the same map.
 */
#include "platform/grouppolicy/extension_names.h"

namespace plat::gp {
namespace {

// A GUID text with its braces and hyphens has 32 hex digits, 4 hyphens and 2 braces.
constexpr std::size_t kGuidTextLength = 38;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

std::optional<ExtensionList> ExtensionList::Parse(std::u16string_view text) {
  ExtensionList list;
  std::size_t pos = 0;
  auto skip_blanks = [&] {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
  };
  skip_blanks();
  while (pos < text.size()) {
    if (text[pos] != u'[') return std::nullopt;
    const std::size_t close = text.find(u']', pos);
    if (close == std::u16string_view::npos) return std::nullopt;
    std::u16string_view body = text.substr(pos + 1, close - pos - 1);
    // An empty body, or one that is not a whole number of GUID texts, is refused, so '[]' gives
    // nullopt.
    if (body.empty() || body.size() % kGuidTextLength != 0) return std::nullopt;
    std::optional<Guid> extension;
    std::set<Guid> tools;
    for (std::size_t at = 0; at < body.size(); at += kGuidTextLength) {
      const auto guid = Guid::Parse(body.substr(at, kGuidTextLength));
      if (!guid) return std::nullopt;
      // The first GUID of a bracket is the extension and the rest are its tools. A bracket holding
      // one GUID records the extension with no tools.
      if (!extension) {
        extension = guid;
      } else {
        tools.insert(*guid);
      }
    }
    // An extension repeated in the text merges its tools into the entry already there.
    list.entries_[*extension].insert(tools.begin(), tools.end());
    pos = close + 1;
    skip_blanks();
  }
  return list;
}

void ExtensionList::Add(const Guid& extension, const Guid& tool) {
  entries_[extension].insert(tool);
}

void ExtensionList::Remove(const Guid& extension, const Guid& tool) {
  const auto found = entries_.find(extension);
  if (found == entries_.end()) return;
  found->second.erase(tool);
  if (found->second.empty()) entries_.erase(found);
}

std::u16string ExtensionList::Format() const {
  std::u16string out;
  for (const auto& [extension, tools] : entries_) {
    out += u'[';
    out += extension.ToWide();
    for (const Guid& tool : tools) out += tool.ToWide();
    out += u']';
  }
  return out;
}

}  // namespace plat::gp
