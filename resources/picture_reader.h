#pragma once
// Readers of the picture formats of the module's artwork (palette PNG, GIF, 4-bit icon files,
// uncompressed 8-bit AVI), for the tests: each checks the file's structure and hands
// back the pixels as palette indexes. They read what the art generator writes, not every
// variant the formats allow; anything else is refused with a reason.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vevuzad::test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> pixels;         // palette indexes, rows from the top
  std::optional<std::uint8_t> transparent;  // the see-through index, when the file names one
  std::vector<bool> masked;                 // icons: the pixels their mask leaves see-through

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  Rgb ColourAt(int x, int y) const { return palette.at(At(x, y)); }
  // The square cell `index` of a strip of square images laid side by side.
  Picture Cell(int index) const;
};

// Each returns "" and fills the output, or returns why the bytes are not a readable file.
std::string ReadPng(std::span<const std::uint8_t> bytes, Picture* out);
std::string ReadGif(std::span<const std::uint8_t> bytes, std::vector<Picture>* frames);
std::string ReadIcon(std::span<const std::uint8_t> bytes, std::vector<Picture>* images);
std::string ReadAvi(std::span<const std::uint8_t> bytes, std::vector<Picture>* frames);

}  // namespace vevuzad::test
