/*
 * Reads and rewrites the gPLink text and the gPOptions number of a domain or OU through the
 * ads_access helpers. The text helpers find an entry by counting '[' from the start of the text.
 * Every directory function binds its container anew and writes a whole new string, so nothing is
 * kept between calls. ReadLinksForPage walks the text from its end, so its list comes out first
 * shown first. WriteLinksFromPage writes that list in reverse, so an unedited list gives back the
 * same text.
 */
#include "directory/link_list.h"

#include <algorithm>

#include "directory/ads_access.h"
#include "directory/gpo_catalog.h"
#include "platform/base/text.h"

namespace {

constexpr const char* kLinkAttribute = "gPLink";
constexpr const char* kOptionsAttribute = "gPOptions";
constexpr const char* kEmptyList = " ";

// Position of the (i+1)-th '[' or npos.
std::size_t NthOpen(std::string_view text, std::size_t i) {
  // npos also means nothing has been found yet, so the first pass searches from 0 and each later
  // pass from just after the previous '['. For "[A;0][B;2]" and i = 1, the passes find 0 and then
  // 5.
  std::size_t pos = std::string_view::npos;
  for (std::size_t n = 0; n <= i; ++n) {
    pos = text.find('[', pos == std::string_view::npos ? 0 : pos + 1);
    if (pos == std::string_view::npos) break;
  }
  return pos;
}

// Only spaces are trimmed, so text made only of spaces, such as the stored empty list " ", becomes
// "".
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const auto last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

// The link list of a bound container; an absent attribute is an empty list.
std::string ReadLinkText(const AdsObject& container) {
  std::string text;
  // A failed read, whether the attribute is absent or unreadable, gives "", which LinkCount sees
  // as no entries.
  if (FAILED(AdsGetString(container, kLinkAttribute, &text))) text.clear();
  return text;
}

// "LDAP://DC1/CN={GUID},CN=Policies,..." -> "CN={GUID}".
std::string RelativeNameOfPath(std::string_view path) {
  std::string_view rest = path;
  // The scheme is matched without regard to letter case, and a text shorter than the scheme is
  // left whole.
  if (rest.size() >= 7 && plat::EqualsNoCase(rest.substr(0, 7), "LDAP://")) rest.remove_prefix(7);
  const auto slash = rest.find('/');
  const auto equals = rest.find('=');
  if (slash != std::string_view::npos && (equals == std::string_view::npos || slash < equals))
    rest.remove_prefix(slash + 1);
  return std::string(rest.substr(0, rest.find(',')));
}

}  // namespace

std::size_t LinkCount(std::string_view text) {
  // Only '[' characters are counted, so both an empty text and the stored empty list " " give 0.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '['));
}

std::string LinkPathOf(std::string_view text, std::size_t i) {
  const std::size_t open = NthOpen(text, i);
  if (open == std::string_view::npos) return "";
  const std::size_t end = text.find(';', open + 1);
  return std::string(text.substr(open + 1, end == std::string_view::npos ? text.npos : end - open - 1));
}

std::string LinkEntryOf(std::string_view text, std::size_t i) {
  const std::size_t open = NthOpen(text, i);
  if (open == std::string_view::npos) return "";
  const std::size_t close = text.find(']', open + 1);
  return std::string(text.substr(open, close == std::string_view::npos ? text.npos : close - open + 1));
}

char BoxesToOption(bool noOverride, bool disabled) {
  if (noOverride && disabled) return link_option::kBoth;
  if (noOverride) return link_option::kNoOverride;
  if (disabled) return link_option::kDisabled;
  return link_option::kNone;
}

bool OptionToBoxes(char option, bool* noOverride, bool* disabled) {
  switch (option) {
    case link_option::kNone: *noOverride = false; *disabled = false; return true;
    case link_option::kDisabled: *noOverride = false; *disabled = true; return true;
    case link_option::kNoOverride: *noOverride = true; *disabled = false; return true;
    case link_option::kBoth: *noOverride = true; *disabled = true; return true;
    default: return false;
  }
}

HRESULT AppendLink(std::string_view containerPath, std::string_view gpoPath) {
  return AddLink(containerPath, gpoPath, link_option::kNone, LinkPlace::kShownFirst);
}

HRESULT AddLink(std::string_view containerPath, std::string_view gpoPath, char option, LinkPlace place) {
  bool noOverride = false, disabled = false;
  // The option is checked before the bind, so a bad option touches nothing in the directory.
  if (!OptionToBoxes(option, &noOverride, &disabled)) return E_INVALIDARG;
  AdsObject container;
  HRESULT hr = AdsBind(containerPath, &container);
  if (FAILED(hr)) return hr;
  // A list stored empty (" ") takes the new entry alone.
  const std::string text = Trim(ReadLinkText(container));
  const std::string entry = "[" + std::string(gpoPath) + ";" + option + "]";
  // kShownFirst appends, because the end of the text is shown first, and kShownLast prepends.
  // Starting from " ", adding A last and then B last gives "[B;..][A;..]".
  return AdsPutString(container, kLinkAttribute, place == LinkPlace::kShownFirst ? text + entry : entry + text);
}

HRESULT ReadBlockInheritance(std::string_view containerPath, bool* blocked) {
  AdsObject container;
  HRESULT hr = AdsBind(containerPath, &container);
  if (FAILED(hr)) return hr;
  std::int32_t options = 0;
  // An absent or unreadable gPOptions counts as 0, so only a stored 1 reads as blocked.
  if (FAILED(AdsGetInt(container, kOptionsAttribute, &options))) options = 0;
  *blocked = options == 1;
  return S_OK;
}

HRESULT WriteBlockInheritance(std::string_view containerPath, bool blocked) {
  AdsObject container;
  HRESULT hr = AdsBind(containerPath, &container);
  if (FAILED(hr)) return hr;
  // Only 1 or 0 is written, and the read side takes any value other than 1 as not blocked.
  return AdsPutInt(container, kOptionsAttribute, blocked ? 1 : 0);
}

HRESULT RemoveLink(std::string_view gpoPath, std::string_view containerPath) {
  const std::size_t cn = gpoPath.find("CN={");
  if (cn == std::string_view::npos) return S_OK;  // no GPO named: nothing of the list matches
  const std::size_t comma = gpoPath.find(',', cn);
  const std::string key =
      "[LDAP://" + std::string(gpoPath.substr(cn, comma == std::string_view::npos ? gpoPath.npos : comma - cn));

  AdsObject container;
  // A failed bind, a failed read or a key that is not found all return S_OK without writing
  // anything.
  if (FAILED(AdsBind(containerPath, &container))) return S_OK;
  std::string text;
  if (FAILED(AdsGetString(container, kLinkAttribute, &text))) return S_OK;
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return S_OK;
  const std::size_t close = text.find(']', at);
  // Only the first match is erased, from the key through its closing ']'.
  text.erase(at, close == std::string::npos ? std::string::npos : close - at + 1);
  text = Trim(text);
  // An emptied list is written as a single space, not as an empty string.
  if (text.empty()) text = kEmptyList;
  return AdsPutString(container, kLinkAttribute, text);
}

HRESULT ListLinksForTree(std::string_view containerPath, const CGpoCatalog& catalog,
                         std::vector<LinkedGpo>* out) {
  AdsObject container;
  HRESULT hr = AdsBind(containerPath, &container);
  if (FAILED(hr)) return hr;
  const std::string text = ReadLinkText(container);
  // The loop "i-- > 0" walks from the last entry to the first and stops after 0 without wrapping,
  // so the output is first shown first. An empty text runs no pass.
  for (std::size_t i = LinkCount(text); i-- > 0;) {
    AdsObject gpo;
    if (FAILED(AdsBind(LinkPathOf(text, i), &gpo))) continue;
    const std::string name = AdsNameOf(gpo);
    // Counters are taken with the same index g as paths, so the catalog's two lists are treated as
    // parallel. Each catalog path whose relative name matches adds its own entry, and copying the
    // shared_ptr makes the tree share the catalog's counter.
    for (std::size_t g = 0; g < catalog.paths().size(); ++g) {
      if (plat::EqualsNoCase(RelativeNameOfPath(catalog.paths()[g]), name))
        out->push_back({catalog.paths()[g], catalog.counters()[g]});
    }
  }
  return S_OK;
}

HRESULT ReadLinksForPage(std::string_view objectPath, std::vector<LinkEntry>* entries,
                         std::int32_t* blockFlag) {
  AdsObject object;
  HRESULT hr = AdsBind(objectPath, &object);
  if (FAILED(hr)) return hr;
  // blockFlag is always written, and an absent gPOptions gives 0.
  if (FAILED(AdsGetInt(object, kOptionsAttribute, blockFlag))) *blockFlag = 0;

  std::string text = ReadLinkText(object);
  // Every space is removed, so the stored empty list " " becomes empty and the loop does not run.
  std::erase(text, ' ');
  while (!text.empty()) {
    // Each pass takes the last remaining entry, from its '[' to the end of the text, and then cuts
    // it off. Entries therefore come out last in the text first.
    const std::size_t open = text.rfind('[');
    const std::string entry = text.substr(open == std::string::npos ? 0 : open);
    // "[" + path + ";" + option + "]": anything shorter holds no link.
    if (open != std::string::npos && entry.size() >= 4) {
      LinkEntry link;
      link.path = entry.substr(1, entry.size() - 4);
      link.option = entry[entry.size() - 2];
      AdsObject gpo;
      if (SUCCEEDED(AdsBind(link.path, &gpo))) {
        // A GPO without a readable displayName still appears, with an empty name.
        if (FAILED(AdsGetString(gpo, "displayName", &link.displayName))) link.displayName.clear();
        entries->push_back(std::move(link));
      }
    }
    // Any text before the first '[' holds no entry and ends the walk.
    if (open == std::string::npos) break;
    text.erase(open);
  }
  return S_OK;
}

HRESULT WriteLinksFromPage(std::string_view objectPath, const std::vector<LinkEntry>& entries,
                           std::int32_t blockFlag) {
  AdsObject object;
  HRESULT hr = AdsBind(objectPath, &object);
  if (FAILED(hr)) return hr;
  // Block Policy Inheritance is saved even when the container links nothing; the list itself
  // is only rewritten when it holds a link, so links of GPOs that are gone stay until then.
  if (!entries.empty()) {
    std::string text;
    // Iterating in reverse puts entries[0], the first shown, at the end of the text.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
      text += "[" + it->path + ";" + it->option + "]";
    // Both attributes are put on the object first and then committed by the single SetInfo below.
    // A failed Put of gPLink therefore returns before anything is committed.
    hr = object->Put(Wide(kLinkAttribute), plat::ads::Value(Wide(text)));
    if (FAILED(hr)) return hr;
  }
  hr = object->Put(Wide(kOptionsAttribute), plat::ads::Value(blockFlag));
  if (FAILED(hr)) return hr;
  return object->SetInfo();
}
