/*
 * Converts directory attributes to and from the dump's text records, and reads a dump back record
 * by record. On the writing side, each object gets a header and each attribute gets a record whose
 * values go through EncodeDumpValue; an attribute whose text would not survive reading is left
 * out. On the reading side, DumpReader::Next cuts the text into marker-terminated records,
 * ParseDumpRecord tells headers from attributes, and DecodeDumpValue turns the value texts back
 * into values.
 */
#include "backup/dump_format.h"

#include <cstdint>
#include <limits>

#include "platform/base/text.h"
#include "platform/base/time_text.h"

namespace backup {
namespace {

using plat::ads::AdsType;
using plat::ads::Value;

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kGuidBytes = 16;

// A 32-bit number written signed or unsigned.
bool ParseInt32Bits(std::string_view text, std::uint32_t* out) {
  std::int64_t number = 0;
  // Accepts everything from INT32_MIN to UINT32_MAX, so both spellings of the same bits pass: "-1"
  // and "4294967295" each give 0xFFFFFFFF.
  if (!plat::ads::ParseInt64(text, &number) || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::uint32_t>::max())
    return false;
  *out = static_cast<std::uint32_t>(number);
  return true;
}

std::optional<std::string> OctetText(const plat::ads::Bytes& bytes) {
  std::string text;
  for (std::uint8_t byte : bytes)
    if (byte != 0) plat::AppendUtf8(text, byte);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::optional<std::string> LargeIntegerText(std::int64_t number) {
  const auto bits = static_cast<std::uint64_t>(number);
  const auto high = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits >> 32));
  const auto low = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
  // 0x1FFFFFFFF splits into a high part of 1 and a low part of 0xFFFFFFFF, which is -1 as a signed
  // number, giving "1%-1".
  return std::to_string(high) + "%" + std::to_string(low);
}

// The text form of a value whatever its attribute's type.
std::optional<std::string> PlainText(const Value& value) {
  if (const auto* text = value.String()) return plat::Utf16ToUtf8(*text);
  if (const auto* number = value.Int32()) return std::to_string(*number);
  if (const auto* number = value.Int64()) return std::to_string(*number);
  if (const auto* flag = value.Bool()) return std::string(*flag ? "TRUE" : "FALSE");
  if (const auto* time = value.UtcTime()) return plat::FormatUtcTime(*time);
  return std::nullopt;
}

// A text the reader gives back as it was written.
bool Carried(std::string_view text) {
  // Rejects CR and LF because the reader drops line breaks when it joins lines, and rejects the
  // separator and the marker because they would split the field or end the record early.
  return text.find_first_of("\r\n") == std::string_view::npos && text.find(kDumpSeparator) == std::string_view::npos &&
         text.find(kDumpEndMarker) == std::string_view::npos;
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (true) {
    const std::size_t end = text.find(separator, pos);
    if (end == std::string_view::npos) {
      // The part after the last separator is always added, so a text ending in a separator yields
      // an empty last part, and any text yields at least one part.
      parts.push_back(text.substr(pos));
      return parts;
    }
    parts.push_back(text.substr(pos, end - pos));
    pos = end + separator.size();
  }
}

DumpRecord ParseAttribute(std::string_view text) {
  DumpRecord record;
  // name, type, count, the values, and what follows the last separator (nothing, as written).
  const std::vector<std::string_view> fields = Split(text, kDumpSeparator);
  std::int64_t type = 0, count = 0;
  if (fields.size() < 3 || fields[0].empty() || !plat::ads::ParseInt64(fields[1], &type) ||
      !plat::ads::ParseInt64(fields[2], &count) || type < 0 || type > 0xFFFF || count < 0 ||
      static_cast<std::uint64_t>(count) > fields.size() - 3)
    return record;
  record.attribute.name = plat::Utf8ToUtf16(fields[0]);
  record.attribute.type = static_cast<AdsType>(type);
  record.attribute.control_code = static_cast<int>(plat::ads::PutControl::kUpdate);
  for (std::int64_t i = 0; i < count; ++i) {
    std::optional<Value> value = DecodeDumpValue(fields[3 + static_cast<std::size_t>(i)], record.attribute.type);
    // One value that does not convert makes the whole record unparsable and discards the values
    // already decoded.
    if (!value) return DumpRecord{};
    record.attribute.values.push_back(std::move(*value));
  }
  record.kind = DumpRecord::Kind::kAttribute;
  return record;
}

}  // namespace

std::string DumpHeaderRecord(std::string_view path, std::string_view class_name) {
  std::string record(path);
  record += kDumpSeparator;
  record += class_name;
  record += kDumpEndMarker;
  record += kLineEnd;
  return record;
}

std::optional<std::string> DumpAttributeRecord(const plat::ads::PropertyEntry& attribute) {
  if (attribute.type == AdsType::kNtSecurityDescriptor) return std::nullopt;
  const std::string name = plat::Utf16ToUtf8(attribute.name);
  if (name.empty() || !Carried(name)) return std::nullopt;
  std::string record = name;
  record += kDumpSeparator;
  record += std::to_string(static_cast<int>(attribute.type));
  record += kDumpSeparator;
  // The count is followed by a separator and so is each value, so the text before the marker
  // always ends in a separator, even for an empty attribute.
  record += std::to_string(attribute.values.size());
  record += kDumpSeparator;
  for (const Value& value : attribute.values) {
    const std::optional<std::string> text = EncodeDumpValue(value, attribute.type);
    if (!text || !Carried(*text)) return std::nullopt;
    record += *text;
    record += kDumpSeparator;
  }
  record += kDumpEndMarker;
  record += kLineEnd;
  return record;
}

std::optional<std::string> EncodeDumpValue(const Value& value, AdsType type) {
  switch (type) {
    case AdsType::kNtSecurityDescriptor:
      return std::nullopt;
    case AdsType::kOctetString:
      if (const auto* bytes = value.Octets()) return OctetText(*bytes);
      break;
    case AdsType::kLargeInteger:
      if (const auto* number = value.Int64()) return LargeIntegerText(*number);
      // A 32-bit value under a large-integer attribute widens with its sign, so -1 is written as
      // "-1%-1".
      if (const auto* number = value.Int32()) return LargeIntegerText(*number);
      break;
    default:
      break;
  }
  // Also falls back to the plain form when the value's kind does not match the octet or
  // large-integer type.
  return PlainText(value);
}

std::optional<Value> DecodeDumpValue(std::string_view text, AdsType type) {
  switch (type) {
    case AdsType::kDnString:
    case AdsType::kCaseExactString:
    case AdsType::kCaseIgnoreString:
    case AdsType::kPrintableString:
    case AdsType::kNumericString:
      return Value(plat::Utf8ToUtf16(text));
    case AdsType::kBoolean: {
      if (plat::EqualsNoCase(text, "TRUE") || text == "-1" || text == "1") return Value(true);
      if (plat::EqualsNoCase(text, "FALSE") || text == "0") return Value(false);
      return std::nullopt;
    }
    case AdsType::kInteger: {
      std::uint32_t bits = 0;
      if (!ParseInt32Bits(text, &bits)) return std::nullopt;
      return Value(static_cast<std::int32_t>(bits));
    }
    case AdsType::kOctetString: {
      plat::ads::Bytes bytes;
      for (char16_t c : plat::Utf8ToUtf16(text)) {
        // The loop stops after 16 bytes before it checks the next character, so characters past
        // the sixteenth are ignored whatever their code.
        if (bytes.size() == kGuidBytes) break;
        // A character above U+00FF, such as the euro sign, cannot stand for one byte, so the value
        // is refused.
        if (c > 0xFF) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(c));
      }
      bytes.resize(kGuidBytes, 0);
      return Value(std::move(bytes));
    }
    case AdsType::kUtcTime: {
      // The dump's own time format is tried first, then generalized time.
      if (std::optional<plat::Seconds> time = plat::ParseUtcTime(text)) return Value(*time);
      plat::ads::Time time;
      if (plat::ads::ParseGeneralizedTime(text, &time)) return Value(time);
      return std::nullopt;
    }
    case AdsType::kLargeInteger: {
      const std::size_t percent = text.find('%');
      std::uint32_t high = 0, low = 0;
      if (percent == std::string_view::npos || !ParseInt32Bits(text.substr(0, percent), &high) ||
          !ParseInt32Bits(text.substr(percent + 1), &low))
        return std::nullopt;
      // For "1%-1", high is 1 and low is 0xFFFFFFFF, giving 0x1FFFFFFFF.
      return Value(static_cast<std::int64_t>(static_cast<std::uint64_t>(high) << 32 | low));
    }
    default:
      return std::nullopt;
  }
}

DumpRecord ParseDumpRecord(std::string_view text) {
  // Only a record whose first four characters are exactly "LDAP", in that case, is a header; every
  // other record goes to the attribute parser.
  if (text.substr(0, 4) != "LDAP") return ParseAttribute(text);
  DumpRecord record;
  record.kind = DumpRecord::Kind::kHeader;
  const std::size_t separator = text.find(kDumpSeparator);
  record.path = std::string(text.substr(0, separator));
  // A header without a separator keeps its whole text as the path and gets an empty class.
  if (separator != std::string_view::npos) record.class_name = std::string(text.substr(separator + kDumpSeparator.size()));
  return record;
}

bool DumpReader::Next(DumpRecord* record) {
  std::string joined;
  while (pos_ < text_.size()) {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    std::string_view line(text_.data() + pos_, end - pos_);
    pos_ = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t marker = line.find(kDumpEndMarker);
    if (marker == std::string_view::npos) {
      joined += line;
      continue;
    }
    // Anything after the marker on the same line is discarded.
    joined += line.substr(0, marker);
    // A marker with nothing before it, such as one on a line of its own, closes no record, and
    // reading goes on.
    if (joined.empty()) continue;
    *record = ParseDumpRecord(joined);
    return true;
  }
  // A record still being joined when the text ends is dropped.
  return false;
}

}  // namespace backup
