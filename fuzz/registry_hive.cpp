// The registry's hive files. The input is a hive's payload; the target puts a valid header
// (magic, version, checksum, size) before it, so the fuzzer works on the key tree rather than
// on the checksum. A payload that reads writes back byte for byte.
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/registry/hive_file.h"

namespace {

std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return crc ^ 0xFFFFFFFFu;
}

void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plat::reg::detail;
  const std::string_view payload = fuzz::Text(data, size);
  std::string file = "NIMBAHIV";
  Put(file, 1, 4);
  Put(file, Crc32(payload), 4);
  Put(file, payload.size(), 8);
  file += payload;

  std::string problem;
  const auto root = ParseHive(file, &problem);
  if (!root) {
    FUZZ_CHECK(!problem.empty());
    return 0;
  }
  FUZZ_CHECK(SerializeHive(*root) == file);
  return 0;
}
