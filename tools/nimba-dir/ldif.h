#pragma once
// LDIF (RFC 2849) content records: reading, with folded lines, comments, base64 values and the
// extra lines directory tools add around their records; writing, with base64 where the RFC asks
// for it and lines folded at 76 characters.
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/core/backend.h"

namespace nimba::dir {

struct LdifRecord {
  plat::ads::Entry entry;  // attributes grouped by name, in order of first appearance
  int line = 0;            // where the record starts, for messages
};

// Parses a whole file. Records of search results ("search:", "result:", "ref:" lines, as
// ldapsearch writes them) are skipped; change records other than "changetype: add" and values
// taken from URLs ("attr:< file://...") are refused. On failure `error` names the line.
bool ParseLdif(std::string_view text, std::vector<LdifRecord>* out, std::string* error);

// One record followed by a blank line.
std::string FormatLdif(const plat::ads::Entry& entry);

}  // namespace nimba::dir
