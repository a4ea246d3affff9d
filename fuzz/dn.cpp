// Distinguished names from the directory, LDIF files and users. A name that parses writes
// back to text that parses to the same name; any text escaped with EscapeRdnValue stays one
// component's value.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ads/core/dn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plat::ads::Dn;
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  if (const auto dn = Dn::Parse(text, &error)) {
    const std::string written = dn->ToString();
    const auto back = Dn::Parse(written);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->ToString() == written);
    FUZZ_CHECK(back->Key() == dn->Key());
    FUZZ_CHECK(back->size() == dn->size());
    if (!dn->empty()) FUZZ_CHECK(dn->Parent().size() == dn->size() - 1);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  if (!text.empty()) {
    const auto named = Dn::Parse("CN=" + plat::ads::EscapeRdnValue(text) + ",DC=corp,DC=example");
    FUZZ_CHECK(named);
    FUZZ_CHECK(named->size() == 3);
    FUZZ_CHECK(named->leaf().value == text);
  }
  return 0;
}
