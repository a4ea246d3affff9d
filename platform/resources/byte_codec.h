#pragma once
// Little-endian writing and bounds-checked reading of the compiled resource table.
// A reader never reads past its span: every Read* returns false once the data runs out
// and stays failed.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/base/guid.h"

namespace plat::res {

class ByteWriter {
 public:
  void U8(std::uint8_t v) { out_ += static_cast<char>(v); }
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void Str(std::string_view s);  // u32 length, then the bytes
  void Guid(const plat::Guid& g);
  void Raw(std::string_view bytes) { out_ += bytes; }
  std::size_t size() const { return out_.size(); }
  void PatchU32(std::size_t at, std::uint32_t v);
  const std::string& bytes() const { return out_; }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data) : data_(data) {}

  bool U8(std::uint8_t* v);
  bool U16(std::uint16_t* v);
  bool U32(std::uint32_t* v);
  bool I32(std::int32_t* v);
  bool Bool(bool* v);
  bool Str(std::string* s);
  bool Bytes(std::span<const std::uint8_t>* view);  // as Str, without copying
  bool Guid(plat::Guid* g);
  // A count of items that each take at least `min_item_size` bytes: refused when the rest of
  // the data could not hold that many, so a corrupt count cannot ask for huge allocations.
  bool Count(std::uint32_t* n, std::size_t min_item_size = 1);
  bool ok() const { return ok_; }
  bool AtEnd() const { return ok_ && pos_ == data_.size(); }
  std::size_t remaining() const { return data_.size() - pos_; }

 private:
  bool Need(std::size_t n);

  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace plat::res
