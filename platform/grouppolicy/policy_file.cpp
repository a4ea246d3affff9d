/*
 * Reads and writes the registry policy file laid out in the header. A Reader walks a byte span
 * with one cursor and checks the bytes left before every step, so short input makes it return
 * false instead of reading past the end. ParsePolicyFile chains one record's reads with && so the
 * first failed read ends the record, and the caller's vector gets records only when the whole file
 * parses. FormatPolicyFile writes the same layout through the Put helpers, numbers low byte first
 * and text one UTF-16 unit at a time.
 */
#include "platform/grouppolicy/policy_file.h"

namespace plat::gp {
namespace {

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t pos() const { return pos_; }

  bool U32(std::uint32_t* out) {
    // bytes_.size() - pos_ is the count still unread; every advance is checked first, so pos_
    // never passes the size and this cannot wrap.
    if (bytes_.size() - pos_ < 4) return false;
    *out = static_cast<std::uint32_t>(bytes_[pos_]) | static_cast<std::uint32_t>(bytes_[pos_ + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[pos_ + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return true;
  }
  bool Unit(char16_t* out) {
    if (bytes_.size() - pos_ < 2) return false;
    *out = static_cast<char16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    return true;
  }
  // The unit is consumed even when it does not match; the parse then fails whole, so the lost
  // position does not matter.
  bool Expect(char16_t wanted) {
    char16_t c = 0;
    return Unit(&c) && c == wanted;
  }
  // UTF-16 text up to and including its NUL.
  bool Text(std::u16string* out) {
    out->clear();
    // Running out of bytes before a NUL returns false, leaving partial text in `out` that the
    // failed parse throws away.
    for (char16_t c = 0; Unit(&c);) {
      if (c == 0) return true;
      out->push_back(c);
    }
    return false;
  }
  bool Bytes(std::uint32_t size, std::vector<std::uint8_t>* out) {
    // `size` comes from the file, so it is checked against what is left; a huge size fails here
    // instead of reading beyond the span.
    if (bytes_.size() - pos_ < size) return false;
    out->assign(bytes_.begin() + pos_, bytes_.begin() + pos_ + size);
    pos_ += size;
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

void PutU32(std::string& out, std::uint32_t v) {
  // Writes the low byte first: 1 becomes 01 00 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

void PutUnit(std::string& out, char16_t c) {
  out.push_back(static_cast<char>(c & 0xFF));
  out.push_back(static_cast<char>(c >> 8));
}

void PutText(std::string& out, const std::u16string& text) {
  for (char16_t c : text) PutUnit(out, c);
  PutUnit(out, 0);
}

HRESULT Invalid(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
  return HresultFromWin32(ERROR_INVALID_DATA);
}

}  // namespace

HRESULT ParsePolicyFile(std::span<const std::uint8_t> bytes, std::vector<PolicyRecord>* records,
                        std::string* why) {
  records->clear();
  // An empty input needs no header and gives no records.
  if (bytes.empty()) return S_OK;
  Reader in(bytes);
  std::uint32_t signature = 0, version = 0;
  if (!in.U32(&signature) || signature != kPolicyFileSignature)
    return Invalid(why, "not a registry policy file (no \"PReg\" signature)");
  // The version is only read past; any value is accepted.
  if (!in.U32(&version)) return Invalid(why, "the header is cut short");

  // Records gather here and replace `*records` only after the last one is read, so a failure part
  // way leaves the cleared vector.
  std::vector<PolicyRecord> read;
  while (!in.AtEnd()) {
    const std::size_t start = in.pos();
    PolicyRecord record;
    std::uint32_t size = 0;
    const bool whole = in.Expect(u'[') && in.Text(&record.key) && in.Expect(u';') &&
                       in.Text(&record.value_name) && in.Expect(u';') && in.U32(&record.type) &&
                       in.Expect(u';') && in.U32(&size) && in.Expect(u';') &&
                       in.Bytes(size, &record.data) && in.Expect(u']');
    // The message counts records from 1: failing while two are already read names record 3, at the
    // byte offset of its '['.
    if (!whole)
      return Invalid(why, "record " + std::to_string(read.size() + 1) + " at byte " +
                              std::to_string(start) + " is damaged or cut short");
    read.push_back(std::move(record));
  }
  *records = std::move(read);
  return S_OK;
}

std::string FormatPolicyFile(const std::vector<PolicyRecord>& records) {
  std::string out;
  PutU32(out, kPolicyFileSignature);
  PutU32(out, kPolicyFileVersion);
  for (const PolicyRecord& r : records) {
    PutUnit(out, u'[');
    PutText(out, r.key);
    PutUnit(out, u';');
    PutText(out, r.value_name);
    PutUnit(out, u';');
    PutU32(out, r.type);
    PutUnit(out, u';');
    // The data length is written as 32 bits, the same width the reader reads back.
    PutU32(out, static_cast<std::uint32_t>(r.data.size()));
    PutUnit(out, u';');
    out.append(r.data.begin(), r.data.end());
    PutUnit(out, u']');
  }
  return out;
}

}  // namespace plat::gp
