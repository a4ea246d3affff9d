// registry.pol: both readers take the same bytes. The Group Policy object's reader must give
// back exactly the file it accepted when its records are written again (only the version word
// is normalised); the directory layer's reader must stay within the data and say how it ended.
#include <string>
#include <vector>

#include "directory/policy_file.h"
#include "fuzz/fuzz_check.h"
#include "platform/grouppolicy/policy_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);

  std::vector<plat::gp::PolicyRecord> records;
  std::string why;
  if (SUCCEEDED(plat::gp::ParsePolicyFile(bytes, &records, &why))) {
    const std::string written = plat::gp::FormatPolicyFile(records);
    if (size > 0) {
      std::string expected(fuzz::Text(data, size));
      expected.replace(4, 4, std::string("\x01\x00\x00\x00", 4));
      FUZZ_CHECK(written == expected);
    }
    std::vector<plat::gp::PolicyRecord> again;
    FUZZ_CHECK(SUCCEEDED(plat::gp::ParsePolicyFile(fuzz::Bytes(written), &again)));
    FUZZ_CHECK(again == records);
  } else {
    FUZZ_CHECK(records.empty() && !why.empty());
  }

  std::size_t delivered = 0;
  const PolicyParseResult result = ParsePolicyData(bytes, [&](const PolicyEntry& entry) {
    ++delivered;
    FUZZ_CHECK(entry.data.size() <= entry.size);
    FUZZ_CHECK(entry.data.size() <= size);
  });
  FUZZ_CHECK(result.entries == delivered);
  FUZZ_CHECK(result.offset <= size);
  if (result.end == PolicyParseEnd::kComplete) FUZZ_CHECK(result.offset == size);
  return 0;
}
