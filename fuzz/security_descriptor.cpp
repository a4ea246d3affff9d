// Security descriptors in their binary self-relative form, as directory attributes and file
// attributes carry them. What reads must write, read back the same and write the same bytes;
// what SDDL can say of it must read back from its SDDL.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/security_compare.h"
#include "platform/security/sddl.h"
#include "platform/security/security_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plat::sec::SecurityDescriptor;
  SecurityDescriptor sd;
  std::string why;
  if (FAILED(SecurityDescriptor::FromBinary({data, size}, &sd, &why))) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::vector<std::uint8_t> written;
  FUZZ_CHECK(SUCCEEDED(sd.ToBinary(&written)));
  SecurityDescriptor back;
  FUZZ_CHECK(SUCCEEDED(SecurityDescriptor::FromBinary(written, &back)));
  FUZZ_CHECK(back == sd);
  std::vector<std::uint8_t> again;
  FUZZ_CHECK(SUCCEEDED(back.ToBinary(&again)));
  FUZZ_CHECK(again == written);

  std::string text;
  if (SUCCEEDED(plat::sec::FormatSddl(sd, &text, &fuzz::Domain()))) {
    SecurityDescriptor from_text;
    FUZZ_CHECK(SUCCEEDED(plat::sec::ParseSddl(text, &from_text, &fuzz::Domain())));
    FUZZ_CHECK(fuzz::SddlView(from_text) == fuzz::SddlView(sd));
  }
  return 0;
}
