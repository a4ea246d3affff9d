#pragma once
// The bytes of an INI file as lines of UTF-8 text. The file's encoding (UTF-8, UTF-8 with a
// byte-order mark, UTF-16 with a byte-order mark) and each line's end are remembered, and a line
// that was not changed is written back with its original bytes, so a rewrite that touches one
// value leaves every other byte of the file as it was, even bytes that do not decode.
#include <string>
#include <string_view>
#include <vector>

namespace plat::files {

enum class TextEncoding { kUtf8, kUtf8Bom, kUtf16Le, kUtf16Be };
enum class LineEnd { kNone, kLf, kCrLf };

struct TextLine {
  std::string text;      // UTF-8; invalid UTF-16 became U+FFFD, invalid UTF-8 is kept as it is
  std::string original;  // the encoded bytes as read (without the line end); empty for new lines
  bool changed = false;  // true: written from `text`, false: written from `original`
  LineEnd end = LineEnd::kNone;

  static TextLine New(std::string text, LineEnd end);
  void SetText(std::string new_text);
};

struct TextFile {
  TextEncoding encoding = TextEncoding::kUtf8;
  LineEnd default_end = LineEnd::kCrLf;  // for new lines: the file's own style, CRLF when unknown
  std::vector<TextLine> lines;

  static TextFile Decode(std::string_view bytes);
  std::string Encode() const;
};

}  // namespace plat::files
