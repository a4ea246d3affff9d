/*
 * Parses the artwork formats into Picture values whose pixels are palette indexes, rows from the
 * top, and refuses anything else with a reason. Every reader walks its input through Bytes, whose
 * failed reads give zeros and set a flag, so a reader can read a whole header and check short_read
 * once before trusting the values. ReadPng inflates its joined IDAT data with zlib, ReadGif
 * unpacks LZW through DecodeLzw, and ReadIcon and ReadAvi flip bottom-up bitmap rows. Each returns
 * "" on success and only then moves its result into the output, which any error leaves untouched.
 */
#include "resources/picture_reader.h"

#include <zlib.h>

#include <map>

namespace vevuzad::test {
namespace {

// Bounds-checked reading of a byte span; a read past the end sets `short_` and gives zeros.
class Bytes {
 public:
  explicit Bytes(std::span<const std::uint8_t> data) : data_(data) {}

  bool short_read() const { return short_; }
  std::size_t left() const { return data_.size() - pos_; }
  std::size_t pos() const { return pos_; }

  // A read past the end moves to the end, so every later read is short too and the flag stays set.
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (n > left()) {
      short_ = true;
      pos_ = data_.size();
      return {};
    }
    auto out = data_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::string Text(std::size_t n) {
    auto s = Take(n);
    return std::string(s.begin(), s.end());
  }
  // Little-endian: the loop starts from the last byte, so bytes 0x34 0x12 give 0x1234; a short
  // read gives 0.
  std::uint32_t Le(int n) {
    auto s = Take(static_cast<std::size_t>(n));
    std::uint32_t v = 0;
    for (std::size_t i = s.size(); i-- > 0;) v = (v << 8) | s[i];
    return v;
  }
  // Big-endian, for the PNG fields; a short read gives 0.
  std::uint32_t Be(int n) {
    std::uint32_t v = 0;
    for (std::uint8_t b : Take(static_cast<std::size_t>(n))) v = (v << 8) | b;
    return v;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool short_ = false;
};

// Reads up to count entries of stride bytes. Four-byte entries are stored blue, green, red and are
// swapped; three-byte ones are taken in order. It stops early at the end of the input, so the
// palette can be shorter than count.
std::vector<Rgb> ReadPalette(Bytes& in, std::size_t count, int stride) {
  std::vector<Rgb> palette;
  for (std::size_t i = 0; i < count; ++i) {
    auto c = in.Take(static_cast<std::size_t>(stride));
    if (c.size() < 3) break;
    palette.push_back(stride == 4 ? Rgb{c[2], c[1], c[0]} : Rgb{c[0], c[1], c[2]});
  }
  return palette;
}

// GIF's variable-length LZW, codes packed from the least significant bit.
std::string DecodeLzw(const std::vector<std::uint8_t>& data, int min_code_size, std::size_t count,
                      std::vector<std::uint8_t>* out) {
  if (min_code_size < 2 || min_code_size > 8) return "bad LZW code size";
  // The clear code is 1 << min_code_size: with min_code_size 4 it is 16, the end code is 17, and
  // the first code is read 5 bits wide.
  const int clear = 1 << min_code_size, end = clear + 1;
  std::vector<std::vector<std::uint8_t>> table;
  int size = 0;
  // Keeps the single-byte entries below clear, plus empty slots for clear and end, so the next
  // added entry gets code end + 1.
  auto reset = [&] {
    table.assign(static_cast<std::size_t>(end + 1), {});
    for (int i = 0; i < clear; ++i) table[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i)};
    size = min_code_size + 1;
  };
  reset();
  std::size_t bit = 0;
  int prev = -1;
  for (;;) {
    // Needs size whole bits left; running out before the end code is an error, not a silent stop.
    if (bit + static_cast<std::size_t>(size) > data.size() * 8) return "LZW data ends without an end code";
    int code = 0;
    // Bits are taken from the low end of each byte first, and the first bit read becomes bit 0 of
    // the code.
    for (int i = 0; i < size; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (code == clear) {
      reset();
      // The code after a clear adds no entry, since it has no predecessor.
      prev = -1;
      continue;
    }
    if (code == end) break;
    std::vector<std::uint8_t> entry;
    if (code < static_cast<int>(table.size()) && code != clear && code != end) {
      entry = table[static_cast<std::size_t>(code)];
    } else if (code == static_cast<int>(table.size()) && prev >= 0) {
      entry = table[static_cast<std::size_t>(prev)];
      entry.push_back(entry.front());
    } else {
      return "LZW code " + std::to_string(code) + " is not in the table";
    }
    // Each code after the first adds the previous string plus this string's first byte; the table
    // stops growing at 4096 entries.
    if (prev >= 0 && table.size() < 4096) {
      std::vector<std::uint8_t> added = table[static_cast<std::size_t>(prev)];
      added.push_back(entry.front());
      table.push_back(std::move(added));
      // The width grows once the table fills the current code space: with 5-bit codes, adding
      // entry 31 makes the size 32 and the next code is read with 6 bits. It never passes 12.
      if (table.size() == (1u << size) && size < 12) ++size;
    }
    out->insert(out->end(), entry.begin(), entry.end());
    prev = code;
  }
  // The frame's exact pixel count is required; extra and missing pixels are both refused.
  if (out->size() != count) {
    return "LZW data holds " + std::to_string(out->size()) + " pixels, not " + std::to_string(count);
  }
  return "";
}

}  // namespace

// Cells are height by height squares: cell 2 of a 16-high strip takes columns 32 to 47 of every
// row.
Picture Picture::Cell(int index) const {
  Picture cell;
  cell.width = cell.height = height;
  cell.palette = palette;
  cell.transparent = transparent;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < height; ++x) cell.pixels.push_back(At(index * height + x, y));
  }
  return cell;
}

std::string ReadPng(std::span<const std::uint8_t> bytes, Picture* out) {
  Bytes in(bytes);
  if (in.Text(8) != "\x89PNG\r\n\x1a\n") return "no PNG signature";
  Picture p;
  int depth = 0;
  std::vector<std::uint8_t> compressed;
  bool ended = false;
  while (!ended) {
    const std::uint32_t length = in.Be(4);
    // start marks the chunk type, because the CRC covers the type and the data but not the length.
    const std::size_t start = in.pos();
    const std::string kind = in.Text(4);
    auto data = in.Take(length);
    const std::uint32_t crc = in.Be(4);
    // This one check after the four reads also catches a length that runs past the end of the
    // file.
    if (in.short_read()) return "chunk '" + kind + "' is cut short";
    const std::uint32_t computed =
        static_cast<std::uint32_t>(crc32(0, bytes.data() + start, static_cast<uInt>(length + 4)));
    if (crc != computed) return "chunk '" + kind + "' has a wrong CRC";
    Bytes chunk(data);
    if (kind == "IHDR") {
      p.width = static_cast<int>(chunk.Be(4));
      p.height = static_cast<int>(chunk.Be(4));
      depth = static_cast<int>(chunk.Be(1));
      const std::uint32_t colour_type = chunk.Be(1), compression = chunk.Be(1), filter = chunk.Be(1),
                          interlace = chunk.Be(1);
      // Only colour type 3 without interlace, at depth 4 or 8, is read; any other header is
      // refused.
      if (colour_type != 3 || compression || filter || interlace || (depth != 4 && depth != 8)) {
        return "not a plain 4- or 8-bit palette PNG";
      }
    } else if (kind == "PLTE") {
      p.palette = ReadPalette(chunk, length / 3, 3);
    } else if (kind == "tRNS") {
      // Each entry with alpha 0 marks a see-through index; if there are several, the last one
      // wins.
      for (std::uint32_t i = 0; i < length; ++i) {
        if (data[i] == 0) p.transparent = static_cast<std::uint8_t>(i);
      }
    } else if (kind == "IDAT") {
      // Image data may be split across several chunks, so it is joined before inflating.
      compressed.insert(compressed.end(), data.begin(), data.end());
    } else if (kind == "IEND") {
      ended = true;
    } else if (!(kind[0] & 0x20)) {
      return "unknown critical chunk '" + kind + "'";
    }
  }
  if (p.width <= 0 || p.height <= 0 || p.palette.empty()) return "no header or no palette";
  // Bytes per row: width 80 at depth 4 gives (320 + 7) / 8 = 40.
  const std::size_t stride = (static_cast<std::size_t>(p.width) * depth + 7) / 8;
  // One filter byte per row plus one spare byte: data longer than expected spills into the spare,
  // so the size check below sees it. For 40-byte rows and 16 rows this is 16 * 41 + 1 = 657.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(p.height) * (stride + 1) + 1);
  uLongf size = raw.size();
  if (uncompress(raw.data(), &size, compressed.data(), compressed.size()) != Z_OK) {
    return "image data does not inflate";
  }
  if (size != raw.size() - 1) return "image data has the wrong length";
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (stride + 1);
    // Only filter type 0, rows stored unchanged, is accepted.
    if (row[0] != 0) return "row filter " + std::to_string(row[0]) + " is not read here";
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t index =
          depth == 8 ? row[1 + x] : static_cast<std::uint8_t>((row[1 + x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
      if (index >= p.palette.size()) return "a pixel lies outside the palette";
      p.pixels.push_back(index);
    }
  }
  *out = std::move(p);
  return "";
}

std::string ReadGif(std::span<const std::uint8_t> bytes, std::vector<Picture>* frames) {
  Bytes in(bytes);
  const std::string version = in.Text(6);
  if (version != "GIF87a" && version != "GIF89a") return "no GIF signature";
  const int width = static_cast<int>(in.Le(2)), height = static_cast<int>(in.Le(2));
  const std::uint32_t packed = in.Le(1);
  in.Take(2);  // background and aspect
  std::vector<Rgb> palette;
  // Flag 0x80 means a global palette is present, with 2^(n+1) entries for the low three bits n: n
  // = 3 gives 16.
  if (packed & 0x80) palette = ReadPalette(in, 1u << ((packed & 7) + 1), 3);
  std::optional<std::uint8_t> transparent;
  // Reads length-prefixed sub-blocks up to the zero-length terminator, appending them to data when
  // given; it also stops at the end of the input.
  auto sub_blocks = [&in](std::vector<std::uint8_t>* data) {
    for (std::uint32_t n = in.Le(1); n != 0 && !in.short_read(); n = in.Le(1)) {
      auto block = in.Take(n);
      if (data) data->insert(data->end(), block.begin(), block.end());
    }
  };
  std::vector<Picture> out;
  for (;;) {
    const std::uint32_t introducer = in.Le(1);
    if (in.short_read()) return "the file ends without a trailer";
    // 0x3B is the trailer, 0x21 an extension and 0x2C an image descriptor; any other byte is
    // refused.
    if (introducer == 0x3B) break;
    if (introducer == 0x21) {
      const std::uint32_t label = in.Le(1);
      // Only the graphic control extension is read. Its transparent index, when flagged, stays in
      // force for every later frame, and the rest of each extension is skipped.
      if (label == 0xF9) {
        in.Le(1);  // block size
        const std::uint32_t flags = in.Le(1);
        in.Le(2);  // delay
        const std::uint32_t index = in.Le(1);
        if (flags & 1) transparent = static_cast<std::uint8_t>(index);
      }
      sub_blocks(nullptr);
      continue;
    }
    if (introducer != 0x2C) return "unknown block " + std::to_string(introducer);
    const std::uint32_t x = in.Le(2), y = in.Le(2), w = in.Le(2), h = in.Le(2), flags = in.Le(1);
    // Frames must fill the screen from 0,0 and may use no local palette or interlace, so each
    // decodes to a full picture in the global palette.
    if (x || y || static_cast<int>(w) != width || static_cast<int>(h) != height || (flags & 0xC0)) {
      return "a frame that does not cover the screen with the global palette";
    }
    const int min_code_size = static_cast<int>(in.Le(1));
    std::vector<std::uint8_t> data;
    sub_blocks(&data);
    Picture p;
    p.width = width;
    p.height = height;
    p.palette = palette;
    p.transparent = transparent;
    // w * h is the exact pixel count DecodeLzw must produce.
    if (std::string e = DecodeLzw(data, min_code_size, w * h, &p.pixels); !e.empty()) return e;
    for (std::uint8_t index : p.pixels) {
      if (index >= palette.size()) return "a pixel lies outside the palette";
    }
    out.push_back(std::move(p));
  }
  if (out.empty()) return "no frame";
  *frames = std::move(out);
  return "";
}

std::string ReadIcon(std::span<const std::uint8_t> bytes, std::vector<Picture>* images) {
  Bytes in(bytes);
  // The directory begins with a reserved 0 and then type 1.
  if (in.Le(2) != 0 || in.Le(2) != 1) return "not an icon file";
  const std::uint32_t count = in.Le(2);
  std::vector<Picture> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    const int w = static_cast<int>(in.Le(1)), h = static_cast<int>(in.Le(1));
    in.Take(6);  // colours, reserved, planes, bits
    const std::uint32_t size = in.Le(4), offset = in.Le(4);
    if (in.short_read()) return "the directory is cut short";
    // offset is checked first so that bytes.size() - offset cannot wrap around.
    if (offset > bytes.size() || size > bytes.size() - offset) return "an image lies outside the file";
    // A bitmap twice the icon's height: the colours, then the mask, both from the bottom row.
    Bytes image(bytes.subspan(offset, size));
    // A 40-byte bitmap header: size, width, height, planes, bits, compression, then image size and
    // resolution (skipped), colours used and important colours (skipped).
    const std::uint32_t header = image.Le(4);
    const int width = static_cast<int>(image.Le(4)), height = static_cast<int>(image.Le(4));
    const std::uint32_t planes = image.Le(2), bits = image.Le(2), compression = image.Le(4);
    image.Take(12);
    const std::uint32_t colours = image.Le(4);
    image.Take(4);
    if (header != 40 || width != w || height != 2 * h || planes != 1 || bits != 4 || compression != 0) {
      return "not a 4-bit bitmap of the entry's size";
    }
    Picture p;
    p.width = w;
    p.height = h;
    // A colours-used count of 0 means the full 16 for 4 bits.
    p.palette = ReadPalette(image, colours ? colours : 16, 4);
    // Rows are padded to 4 bytes: width 16 gives 8-byte colour rows and 4-byte mask rows, and
    // width 32 gives 16 and 4.
    const std::size_t colour_stride = (static_cast<std::size_t>(w) * 4 + 31) / 32 * 4;
    const std::size_t mask_stride = (static_cast<std::size_t>(w) + 31) / 32 * 4;
    auto colour_rows = image.Take(colour_stride * static_cast<std::size_t>(h));
    auto mask_rows = image.Take(mask_stride * static_cast<std::size_t>(h));
    if (image.short_read()) return "an image is cut short";
    // Stored rows run from the bottom, so walking y down from h - 1 gives pixels top row first.
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) {
        const std::uint8_t pair = colour_rows[static_cast<std::size_t>(y) * colour_stride + static_cast<std::size_t>(x / 2)];
        const std::uint8_t index = x % 2 ? pair & 0xF : pair >> 4;
        if (index >= p.palette.size()) return "a pixel lies outside the palette";
        p.pixels.push_back(index);
        const std::uint8_t mask = mask_rows[static_cast<std::size_t>(y) * mask_stride + static_cast<std::size_t>(x / 8)];
        // Mask bits run from the most significant bit, bit 7 being the leftmost of its eight
        // pixels; a set bit marks a see-through pixel.
        p.masked.push_back((mask >> (7 - x % 8)) & 1);
      }
    }
    out.push_back(std::move(p));
  }
  *images = std::move(out);
  return "";
}

std::string ReadAvi(std::span<const std::uint8_t> bytes, std::vector<Picture>* frames) {
  Bytes in(bytes);
  if (in.Text(4) != "RIFF") return "not a RIFF file";
  const std::uint32_t riff_size = in.Le(4);
  if (in.Text(4) != "AVI ") return "not an AVI file";
  // The RIFF size leaves out its own id and size fields, the first 8 bytes.
  if (riff_size != bytes.size() - 8) return "the RIFF size is not the file's";
  std::map<std::string, std::vector<std::span<const std::uint8_t>>> chunks;  // by id, in order
  // Walks the chunks, descending into lists; each chunk body is kept under its id.
  auto walk = [&chunks](auto&& self, std::span<const std::uint8_t> data) -> bool {
    Bytes list(data);
    while (list.left() > 0) {
      const std::string id = list.Text(4);
      const std::uint32_t size = list.Le(4);
      auto body = list.Take(size);
      // An odd-sized chunk is followed by one pad byte.
      if (size % 2) list.Take(1);
      if (list.short_read()) return false;
      if (id == "LIST") {
        // A list body begins with its 4-byte list type, which is skipped before walking its
        // chunks.
        if (!self(self, body.subspan(4))) return false;
      } else {
        chunks[id].push_back(body);
      }
    }
    return true;
  };
  if (!walk(walk, bytes.subspan(12))) return "a chunk is cut short";
  if (chunks["avih"].size() != 1 || chunks["strf"].size() != 1 || chunks["idx1"].size() != 1) {
    return "no single main header, stream format and index";
  }
  Bytes avih(chunks["avih"][0]);
  // Skips four 4-byte fields to the total frame count, then three more to the width and height.
  avih.Take(16);
  const std::uint32_t total = avih.Le(4);
  avih.Take(12);
  const int width = static_cast<int>(avih.Le(4)), height = static_cast<int>(avih.Le(4));
  Bytes strf(chunks["strf"][0]);
  strf.Take(4);
  const int bmp_width = static_cast<int>(strf.Le(4)), bmp_height = static_cast<int>(strf.Le(4));
  strf.Take(2);
  const std::uint32_t bits = strf.Le(2), compression = strf.Le(4);
  strf.Take(12);
  const std::uint32_t colours = strf.Le(4);
  strf.Take(4);
  // The palette follows the 40-byte bitmap header; 0 colours used means 256 for 8 bits.
  std::vector<Rgb> palette = ReadPalette(strf, colours ? colours : 256, 4);
  if (avih.short_read() || strf.short_read() || bits != 8 || compression != 0 ||
      bmp_width != width || bmp_height != height || width <= 0 || height <= 0) {
    return "not uncompressed 8-bit frames of the movie's size";
  }
  const auto& movie = chunks["00db"];
  // Index entries are 16 bytes each, so both the index and the 00db frame chunks must count
  // exactly total frames.
  if (movie.size() != total || chunks["idx1"][0].size() != 16 * total) {
    return "the frame count differs from the header or the index";
  }
  // Rows are padded to 4 bytes: width 30 gives 32, width 32 stays 32.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  std::vector<Picture> out;
  for (auto frame : movie) {
    if (frame.size() != stride * static_cast<std::size_t>(height)) return "a frame has the wrong size";
    Picture p;
    p.width = width;
    p.height = height;
    p.palette = palette;
    for (int y = height - 1; y >= 0; --y) {  // bottom-up rows
      for (int x = 0; x < width; ++x) {
        const std::uint8_t index = frame[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
        if (index >= palette.size()) return "a pixel lies outside the palette";
        p.pixels.push_back(index);
      }
    }
    out.push_back(std::move(p));
  }
  *frames = std::move(out);
  return "";
}

}  // namespace vevuzad::test
