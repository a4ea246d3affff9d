#pragma once
// Where things live in a backup store: the folder an administrator chose, holding
//
//   gpos.inx                       the index, one line per backed-up GPO (index_file.h)
//   DOMAIN\{GUID}\                 one GPO's backup folder, per GPO and domain:
//   DOMAIN\{GUID}\GPO\             a copy of the GPO's SYSVOL folder
//   DOMAIN\{GUID}\gpoprop.dat      a dump of its directory objects (dump_format.h)
//   DOMAIN\{GUID}\gpolink.dat      reserved for link data (nothing writes it)
//   DOMAIN\{GUID}\gposec.dat       reserved for security data (nothing writes it)
//
// DOMAIN is the DNS name of the GPO's domain, {GUID} the GPO's cn. Both also come back out of
// the index, a file anyone with write access to the store may edit, and they name folders this
// code deletes and fills: a path is only ever built from a DOMAIN that is a DNS name and a GUID
// in braces, so no field can lead outside the store or to another entry's folder.
#include <string>
#include <string_view>

#include "platform/base/status_or.h"

namespace backup {

inline constexpr const char* kIndexFileName = "gpos.inx";
inline constexpr const char* kCopyFolderName = "GPO";
inline constexpr const char* kDumpFileName = "gpoprop.dat";
inline constexpr const char* kLinksFileName = "gpolink.dat";
inline constexpr const char* kSecurityFileName = "gposec.dat";

// Labels of letters, digits, "-" and "_", separated by single dots ("corp.example").
bool IsDomainName(std::string_view domain);
// "{6AC1786C-016F-11D2-945F-00C04FB984F9}", hex digits in either case.
bool IsBracedGuid(std::string_view guid);

// The index file of the store.
std::string IndexPath(std::string_view store);
// store + DOMAIN + "\" + GUID: refused (E_INVALIDARG, saying which field is wrong) unless the
// domain is a DNS name and the GUID a GUID in braces.
plat::Expected<std::string> EntryFolder(std::string_view store, std::string_view domain,
                                        std::string_view guid);

}  // namespace backup
