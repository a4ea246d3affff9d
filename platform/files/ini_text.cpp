/*
 * Decodes a file's bytes into TextLine records and encodes them back. Decode strips a recognised
 * byte-order mark to choose the encoding. It splits at LF into lines that keep both decoded UTF-8
 * text and raw bytes, and takes the first line end it finds as the default for new lines. Encode
 * writes the mark again and, for each line, the raw bytes when unchanged or the re-encoded text
 * when changed. The line end follows, in the same encoding. New and SetText set the changed flag
 * that makes Encode use the text.
 */
#include "platform/files/ini_text.h"

#include "platform/base/text.h"

namespace plat::files {
namespace {

// The UTF-8 mark is three bytes; each UTF-16 mark is two, in opposite byte orders.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

bool IsUtf16(TextEncoding e) { return e == TextEncoding::kUtf16Le || e == TextEncoding::kUtf16Be; }

// Reads the 16-bit unit at byte offset pos; the caller must keep pos + 1 in range. Bytes 41 00
// give U+0041 in little-endian and U+4100 in big-endian.
char16_t UnitAt(std::string_view bytes, std::size_t pos, TextEncoding e) {
  auto b0 = static_cast<unsigned char>(bytes[pos]);
  auto b1 = static_cast<unsigned char>(bytes[pos + 1]);
  return e == TextEncoding::kUtf16Le ? static_cast<char16_t>(b0 | (b1 << 8))
                                     : static_cast<char16_t>((b0 << 8) | b1);
}

// UTF-8 encodings return the text unchanged; for UTF-16 each unit from Utf8ToUtf16 becomes two
// bytes in the file's order.
std::string EncodeText(std::string_view text, TextEncoding e) {
  if (!IsUtf16(e)) return std::string(text);
  std::u16string wide = Utf8ToUtf16(text);
  std::string out;
  out.reserve(wide.size() * 2);
  for (char16_t u : wide) {
    char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    if (e == TextEncoding::kUtf16Le) {
      out += lo;
      out += hi;
    } else {
      out += hi;
      out += lo;
    }
  }
  return out;
}

// kNone yields an empty string, so a last line without an end adds no bytes.
std::string_view LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::kLf: return "\n";
    case LineEnd::kCrLf: return "\r\n";
    case LineEnd::kNone: break;
  }
  return "";
}

// Splits 8-bit text at LF; a CR right before the LF belongs to the line end.
void SplitUtf8(std::string_view body, TextFile& file) {
  std::size_t start = 0;
  // Empty text gives no lines, and text ending in LF gives no empty last line, because the loop
  // stops once start reaches the end.
  while (start < body.size()) {
    std::size_t lf = body.find('\n', start);
    TextLine line;
    std::size_t stop = lf == std::string_view::npos ? body.size() : lf;
    line.end = lf == std::string_view::npos ? LineEnd::kNone : LineEnd::kLf;
    // stop > start keeps stop - 1 inside the line; at start 0 it would wrap around.
    if (line.end == LineEnd::kLf && stop > start && body[stop - 1] == '\r') {
      line.end = LineEnd::kCrLf;
      --stop;
    }
    // 8-bit text is not validated, so text starts equal to the bytes read.
    line.original = std::string(body.substr(start, stop - start));
    line.text = line.original;
    file.lines.push_back(std::move(line));
    start = lf == std::string_view::npos ? body.size() : lf + 1;
  }
}

// The same on 16-bit units. An odd last byte stays in the last line's original bytes.
void SplitUtf16(std::string_view body, TextFile& file) {
  const TextEncoding e = file.encoding;
  const std::size_t units = body.size() / 2;
  std::size_t start = 0;  // in units
  // An odd trailing byte allows one more pass after every whole unit is used. Little-endian bytes
  // 61 00 0A 00 78 give units 2: the line "a" with LF, then, with start 2 equal to units and an
  // odd size, a line whose original is the single byte 78 and whose text is empty.
  while (start < units || (start == units && body.size() % 2 == 1)) {
    std::size_t pos = start;
    while (pos < units && UnitAt(body, pos * 2, e) != u'\n') ++pos;
    TextLine line;
    std::size_t stop = pos;
    // pos < units means an LF unit was found; otherwise the line runs to the end.
    line.end = pos < units ? LineEnd::kLf : LineEnd::kNone;
    if (line.end == LineEnd::kLf && stop > start && UnitAt(body, (stop - 1) * 2, e) == u'\r') {
      line.end = LineEnd::kCrLf;
      --stop;
    }
    // A line without an end takes every remaining byte, an odd last one included; the others stop
    // before their CR or LF.
    std::size_t byte_stop = line.end == LineEnd::kNone ? body.size() : stop * 2;
    line.original = std::string(body.substr(start * 2, byte_stop - start * 2));
    std::u16string wide;
    for (std::size_t u = start; u < stop; ++u) wide += UnitAt(body, u * 2, e);
    line.text = Utf16ToUtf8(wide);
    const bool last = line.end == LineEnd::kNone;
    file.lines.push_back(std::move(line));
    // A line without an end is the last one.
    if (last) break;
    start = pos + 1;
  }
}

}  // namespace

// New lines have no original bytes, so Encode writes them from text.
TextLine TextLine::New(std::string text, LineEnd end) {
  TextLine line;
  line.text = std::move(text);
  line.changed = true;
  line.end = end;
  return line;
}

// Marks the line changed even when the text is the same, so its bytes are then re-encoded from
// text.
void TextLine::SetText(std::string new_text) {
  text = std::move(new_text);
  changed = true;
}

TextFile TextFile::Decode(std::string_view bytes) {
  TextFile file;
  // Without a mark the file stays kUtf8, so UTF-16 without a mark is read as 8-bit text.
  if (bytes.starts_with(kUtf8Bom)) {
    file.encoding = TextEncoding::kUtf8Bom;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (bytes.starts_with(kUtf16LeBom)) {
    file.encoding = TextEncoding::kUtf16Le;
    bytes.remove_prefix(kUtf16LeBom.size());
  } else if (bytes.starts_with(kUtf16BeBom)) {
    file.encoding = TextEncoding::kUtf16Be;
    bytes.remove_prefix(kUtf16BeBom.size());
  }
  if (IsUtf16(file.encoding))
    SplitUtf16(bytes, file);
  else
    SplitUtf8(bytes, file);
  // A file whose lines have no end at all, empty or a single unended line, keeps the CRLF default.
  for (const TextLine& line : file.lines) {
    if (line.end != LineEnd::kNone) {
      file.default_end = line.end;
      break;
    }
  }
  return file;
}

std::string TextFile::Encode() const {
  std::string out;
  switch (encoding) {
    case TextEncoding::kUtf8: break;
    case TextEncoding::kUtf8Bom: out += kUtf8Bom; break;
    case TextEncoding::kUtf16Le: out += kUtf16LeBom; break;
    case TextEncoding::kUtf16Be: out += kUtf16BeBom; break;
  }
  for (const TextLine& line : lines) {
    std::string_view original = line.original;
    // A stray half code unit at the end of a UTF-16 file is kept while it stays at the end;
    // before a line end it would shift every later unit by a byte.
    if (IsUtf16(encoding) && original.size() % 2 == 1 && line.end != LineEnd::kNone)
      original.remove_suffix(1);
    // Changed lines are re-encoded from text. The line end is encoded on its own, so it becomes
    // two or four bytes to match the file.
    out += line.changed ? EncodeText(line.text, encoding) : std::string(original);
    out += EncodeText(LineEndText(line.end), encoding);
  }
  return out;
}

}  // namespace plat::files
