#pragma once
// The link list of a domain or OU: gPLink holds entries "[" + GPO path + ";" + option + "]"
// back to back, the last entry shown first; gPOptions holds Block Policy Inheritance (1).
// An empty list is stored as a single space.
//
// Paths and entries are taken whole, whatever their length: a link list is the directory's
// data, and cutting a long entry would write a broken one back.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/status.h"

class CGpoCatalog;

namespace link_option {
constexpr char kNone = '0';
constexpr char kDisabled = '1';
constexpr char kNoOverride = '2';
constexpr char kBoth = '3';
}  // namespace link_option

// One link as the link page holds it: the GPO path and the option character.
struct LinkEntry {
  std::string path;
  char option = link_option::kNone;
  std::string displayName;  // the GPO's display name, for the page
  bool operator==(const LinkEntry& other) const {
    return path == other.path && option == other.option;
  }
};

// A link the console tree shows: the catalog's path of the linked GPO and its shared counter.
struct LinkedGpo {
  std::string path;
  std::shared_ptr<std::int32_t> counter;
};

// Text operations; entry i counts from 0 at the start of the text.
std::size_t LinkCount(std::string_view text);
std::string LinkPathOf(std::string_view text, std::size_t i);
std::string LinkEntryOf(std::string_view text, std::size_t i);

// The option from the page's two boxes, and the boxes from an option. OptionToBoxes returns
// false (boxes untouched) for a character other than 0..3.
char BoxesToOption(bool noOverride, bool disabled);
bool OptionToBoxes(char option, bool* noOverride, bool* disabled);

// Adds "[" + path + ";0]" at the end of the container's gPLink (absent counts as empty): the new
// link is shown first.
HRESULT AppendLink(std::string_view containerPath, std::string_view gpoPath);

// Where AddLink puts a link: first shown (the end of the text, as AppendLink) or last shown.
enum class LinkPlace { kShownFirst, kShownLast };

// Adds "[" + path + ";" + option + "]" to the container's gPLink at `place`; the other entries
// stay as they are. An option other than 0..3 is E_INVALIDARG and changes nothing.
HRESULT AddLink(std::string_view containerPath, std::string_view gpoPath, char option, LinkPlace place);

// Removes the first entry of the GPO (matched by "[LDAP://CN={GUID}" with regard to letter case)
// from the container's list. A container that cannot be read, or a GPO not in its list, is left
// as it is and counts as success; only a failed write is a failure.
HRESULT RemoveLink(std::string_view gpoPath, std::string_view containerPath);

// The links of a container for the console tree, first shown first: entries whose GPO binds and
// whose relative name is in the catalog.
HRESULT ListLinksForTree(std::string_view containerPath, const CGpoCatalog& catalog,
                         std::vector<LinkedGpo>* out);

// The link page's list, first shown first, and the container's gPOptions value (0 when absent;
// the Block Policy Inheritance box is checked when it is 1). Entries whose GPO no longer binds
// are dropped.
HRESULT ReadLinksForPage(std::string_view objectPath, std::vector<LinkEntry>* entries,
                         std::int32_t* blockFlag);

// Block Policy Inheritance of a domain or OU: gPOptions is 1 (absent counts as 0).
HRESULT ReadBlockInheritance(std::string_view containerPath, bool* blocked);
HRESULT WriteBlockInheritance(std::string_view containerPath, bool blocked);

// Writes the page's list (first shown = last in the text) and gPOptions. An empty list leaves
// gPLink as it is but still saves gPOptions, so Block Policy Inheritance set on a container
// without links is not lost.
HRESULT WriteLinksFromPage(std::string_view objectPath, const std::vector<LinkEntry>& entries,
                           std::int32_t blockFlag);
