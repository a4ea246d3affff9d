/*
 * Checks that a key tree survives SerializeHive and ParseHive with everything but its volatile
 * keys, and that ParseHive refuses a list of malformed payloads with a message that names the
 * fault. Payload appends little-endian fields one by one. File() wraps them in a header whose
 * checksum is correct, so each refusal must come from the payload itself.
 */
#include "platform/registry/hive_file.h"

#include <gtest/gtest.h>

#include "platform/registry/registry.h"

namespace plat::reg::detail {
namespace {

// Builds hive payloads by hand, so a test can say exactly what a hostile file holds.
class Payload {
 public:
  // Appends one byte; the comma expression returns *this so that calls can be chained.
  Payload& U8(std::uint8_t v) { return bytes_ += static_cast<char>(v), *this; }
  Payload& U32(std::uint32_t v) {
    // Writes the least significant byte first, so 0x01020304 becomes the bytes 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>(v >> (8 * i));
    return *this;
  }
  Payload& U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_ += static_cast<char>(v >> (8 * i));
    return *this;
  }
  Payload& Text(std::string_view s) {
    // Text is a 32-bit byte count followed by the raw bytes, with no terminator; an empty string
    // is four zero bytes.
    U32(static_cast<std::uint32_t>(s.size()));
    return Raw(s);
  }
  // A key with no values and the given number of sub-keys to follow.
  Payload& KeyHeader(std::string_view name, std::uint32_t sub_keys) {
    // Key record layout: name, class name, 64-bit last-write time, value count (zero here), then
    // the sub-key count. The sub-key records follow depth first.
    return Text(name).Text("").U64(0).U32(0).U32(sub_keys);
  }
  Payload& Raw(std::string_view s) { return bytes_ += s, *this; }

  // The payload inside a correct header: only the payload itself can be at fault.
  std::string File() const {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes_) {
      crc ^= b;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    Payload header;
    // Header fields in the order written here: magic, version 1, payload checksum, payload size.
    header.Raw("NIMBAHIV").U32(1).U32(crc ^ 0xFFFFFFFFu).U64(bytes_.size());
    return header.bytes_ + bytes_;
  }

 private:
  std::string bytes_;
};

TEST(HiveFile, RoundTripsEverythingButVolatileKeys) {
  Key root;
  auto child = std::make_shared<Key>();
  child->name = "Software";
  child->class_name = "Cls";
  child->last_write = 133000000000000000ull;
  // The values cover an empty name, wide string data and a non-string type whose data holds zero
  // and 0xFF bytes, so that each field must round-trip byte for byte.
  child->values = {{"", REG_SZ, std::string("x\0", 2), Width::kNarrow},
                   {"Wide", REG_SZ, std::string("a\0\0\0", 4), Width::kWide},
                   {"Bin", 0xDEADBEEF, std::string("\0\xFF", 2), Width::kNarrow}};
  auto scratch = std::make_shared<Key>();
  scratch->name = "Temp";
  // A volatile key must not reach the file, which is why exactly one sub-key is expected after
  // parsing.
  scratch->is_volatile = true;
  root.sub_keys = {child, scratch};

  std::string problem;
  auto parsed = ParseHive(SerializeHive(root), &problem);
  ASSERT_TRUE(parsed) << problem;
  ASSERT_EQ(parsed->sub_keys.size(), 1u);
  const Key& k = *parsed->sub_keys[0];
  EXPECT_EQ(k.name, "Software");
  EXPECT_EQ(k.class_name, "Cls");
  EXPECT_EQ(k.last_write, child->last_write);
  // Parsing has to rebuild parent pointers into the new tree.
  EXPECT_EQ(k.parent, parsed.get());
  ASSERT_EQ(k.values.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(k.values[i].name, child->values[i].name);
    EXPECT_EQ(k.values[i].type, child->values[i].type);
    EXPECT_EQ(k.values[i].data, child->values[i].data);
    EXPECT_EQ(k.values[i].width, child->values[i].width);
  }
}

TEST(HiveFile, RefusesHostileContentWithAReason) {
  Payload deep;
  constexpr int kDepth = 100000;  // far beyond any real tree; must not exhaust the stack
  // Each record claims one sub-key, so every record nests inside the one before it. Only the
  // outermost record, the root, has an empty name, because the "empty name" case shows that empty
  // names are refused below the root.
  for (int i = 0; i < kDepth; ++i) deep.KeyHeader(i ? "k" : "", 1);

  struct Case {
    const char* what;
    std::string file;
    const char* reason;
  } cases[] = {
      {"huge value count", Payload().Text("").Text("").U64(0).U32(0xFFFFFFFF).File(),
       "bad value count"},
      {"huge sub-key count", Payload().KeyHeader("", 0xFFFFFFFF).File(), "bad sub-key count"},
      {"unknown width flag",
       Payload().Text("").Text("").U64(0).U32(1).Text("v").U32(1).U8(7).Text("").U32(0).File(),
       "value record"},
      {"same key twice", Payload().KeyHeader("", 2).KeyHeader("A", 0).KeyHeader("a", 0).File(),
       "duplicate key name"},
      {"same value twice",
       Payload().Text("").Text("").U64(0).U32(2)
           .Text("V").U32(4).U8(0).Text("")
           .Text("v").U32(4).U8(0).Text("")
           .U32(0).File(),
       "duplicate value name"},
      {"separator in a name", Payload().KeyHeader("", 1).KeyHeader("a\\b", 0).File(),
       "bad key name"},
      {"empty name", Payload().KeyHeader("", 1).KeyHeader("", 0).File(), "bad key name"},
      {"text longer than the file", Payload().Text("").U32(1000).Raw("abc").File(), "truncated"},
      {"trailing bytes", Payload().KeyHeader("", 0).Raw("x").File(), "trailing"},
      {"nesting bomb", deep.File(), "nested too deeply"},
  };
  // Each case has to fail, and its message has to contain the expected reason as a substring.
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(ParseHive(c.file, &problem)) << c.what;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.what << ": " << problem;
  }
}

}  // namespace
}  // namespace plat::reg::detail
