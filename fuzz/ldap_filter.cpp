// LDAP filters as users type them into searches. A filter that parses writes back to text that
// parses to the same filter; and any text put into a filter through EscapeFilterValue stays one
// assertion value, whatever it holds.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/ads/core/filter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::Text(data, size);
  std::string error;
  if (const auto filter = plat::ads::ParseFilter(text, &error)) {
    const std::string written = filter->ToString();
    const auto back = plat::ads::ParseFilter(written);
    FUZZ_CHECK(back);
    FUZZ_CHECK(back->ToString() == written);
  } else {
    FUZZ_CHECK(!error.empty());
  }

  const auto quoted = plat::ads::ParseFilter("(cn=" + plat::ads::EscapeFilterValue(text) + ")");
  FUZZ_CHECK(quoted);
  FUZZ_CHECK(quoted->kind == plat::ads::Filter::Kind::kEquality);
  FUZZ_CHECK(quoted->attribute == "cn" && quoted->value == text);
  return 0;
}
