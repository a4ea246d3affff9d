/*
 * Parses a binary policy file. After a 32-bit signature and version come entries of the form "["
 * key ";" value name ";" type ";" size ";" data "]". Text and separators are UTF-16 little-endian
 * units, and numbers are little-endian 32-bit values. Cursor keeps the read position and jumps to
 * the end on any short read, so a failed read also ends the loop in ParsePolicyData. Each entry,
 * including a damaged last one, goes to the caller's handler, and the result records how many were
 * delivered, why reading stopped and where.
 */
#include "directory/policy_file.h"

#include "platform/base/text.h"
#include "platform/files/file_ops.h"

namespace {

constexpr std::uint32_t kSignature = 0x67655250;  // "PReg"
constexpr char16_t kOpen = u'[';
constexpr char16_t kClose = u']';
constexpr char16_t kSeparator = u';';

// A cursor over the data in 16-bit little-endian code units.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Offset() const { return pos_; }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  bool ReadUnit(char16_t& unit) {
    if (Remaining() < 2) {
      // A short read moves the position to the end, so AtEnd is then true and Offset reports the
      // size of the data.
      pos_ = bytes_.size();
      return false;
    }
    // The low byte comes first: the bytes 0x34 0x12 give the unit 0x1234.
    unit = static_cast<char16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }

  bool ReadU32(std::uint32_t& value) {
    if (Remaining() < 4) {
      pos_ = bytes_.size();
      return false;
    }
    value = static_cast<std::uint32_t>(bytes_[pos_]) | static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
            static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 |
            static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }

  bool ReadBytes(std::size_t count, std::vector<std::uint8_t>& out) {
    if (Remaining() < count) {
      pos_ = bytes_.size();
      return false;
    }
    out.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
               bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
    pos_ += count;
    return true;
  }

  // Reads code units up to (not including) the separator; the text ends at its first NUL.
  // Returns false when the data ends first.
  bool ReadTextUntilSeparator(std::string& out) {
    std::u16string text;
    bool terminated = false;
    char16_t unit;
    while (ReadUnit(unit)) {
      if (unit == kSeparator) {
        out = plat::Utf16ToUtf8(text);
        return true;
      }
      // Units after the first NUL are still consumed up to the separator but are dropped, so
      // "Key\0x;" gives "Key".
      if (unit == 0) terminated = true;
      if (!terminated) text += unit;
    }
    // When the data runs out before ';', out is left unchanged.
    return false;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

std::string DataAsText(const std::vector<std::uint8_t>& data) {
  std::u16string text;
  // An odd trailing byte is ignored, and the text stops at the first NUL unit.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    char16_t unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
    if (unit == 0) break;
    text += unit;
  }
  return plat::Utf16ToUtf8(text);
}

std::int32_t DataAsNumber(const std::vector<std::uint8_t>& data) {
  std::uint32_t value = 0;
  // Up to four bytes are read, low byte first, whatever the entry's type. Fewer bytes leave the
  // high bytes at 0, so {0x01, 0x02} gives 513.
  for (std::size_t i = 0; i < 4 && i < data.size(); ++i) value |= static_cast<std::uint32_t>(data[i]) << (8 * i);
  return static_cast<std::int32_t>(value);
}

// Reads one entry after its opening bracket. Fields are filled as far as they were read whole.
PolicyParseEnd ReadEntryBody(Cursor& in, PolicyEntry& entry) {
  char16_t unit;
  if (!in.ReadTextUntilSeparator(entry.key)) return PolicyParseEnd::kTruncated;
  if (!in.ReadTextUntilSeparator(entry.valueName)) return PolicyParseEnd::kTruncated;
  if (!in.ReadU32(entry.type)) return PolicyParseEnd::kTruncated;
  if (!in.ReadUnit(unit)) return PolicyParseEnd::kTruncated;
  if (unit != kSeparator) return PolicyParseEnd::kMalformed;
  std::uint32_t size;
  if (!in.ReadU32(size)) return PolicyParseEnd::kTruncated;
  entry.size = size;
  if (!in.ReadUnit(unit)) return PolicyParseEnd::kTruncated;
  if (unit != kSeparator) return PolicyParseEnd::kMalformed;
  // size is only trusted as far as ReadBytes finds that many bytes left; a larger value ends the
  // parse as truncated.
  if (!in.ReadBytes(size, entry.data)) return PolicyParseEnd::kTruncated;
  // text and number are derived from every entry's data, regardless of its type.
  entry.text = DataAsText(entry.data);
  entry.number = DataAsNumber(entry.data);
  if (!in.ReadUnit(unit)) return PolicyParseEnd::kTruncated;
  if (unit != kClose) return PolicyParseEnd::kMalformed;
  return PolicyParseEnd::kComplete;
}

}  // namespace

PolicyParseResult ParsePolicyData(std::span<const std::uint8_t> bytes,
                                  const PolicyEntryHandler& handler) {
  PolicyParseResult result;
  Cursor in(bytes);
  std::uint32_t signature = 0, version = 0;
  // Data shorter than four bytes, or with a different signature, stops the parse here.
  if (!in.ReadU32(signature) || signature != kSignature) {
    result.end = PolicyParseEnd::kNoSignature;
    return result;
  }
  // A failed version read leaves the cursor at the end, so no entry is read.
  in.ReadU32(version);  // any version is accepted

  while (!in.AtEnd()) {
    char16_t unit;
    if (!in.ReadUnit(unit)) {  // a stray odd byte at the end
      result.end = PolicyParseEnd::kTruncated;
      break;
    }
    if (unit != kOpen) {
      result.end = PolicyParseEnd::kMalformed;
      break;
    }
    PolicyEntry entry;
    PolicyParseEnd end = ReadEntryBody(in, entry);
    // A damaged entry is still delivered with what was read completely, then reading ends.
    handler(entry);
    // The count includes a damaged last entry, because it was delivered too.
    ++result.entries;
    if (end != PolicyParseEnd::kComplete) {
      result.end = end;
      break;
    }
  }
  // After a clean finish the offset equals the size of the data. After a bad opening unit it
  // points just past that unit.
  result.offset = in.Offset();
  return result;
}

bool ReadPolicyFile(const std::string& path, const PolicyEntryHandler& handler,
                    PolicyParseResult* result) {
  PolicyParseResult local;
  PolicyParseResult& out = result ? *result : local;
  // The result is reset first, so a file that cannot be read returns false with kNoSignature and
  // zero counts. A null result is written to a local instead.
  out = PolicyParseResult{PolicyParseEnd::kNoSignature, 0, 0};
  std::string bytes;
  if (plat::files::ReadFile(path, &bytes) != 0) return false;
  out = ParsePolicyData(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), handler);
  // Returns true once the signature has matched, even if reading later stopped on a truncated or
  // malformed entry.
  return out.end != PolicyParseEnd::kNoSignature;
}

bool IsDeleteValueMarker(const std::string& valueName) {
  // The prefix is case-sensitive, and at least one character must follow it, so "**del." alone is
  // not a marker.
  return valueName.size() > 6 && valueName.compare(0, 6, "**del.") == 0;
}

bool IsDeleteAllValuesMarker(const std::string& valueName) {
  // The whole name must match, without regard to letter case.
  return plat::EqualsNoCase(valueName, "**delVals.");
}
