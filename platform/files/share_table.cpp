/*
 * Resolves a host and share to a local folder by scanning the share section in order, parsing each
 * key and comparing both names without case; the first entry whose host and share both match and
 * whose value is not empty wins.
 */
#include "platform/files/share_table.h"

#include "platform/base/state.h"
#include "platform/base/status.h"
#include "platform/base/text.h"

namespace plat::files {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits "\\host\share" (either separator, no further components) into its two names.
bool ParseShareKey(std::string_view key, std::string_view* host, std::string_view* share) {
  if (key.size() < 2 || !IsSeparator(key[0]) || !IsSeparator(key[1])) return false;
  key.remove_prefix(2);
  std::size_t sep = key.find_first_of("\\/");
  if (sep == std::string_view::npos) return false;
  *host = key.substr(0, sep);
  *share = key.substr(sep + 1);
  while (!share->empty() && IsSeparator(share->back())) share->remove_suffix(1);
  // Example: "\\corp.example\sysvol\" gives host corp.example and share sysvol, with the trailing
  // separator dropped; "\\h\a\b" is refused because its share part still holds a separator.
  return !host->empty() && !share->empty() && share->find_first_of("\\/") == std::string_view::npos;
}

}  // namespace

std::uint32_t LookupShare(const PlatformConfig& config, std::string_view host,
                          std::string_view share, std::filesystem::path* folder) {
  bool host_known = false;
  for (const auto& [key, value] : config.Entries(kSharesSection)) {
    std::string_view h, s;
    if (!ParseShareKey(key, &h, &s) || !EqualsNoCase(h, host)) continue;
    host_known = true;
    // An entry whose value is empty still marks its host known, so a lookup that finds nothing
    // else gives ERROR_BAD_NET_NAME.
    if (!EqualsNoCase(s, share) || value.empty()) continue;
    std::filesystem::path p(value);
    *folder = p.is_absolute() ? p : StateFolder() / p;
    return ERROR_SUCCESS;
  }
  return host_known ? ERROR_BAD_NET_NAME : ERROR_BAD_NETPATH;
}

}  // namespace plat::files
