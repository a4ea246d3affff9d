/*
 * Checks the two fields that name a backup entry's folder before any path is built from them, and
 * joins the store's paths. A domain passes only as dot-separated labels of 1 to 63 letters,
 * digits, "-" or "_", 253 characters at most. A GUID must be exactly 38 characters and parse as a
 * GUID. EntryFolder refuses on the first bad field; IndexPath needs no check.
 */
#include "backup/store_layout.h"

#include "platform/base/guid.h"
#include "platform/files/path.h"

namespace backup {
namespace {

bool IsLabelCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// A DNS name is at most 253 characters, a label at most 63.
constexpr std::size_t kMaxDomainLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

}  // namespace

bool IsDomainName(std::string_view domain) {
  if (domain.empty() || domain.size() > kMaxDomainLength) return false;
  std::size_t label = 0;
  for (char c : domain) {
    if (c == '.') {
      // An empty label refuses a leading dot and doubled dots such as "a..b".
      if (label == 0) return false;
      label = 0;
    } else if (!IsLabelCharacter(c) || ++label > kMaxLabelLength) {
      return false;
    }
  }
  // Refuses a trailing dot: "corp.example." ends with a label length of 0.
  return label > 0;
}

bool IsBracedGuid(std::string_view guid) { return guid.size() == 38 && plat::Guid::Parse(guid).has_value(); }

std::string IndexPath(std::string_view store) { return plat::files::JoinPath(store, kIndexFileName); }

plat::Expected<std::string> EntryFolder(std::string_view store, std::string_view domain, std::string_view guid) {
  if (!IsDomainName(domain))
    return plat::Fail(E_INVALIDARG, "The domain \"" + std::string(domain) + "\" of the backup is not a DNS name.");
  if (!IsBracedGuid(guid))
    return plat::Fail(E_INVALIDARG, "The GUID \"" + std::string(guid) + "\" of the backup is not a GUID in braces.");
  // Joined as store, then domain, then GUID.
  return plat::files::JoinPath(plat::files::JoinPath(store, domain), guid);
}

}  // namespace backup
