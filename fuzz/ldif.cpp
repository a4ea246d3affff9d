// LDIF files given to the directory tool's import. Records that read write back as LDIF that
// reads as the same records.
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "tools/nimba-dir/ldif.h"

namespace {

// Entries match only when the DN, the number of attributes and each attribute's name and value
// list agree position by position, so a reordered attribute or value counts as a difference.
bool SameEntry(const plat::ads::Entry& a, const plat::ads::Entry& b) {
  if (a.dn != b.dn || a.attributes.size() != b.attributes.size()) return false;
  for (std::size_t i = 0; i < a.attributes.size(); ++i) {
    if (a.attributes[i].name != b.attributes[i].name) return false;
    if (a.attributes[i].values != b.attributes[i].values) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<nimba::dir::LdifRecord> records;
  std::string error;
  if (!nimba::dir::ParseLdif(fuzz::Text(data, size), &records, &error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  // The written text opens with a version line and a blank line, then each record's entry in turn.
  std::string written = "version: 1\n\n";
  for (const auto& record : records) written += nimba::dir::FormatLdif(record.entry);
  std::vector<nimba::dir::LdifRecord> back;
  FUZZ_CHECK(nimba::dir::ParseLdif(written, &back, &error));
  FUZZ_CHECK(back.size() == records.size());
  // Only each record's entry is compared; any other field a record holds is not checked.
  for (std::size_t i = 0; i < records.size(); ++i) FUZZ_CHECK(SameEntry(back[i].entry, records[i].entry));
  return 0;
}
