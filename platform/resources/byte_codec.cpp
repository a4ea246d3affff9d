/*
 * Implements the little-endian ByteWriter, which appends to a string, and the ByteReader, which
 * walks a span with a cursor. Every read goes through Need, which clears ok_ when the data runs
 * short. A failed read therefore leaves its output untouched, and every later read fails as well.
 */
#include "platform/resources/byte_codec.h"

#include <cstring>

namespace plat::res {

void ByteWriter::U16(std::uint16_t v) {
  // The low byte goes first: 0x1234 is written as 34 12.
  U8(v & 0xFF);
  U8(v >> 8);
}

void ByteWriter::U32(std::uint32_t v) {
  for (int i = 0; i < 4; ++i) U8((v >> (8 * i)) & 0xFF);
}

void ByteWriter::Str(std::string_view s) {
  // The length is a u32 prefix, so a reader can check that the bytes are present before it copies
  // them.
  U32(static_cast<std::uint32_t>(s.size()));
  out_ += s;
}

void ByteWriter::Guid(const plat::Guid& g) {
  auto bytes = g.ToBytes();
  out_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Overwrites four bytes that were already written, so a caller can reserve a slot with U32(0) and
// fill it once the value is known; at + 4 must not exceed size().
void ByteWriter::PatchU32(std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool ByteReader::Need(std::size_t n) {
  // Compares against the bytes left instead of computing pos_ + n, so a huge n cannot overflow.
  // Because ok_ is tested first, a reader that has failed stays failed.
  if (!ok_ || data_.size() - pos_ < n) ok_ = false;
  return ok_;
}

bool ByteReader::U8(std::uint8_t* v) {
  if (!Need(1)) return false;
  *v = data_[pos_++];
  return true;
}

bool ByteReader::U16(std::uint16_t* v) {
  if (!Need(2)) return false;
  *v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return true;
}

bool ByteReader::U32(std::uint32_t* v) {
  if (!Need(4)) return false;
  *v = 0;
  for (int i = 0; i < 4; ++i) *v |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
  pos_ += 4;
  return true;
}

bool ByteReader::I32(std::int32_t* v) {
  std::uint32_t u;
  if (!U32(&u)) return false;
  *v = static_cast<std::int32_t>(u);
  return true;
}

bool ByteReader::Bool(bool* v) {
  std::uint8_t b;
  if (!U8(&b)) return false;
  // Only 0 and 1 are accepted; any other byte marks the whole reader as failed.
  if (b > 1) return ok_ = false;
  *v = b == 1;
  return true;
}

bool ByteReader::Str(std::string* s) {
  std::uint32_t n;
  if (!U32(&n) || !Need(n)) return false;
  s->assign(reinterpret_cast<const char*>(data_.data() + pos_), n);
  pos_ += n;
  return true;
}

bool ByteReader::Bytes(std::span<const std::uint8_t>* view) {
  std::uint32_t n;
  if (!U32(&n) || !Need(n)) return false;
  *view = data_.subspan(pos_, n);
  pos_ += n;
  return true;
}

bool ByteReader::Guid(plat::Guid* g) {
  if (!Need(16)) return false;
  *g = plat::Guid::FromBytes(data_.data() + pos_);
  pos_ += 16;
  return true;
}

bool ByteReader::Count(std::uint32_t* n, std::size_t min_item_size) {
  if (!U32(n)) return false;
  // The product is taken in 64 bits so it cannot wrap. For example, a count of 0x10000000 items of
  // 16 bytes each, with 100 bytes left, is refused.
  if (static_cast<std::uint64_t>(*n) * min_item_size > remaining()) ok_ = false;
  return ok_;
}

}  // namespace plat::res
