/*
 * Converts attribute values between the client-side Value variant and the UTF-8 text or raw bytes
 * the directory transmits, with the attribute's syntax choosing the conversion. EncodeValue
 * dispatches on that syntax to EncodeText for text syntaxes, EncodeNumber for 32- and 64-bit
 * integers, or inline branches for booleans, bytes, security descriptors and times. DecodeValue
 * goes the other way and falls back to UTF-16 text whenever a boolean, number or time fails to
 * parse. The generalized-time helpers and ParseInt64 are shared by both directions, so a time or
 * number is normalized the same way whether it is written or read.
 */
#include "platform/ads/core/value.h"

#include <charconv>
#include <cstdio>

#include "platform/ads/core/dn.h"
#include "platform/base/text.h"

namespace plat::ads {
namespace {

const HRESULT kCantConvert = E_ADS_CANT_CONVERT_DATATYPE;

// Reads exactly `count` ASCII digits starting at `pos`, for example "2024" at 0 with count 4 gives
// 2024; fails on any non-digit or when the span runs past the text, and leaves `*out` untouched on
// failure.
bool ParseDigits(std::string_view text, std::size_t pos, std::size_t count, int* out) {
  // The bounds check comes first so that the reads below never go past the end of the view.
  if (pos + count > text.size()) return false;
  int v = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

// Strings are converted from UTF-16 to UTF-8 and integers become decimal, so Int32 7 gives "7";
// booleans, bytes, times and security descriptors are refused.
HRESULT EncodeText(const Value& value, std::string* wire) {
  if (const auto* s = value.String()) {
    *wire = Utf16ToUtf8(*s);
  } else if (const auto* i = value.Int32()) {
    *wire = std::to_string(*i);
  } else if (const auto* l = value.Int64()) {
    *wire = std::to_string(*l);
  } else {
    return kCantConvert;
  }
  return S_OK;
}

// Every accepted input is widened to int64 first: Int32, Int64, a bool as 1 or 0, or a string that
// ParseInt64 accepts in full.
HRESULT EncodeNumber(const Value& value, bool large, std::string* wire) {
  std::int64_t n;
  if (const auto* i = value.Int32()) {
    n = *i;
  } else if (const auto* l = value.Int64()) {
    n = *l;
  } else if (const auto* b = value.Bool()) {
    n = *b ? 1 : 0;
  } else if (const auto* s = value.String()) {
    if (!ParseInt64(Utf16ToUtf8(*s), &n)) return kCantConvert;
  } else {
    return kCantConvert;
  }
  // A 32-bit attribute takes the values of both signed and unsigned 32-bit numbers; the
  // directory keeps them signed.
  if (!large) {
    // A 32-bit attribute accepts the range from INT32_MIN to UINT32_MAX; 1<<33 is rejected here.
    if (n < INT32_MIN || n > static_cast<std::int64_t>(UINT32_MAX)) return kCantConvert;
    // Going through uint32 maps the unsigned upper half onto negatives: 0x80000002 (2147483650)
    // becomes -2147483646, while -5 round-trips as -5.
    n = static_cast<std::int32_t>(static_cast<std::uint32_t>(n));
  }
  *wire = std::to_string(n);
  return S_OK;
}

}  // namespace

// Parses the whole text as a signed 64-bit decimal; `*out` is written only on success.
bool ParseInt64(std::string_view text, std::int64_t* out) {
  if (text.empty()) return false;
  const char* first = text.data();
  // from_chars does not accept a leading '+', so it is skipped here; a '-' is left for from_chars
  // to handle.
  if (*first == '+') ++first;
  std::int64_t v = 0;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), v);
  // Rejects overflow, text with trailing characters such as "12x", and a text that was only "+".
  if (ec != std::errc() || end != text.data() + text.size() || first == end) return false;
  *out = v;
  return true;
}

// Accepts YYYYMMDDHHMMSS, or YYMMDDHHMMSS as the fallback, followed by an optional fraction and a
// mandatory zone; the four-digit form is tried first.
bool ParseGeneralizedTime(std::string_view text, Time* out) {
  int year, month, day, hour, minute, second = 0;
  std::size_t pos;
  // Four-digit year (generalized time) or two-digit year (UTC time).
  if (text.size() >= 14 && ParseDigits(text, 0, 4, &year) && ParseDigits(text, 4, 2, &month) &&
      ParseDigits(text, 6, 2, &day) && ParseDigits(text, 8, 2, &hour) &&
      ParseDigits(text, 10, 2, &minute) && ParseDigits(text, 12, 2, &second)) {
    pos = 14;
  } else if (text.size() >= 12 && ParseDigits(text, 0, 2, &year) &&
             ParseDigits(text, 2, 2, &month) && ParseDigits(text, 4, 2, &day) &&
             ParseDigits(text, 6, 2, &hour) && ParseDigits(text, 8, 2, &minute) &&
             ParseDigits(text, 10, 2, &second)) {
    // Two-digit years pivot at 50: "24" gives 2024 and "75" gives 1975.
    year += year < 50 ? 2000 : 1900;
    pos = 12;
  } else {
    return false;
  }
  // At least one digit must follow the separator ("…58.Z" fails), and the fraction is then dropped
  // because Time holds whole seconds.
  if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
    ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start) return false;
  }
  int offset_minutes = 0;
  // A zone is required, either 'Z' or ±HH with optional MM; text without one, such as
  // "20240131235958", is rejected.
  if (pos < text.size() && text[pos] == 'Z') {
    ++pos;
  } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    int oh, om = 0;
    if (!ParseDigits(text, pos + 1, 2, &oh)) return false;
    std::size_t len = 3;
    // Minutes are taken only when two digits follow the hour, so "+01" is a 60-minute offset and
    // "+0130" a 90-minute one.
    if (ParseDigits(text, pos + 3, 2, &om)) len = 5;
    offset_minutes = (oh * 60 + om) * (text[pos] == '-' ? -1 : 1);
    pos += len;
  } else {
    return false;
  }
  // Nothing may follow the zone, so "…Zx" fails.
  if (pos != text.size()) return false;
  using namespace std::chrono;
  const year_month_day ymd{std::chrono::year(year), std::chrono::month(month),
                           std::chrono::day(day)};
  // ymd.ok() checks the month and the day in that month, leap years included; a second of 60 is
  // accepted and rolls into the next minute.
  if (!ymd.ok() || hour > 23 || minute > 59 || second > 60) return false;
  *out = sys_days(ymd) + hours(hour) + minutes(minute) + seconds(second) -
         minutes(offset_minutes);
  return true;
}

// floor<days> splits the time at the UTC midnight before it, including for times before the epoch,
// and the fraction is always written as ".0".
std::string FormatGeneralizedTime(Time time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day ymd(day);
  const hh_mm_ss<seconds> tod(time - day);
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d%02u%02u%02d%02d%02d.0Z", int(ymd.year()),
                unsigned(ymd.month()), unsigned(ymd.day()), int(tod.hours().count()),
                int(tod.minutes().count()), int(tod.seconds().count()));
  return buffer;
}

HRESULT EncodeValue(const Value& value, Syntax syntax, std::string* wire) {
  switch (syntax) {
    // The value is encoded as text first, and the result must then parse as a DN; `*wire` already
    // holds that text when the DN error is returned.
    case Syntax::kDn: {
      HRESULT hr = EncodeText(value, wire);
      if (FAILED(hr)) return hr;
      if (!Dn::Parse(*wire)) return HresultFromWin32(ERROR_DS_INVALID_DN_SYNTAX);
      return S_OK;
    }
    // These syntaxes take strings or integers, unchanged apart from the UTF-8 conversion.
    case Syntax::kOid:
    case Syntax::kCaseExactString:
    case Syntax::kCaseIgnoreString:
    case Syntax::kPrintableString:
    case Syntax::kNumericString:
    case Syntax::kDnWithBinary:
    case Syntax::kUnicodeString:
    case Syntax::kPresentationAddress:
    case Syntax::kDnWithString:
      return EncodeText(value, wire);
    // Output is always uppercase; any nonzero Int32 is TRUE, strings match case-insensitively, and
    // Int64 is refused.
    case Syntax::kBoolean:
      if (const auto* b = value.Bool()) {
        *wire = *b ? "TRUE" : "FALSE";
      } else if (const auto* i = value.Int32()) {
        *wire = *i ? "TRUE" : "FALSE";
      } else if (const auto* s = value.String()) {
        if (EqualsNoCase(*s, u"TRUE")) *wire = "TRUE";
        else if (EqualsNoCase(*s, u"FALSE")) *wire = "FALSE";
        else return kCantConvert;
      } else {
        return kCantConvert;
      }
      return S_OK;
    case Syntax::kInteger:
      return EncodeNumber(value, false, wire);
    case Syntax::kLargeInteger:
      return EncodeNumber(value, true, wire);
    // Only Bytes are accepted, so text for an octet-string attribute is refused rather than
    // converted.
    case Syntax::kOctetString:
    case Syntax::kSid:
      if (const auto* b = value.Octets()) {
        wire->assign(b->begin(), b->end());
        return S_OK;
      }
      return kCantConvert;
    // Takes either the security-descriptor wrapper or plain bytes, and writes the bytes unchanged.
    case Syntax::kSecurityDescriptor:
      if (const auto* sd = value.SecurityDescriptor()) {
        wire->assign(sd->bytes.begin(), sd->bytes.end());
        return S_OK;
      }
      if (const auto* b = value.Octets()) {
        wire->assign(b->begin(), b->end());
        return S_OK;
      }
      return kCantConvert;
    case Syntax::kTime:
      if (const auto* t = value.UtcTime()) {
        *wire = FormatGeneralizedTime(*t);
        return S_OK;
      }
      // Text times are parsed and then re-formatted, so offset, fractional or two-digit-year input
      // is sent in the canonical UTC ".0Z" form.
      if (const auto* s = value.String()) {
        Time t;
        if (!ParseGeneralizedTime(Utf16ToUtf8(*s), &t)) return kCantConvert;
        *wire = FormatGeneralizedTime(t);
        return S_OK;
      }
      return kCantConvert;
  }
  // Reached for any syntax value the switch does not list.
  return kCantConvert;
}

// Text and DN syntaxes, any syntax the switch does not list, and any failed parse become UTF-16
// text. Byte syntaxes always return the bytes as they were received.
Value DecodeValue(std::string_view wire, Syntax syntax) {
  switch (syntax) {
    case Syntax::kBoolean:
      if (EqualsNoCase(wire, "TRUE")) return Value(true);
      if (EqualsNoCase(wire, "FALSE")) return Value(false);
      break;
    case Syntax::kInteger: {
      std::int64_t n;
      // Applies the same range and signed mapping as EncodeNumber, so "4294967295" decodes to
      // Int32 -1.
      if (ParseInt64(wire, &n) && n >= INT32_MIN && n <= static_cast<std::int64_t>(UINT32_MAX))
        return Value(static_cast<std::int32_t>(static_cast<std::uint32_t>(n)));
      break;
    }
    case Syntax::kLargeInteger: {
      std::int64_t n;
      if (ParseInt64(wire, &n)) return Value(n);
      break;
    }
    case Syntax::kTime: {
      Time t;
      if (ParseGeneralizedTime(wire, &t)) return Value(t);
      break;
    }
    case Syntax::kOctetString:
    case Syntax::kSid:
      return Value(Bytes(wire.begin(), wire.end()));
    case Syntax::kSecurityDescriptor:
      return Value(SecurityDescriptorBytes{Bytes(wire.begin(), wire.end())});
    default:
      break;
  }
  return Value(Utf8ToUtf16(wire));
}

}  // namespace plat::ads
