// SDDL as users, templates and directory defaults write it. What reads must write (it holds
// only what SDDL can say), read back the same, and keep the same text from then on; its binary
// form, when it fits one, reads back the same.
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/security_compare.h"
#include "platform/security/sddl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plat::sec::SecurityDescriptor;
  const plat::sec::DomainIdentity& domain = fuzz::Domain();
  SecurityDescriptor sd;
  std::string why;
  if (FAILED(plat::sec::ParseSddl(fuzz::Text(data, size), &sd, &domain, &why))) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  std::string text;
  FUZZ_CHECK(SUCCEEDED(plat::sec::FormatSddl(sd, &text, &domain)));
  SecurityDescriptor back;
  FUZZ_CHECK(SUCCEEDED(plat::sec::ParseSddl(text, &back, &domain)));
  FUZZ_CHECK(back == sd);
  std::string again;
  FUZZ_CHECK(SUCCEEDED(plat::sec::FormatSddl(back, &again, &domain)));
  FUZZ_CHECK(again == text);

  std::vector<std::uint8_t> binary;
  if (SUCCEEDED(sd.ToBinary(&binary))) {
    SecurityDescriptor from_binary;
    FUZZ_CHECK(SUCCEEDED(SecurityDescriptor::FromBinary(binary, &from_binary)));
    FUZZ_CHECK(from_binary == sd);
  }
  return 0;
}
