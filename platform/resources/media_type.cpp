/*
 * Works out a media type for a file resource's bytes, trying the content first and the file name's
 * extension second. Known signatures are matched at the start of the bytes. Because of that order,
 * a PNG stored as "page.html" is still reported as image/png.
 */
#include "platform/resources/media_type.h"

#include "platform/base/text.h"

namespace plat::res {
namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

}  // namespace

std::string MediaTypeOf(std::string_view bytes, std::string_view file_name) {
  using namespace std::string_view_literals;
  if (StartsWith(bytes, "\x89PNG\r\n\x1a\n"sv)) return media_type::kPng;
  if (StartsWith(bytes, "GIF87a"sv) || StartsWith(bytes, "GIF89a"sv)) return media_type::kGif;
  if (StartsWith(bytes, "\xFF\xD8\xFF"sv)) return media_type::kJpeg;
  // The size checks require a minimal header before a short prefix counts. For example, a 2-byte
  // "BM" is not taken as a bitmap and falls through to the extension lookup.
  if (bytes.size() >= 14 && StartsWith(bytes, "BM"sv)) return media_type::kBmp;
  if (StartsWith(bytes, "\0\0\1\0"sv) && bytes.size() >= 6) return media_type::kIcon;
  if (bytes.size() >= 12 && StartsWith(bytes, "RIFF"sv) && bytes.substr(8, 4) == "AVI "sv) {
    return media_type::kAvi;
  }
  static const struct {
    const char* extension;
    const char* type;
  } kByExtension[] = {
      {".htm", media_type::kHtml}, {".html", media_type::kHtml}, {".css", "text/css"},
      {".js", "text/javascript"},  {".txt", "text/plain"},       {".xml", "text/xml"},
      {".svg", "image/svg+xml"},
  };
  // The text from the last dot onward is compared without regard to case, so "INDEX.HTM" gives
  // text/html. A name with no dot, or an empty name, gives application/octet-stream.
  std::size_t dot = file_name.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view ext = file_name.substr(dot);
    for (const auto& e : kByExtension) {
      if (EqualsNoCase(ext, e.extension)) return e.type;
    }
  }
  return media_type::kOctets;
}

}  // namespace plat::res
