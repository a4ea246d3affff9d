#pragma once
// The media type of a file resource, from its first bytes and, failing that, its name.
#include <string>
#include <string_view>

namespace plat::res {

namespace media_type {
inline constexpr const char* kBmp = "image/bmp";
inline constexpr const char* kPng = "image/png";
inline constexpr const char* kGif = "image/gif";
inline constexpr const char* kJpeg = "image/jpeg";
inline constexpr const char* kIcon = "image/x-icon";
inline constexpr const char* kAvi = "video/x-msvideo";
inline constexpr const char* kHtml = "text/html";
inline constexpr const char* kOctets = "application/octet-stream";
}  // namespace media_type

// The type the content shows (images and AVI are recognised by their signature), else the
// type the file name's extension names, else application/octet-stream.
std::string MediaTypeOf(std::string_view bytes, std::string_view file_name);

}  // namespace plat::res
