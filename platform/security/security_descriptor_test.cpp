/*
 * Checks SecurityDescriptor's binary form against a hand-built layout, then probes FromBinary with
 * reordered parts, free space inside an ACL, unmodelled ACEs, the three DACL states, object ACEs,
 * every truncation, patched fields and every single-byte change. It ends with the write-side size
 * limit and Select. Most cases start from kSmall or SmallDescriptor, which describe the same
 * descriptor, and go through Read, which supplies a scratch output when only the result code
 * matters.
 */
#include "platform/security/security_descriptor.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/security/well_known.h"

namespace plat::sec {
namespace {

using Bytes = std::vector<std::uint8_t>;

// O:BA G:SY D:(A;;FA;;;SY), laid out by hand from the documented self-relative form:
// header, DACL, owner, group.
const Bytes kSmall = {
    0x01, 0x00, 0x04, 0x80,              // revision 1, rm byte, control: DACL present, self-relative
    0x30, 0x00, 0x00, 0x00,              // owner at 48
    0x40, 0x00, 0x00, 0x00,              // group at 64
    0x00, 0x00, 0x00, 0x00,              // no SACL
    0x14, 0x00, 0x00, 0x00,              // DACL at 20
    0x02, 0x00, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x00,  // ACL rev 2, 28 bytes, 1 ACE
    0x00, 0x00, 0x14, 0x00, 0xFF, 0x01, 0x1F, 0x00,  // allowed, no flags, 20 bytes, mask 0x1F01FF
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x12, 0x00, 0x00, 0x00,  // S-1-5-18
    0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x20, 0x00, 0x00, 0x00, 0x20, 0x02, 0x00, 0x00,  // S-1-5-32-544
    0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x12, 0x00, 0x00, 0x00,  // S-1-5-18
};

// Sets no control flags, so Control() yields only DACL present and self-relative, the control word
// kSmall carries; ToBinary then places the owner and group after the DACL.
SecurityDescriptor SmallDescriptor() {
  SecurityDescriptor sd;
  sd.owner = sids::kBuiltinAdministrators;
  sd.group = sids::kLocalSystem;
  sd.dacl = Acl{};
  sd.dacl->aces.push_back(Ace::Allowed(sids::kLocalSystem, rights::kFileAllAccess));
  return sd;
}

HRESULT Read(const Bytes& bytes, SecurityDescriptor* sd = nullptr, std::string* why = nullptr) {
  SecurityDescriptor scratch;
  return SecurityDescriptor::FromBinary(bytes, sd ? sd : &scratch, why);
}

TEST(SecurityDescriptorBinary, MatchesTheDocumentedLayoutBothWays) {
  Bytes written;
  ASSERT_EQ(SmallDescriptor().ToBinary(&written), S_OK);
  // Byte equality pins ToBinary's part order: with no SACL, the DACL starts at 20, right after the
  // header.
  EXPECT_EQ(written, kSmall);
  SecurityDescriptor read;
  ASSERT_EQ(Read(kSmall, &read), S_OK);
  EXPECT_EQ(read, SmallDescriptor());
}

TEST(SecurityDescriptorBinary, ReadsPartsInAnyOrderAndAclsWithFreeSpace) {
  // Owner and group first, then a DACL whose size field leaves 12 unused bytes at its end
  // (as an ACL grown in place to take one more ACE).
  Bytes b = {0x01, 0x00, 0x04, 0x90, 0x14, 0, 0, 0, 0x24, 0, 0, 0, 0, 0, 0, 0, 0x30, 0, 0, 0};
  // The header places the owner at 20, the group at 36 (20 plus the 16-byte owner) and the DACL at
  // 48 (36 plus the 12-byte group). Its control bytes read as 0x9004; the present and
  // self-relative bits are stripped on read, leaving the kDaclProtected that expected sets.
  Bytes owner = sids::kBuiltinAdministrators.ToBytes(), group = sids::kLocalSystem.ToBytes();
  b.insert(b.end(), owner.begin(), owner.end());
  b.insert(b.end(), group.begin(), group.end());
  // The size field says 0x1C + 12 = 40 bytes: 8 of header, one 20-byte ACE and the 12 bytes of
  // 0xEE filler appended below, which the read result shows are ignored.
  Bytes acl = {0x02, 0x00, 0x1C + 12, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0xFF, 0x01, 0x1F, 0x00};
  Bytes sy = sids::kLocalSystem.ToBytes();
  acl.insert(acl.end(), sy.begin(), sy.end());
  acl.resize(acl.size() + 12, 0xEE);
  b.insert(b.end(), acl.begin(), acl.end());

  SecurityDescriptor read;
  ASSERT_EQ(Read(b, &read), S_OK);
  SecurityDescriptor expected = SmallDescriptor();
  expected.control = sd_control::kDaclProtected;
  EXPECT_EQ(read, expected);
}

// The compound and unknown ACEs must survive through their opaque bytes and the callback ACE
// through its trailer; writing the re-read descriptor must reproduce the first bytes exactly.
TEST(SecurityDescriptorBinary, KeepsUnmodelledAcesAndTrailingDataByteExact) {
  SecurityDescriptor sd = SmallDescriptor();
  Ace compound;  // a type this layer does not model
  compound.type = ace_type::kAccessAllowedCompound;
  compound.flags = 0x03;
  compound.opaque = {0xAA, 0xBB, 0xCC, 0xDD, 1, 2, 3, 4};
  Ace unknown;
  unknown.type = 0x42;
  unknown.opaque = {9, 8, 7, 6};
  Ace callback = Ace::Allowed(sids::kEveryone, rights::kReadControl);
  callback.type = ace_type::kAccessAllowedCallback;
  callback.trailer = {'a', 'r', 't', 'x', 0x01, 0x02, 0, 0};
  sd.dacl->aces.push_back(compound);
  sd.dacl->aces.push_back(unknown);
  sd.dacl->aces.push_back(callback);

  Bytes first;
  ASSERT_EQ(sd.ToBinary(&first), S_OK);
  SecurityDescriptor read;
  ASSERT_EQ(Read(first, &read), S_OK);
  EXPECT_EQ(read, sd);
  Bytes second;
  ASSERT_EQ(read.ToBinary(&second), S_OK);
  EXPECT_EQ(second, first);
}

// A NULL DACL is written as the present flag with offset 0, an empty one as an ACL with no ACEs
// and an absent one as neither. Each must read back unchanged, and only the absent one reports
// DaclPresent false.
TEST(SecurityDescriptorBinary, NullEmptyAndAbsentDaclsStayDistinct) {
  SecurityDescriptor null_dacl, empty_dacl, no_dacl;
  null_dacl.null_dacl = true;
  empty_dacl.dacl = Acl{};
  for (const SecurityDescriptor* sd : {&null_dacl, &empty_dacl, &no_dacl}) {
    Bytes b;
    ASSERT_EQ(sd->ToBinary(&b), S_OK);
    SecurityDescriptor read;
    ASSERT_EQ(Read(b, &read), S_OK);
    EXPECT_EQ(read, *sd);
    EXPECT_EQ(read.DaclPresent(), sd != &no_dacl);
  }
}

TEST(SecurityDescriptorBinary, ObjectAcesRaiseTheAclRevisionTo4) {
  SecurityDescriptor sd;
  sd.dacl = Acl{};
  sd.dacl->aces.push_back(Ace::Allowed(sids::kAuthenticatedUsers, 0x20014));
  Bytes plain;
  ASSERT_EQ(sd.ToBinary(&plain), S_OK);
  // Without object ACEs the ACL header at offset 20 carries kAclRevision.
  EXPECT_EQ(plain[20], kAclRevision);

  const Guid apply = MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}");
  sd.dacl->aces.push_back(Ace::AllowedObject(sids::kAuthenticatedUsers, rights::kDsControlAccess, apply));
  Bytes with_object;
  ASSERT_EQ(sd.ToBinary(&with_object), S_OK);
  EXPECT_EQ(with_object[20], kAclRevisionDs);
  // Object ACE: header, mask, flags = object type present, the GUID in wire order, SID.
  const std::size_t ace = 20 + 8 + 20;
  // The object ACE follows the DACL start at 20, its 8-byte header and the 20-byte first ACE. Its
  // size of 40 counts the 4-byte header, mask, flags, 16-byte GUID and 12-byte SID; its flags sit
  // at ace + 8 and the GUID at ace + 12.
  EXPECT_EQ(with_object[ace], ace_type::kAccessAllowedObject);
  EXPECT_EQ(with_object[ace + 2], 4 + 4 + 4 + 16 + 12);
  EXPECT_EQ(with_object[ace + 8], 0x01);
  const Bytes guid_bytes = {0x8F, 0xFD, 0xAC, 0xED, 0xB3, 0xFF, 0xD1, 0x11,
                            0xB4, 0x1D, 0x00, 0xA0, 0xC9, 0x68, 0xF9, 0x39};
  EXPECT_EQ(Bytes(with_object.begin() + ace + 12, with_object.begin() + ace + 28), guid_bytes);

  SecurityDescriptor read;
  ASSERT_EQ(Read(with_object, &read), S_OK);
  EXPECT_EQ(read.dacl->aces[1].object_type, apply);
  EXPECT_FALSE(read.dacl->aces[1].inherited_object_type);

  // An object ACE under the lower ACL revision is refused as an invalid ACL.
  Bytes downgraded = with_object;
  downgraded[20] = kAclRevision;
  EXPECT_EQ(Read(downgraded), HresultFromWin32(ERROR_INVALID_ACL));
}

TEST(SecurityDescriptorBinary, EveryTruncationIsRefused) {
  // Each prefix, from empty to one byte short, must fail with a reason, whether the header is cut
  // or a part runs off the end. At 70 bytes, for example, group offset 64 passes the offset check
  // but its 12-byte SID does not fit.
  for (std::size_t n = 0; n < kSmall.size(); ++n) {
    std::string why;
    EXPECT_FALSE(SUCCEEDED(Read(Bytes(kSmall.begin(), kSmall.begin() + n), nullptr, &why))) << n;
    EXPECT_FALSE(why.empty()) << n;
  }
}

TEST(SecurityDescriptorBinary, HostileFieldsAreRefusedWithTheirError) {
  struct Case {
    const char* what;
    std::size_t at;
    std::vector<std::uint8_t> patch;
    std::uint32_t error;
  } cases[] = {
      {"revision 2", 0, {0x02}, ERROR_INVALID_SECURITY_DESCR},
      {"absolute form", 3, {0x00}, ERROR_INVALID_SECURITY_DESCR},
      {"owner offset past the end", 4, {0x00, 0x10, 0x00, 0x00}, ERROR_INVALID_SECURITY_DESCR},
      {"owner offset inside the header", 4, {0x04, 0, 0, 0}, ERROR_INVALID_SECURITY_DESCR},
      {"huge group offset", 8, {0xFF, 0xFF, 0xFF, 0xFF}, ERROR_INVALID_SECURITY_DESCR},
      {"owner offset where too few bytes remain", 4, {0x48, 0, 0, 0}, ERROR_INVALID_SID},
      {"DACL offset without the present flag", 2, {0x00, 0x80}, ERROR_INVALID_SECURITY_DESCR},
      {"ACL revision 1", 20, {0x01}, ERROR_INVALID_ACL},
      {"ACL size past the buffer", 22, {0xFF, 0xFF}, ERROR_INVALID_ACL},
      {"ACL size below its header", 22, {0x04, 0x00}, ERROR_INVALID_ACL},
      {"ACL size too small for its ACE", 22, {0x10, 0x00}, ERROR_INVALID_ACL},
      {"ACE count too high", 24, {0x02, 0x00}, ERROR_INVALID_ACL},
      {"ACE count absurd", 24, {0xFF, 0xFF}, ERROR_INVALID_ACL},
      {"ACE size past the ACL", 30, {0x40, 0x00}, ERROR_INVALID_ACL},
      {"ACE size below its header", 30, {0x02, 0x00}, ERROR_INVALID_ACL},
      {"ACE size not a multiple of 4", 30, {0x13, 0x00}, ERROR_INVALID_ACL},
      {"ACE too small for its SID", 30, {0x0C, 0x00}, ERROR_INVALID_ACL},
      {"ACE SID claims 15 sub-authorities", 37, {0x0F}, ERROR_INVALID_ACL},
      {"ACE SID revision 0", 36, {0x00}, ERROR_INVALID_ACL},
      {"owner SID claims 15 sub-authorities", 49, {0x0F}, ERROR_INVALID_SID},
  };
  // Each case overwrites kSmall at byte at. For example, owner offset 72 in the 76-byte buffer
  // passes OffsetValid but leaves only 4 bytes for an 8-byte SID header, hence ERROR_INVALID_SID;
  // control 0x8000 keeps DACL offset 20 without its present flag.
  for (const auto& c : cases) {
    Bytes b = kSmall;
    std::copy(c.patch.begin(), c.patch.end(), b.begin() + static_cast<std::ptrdiff_t>(c.at));
    std::string why;
    EXPECT_EQ(Read(b, nullptr, &why), HresultFromWin32(c.error)) << c.what << ": " << why;
    EXPECT_FALSE(why.empty()) << c.what;
  }
}

TEST(SecurityDescriptorBinary, NoSingleByteChangeCrashesAndWhatParsesRoundTrips) {
  // Adds an object ACE with both GUIDs and a SACL holding an audit ACE, so the mutations reach
  // every kind of part.
  SecurityDescriptor sd = SmallDescriptor();
  sd.dacl->aces.push_back(Ace::AllowedObject(sids::kAuthenticatedUsers, rights::kDsControlAccess,
                                             MakeGuid("{EDACFD8F-FFB3-11D1-B41D-00A0C968F939}"),
                                             MakeGuid("{BF967ABA-0DE6-11D0-A285-00AA003049E2}"), 0x0A));
  sd.sacl = Acl{};
  sd.sacl->aces.push_back(Ace::Allowed(sids::kEveryone, rights::kWriteDac));
  sd.sacl->aces[0].type = ace_type::kSystemAudit;
  Bytes good;
  ASSERT_EQ(sd.ToBinary(&good), S_OK);
  // Every byte is set to each of eight values. A mutated input may fail, but whatever parses must
  // write and read back to the same descriptor; the written bytes need not match the mutated
  // input.
  for (std::size_t i = 0; i < good.size(); ++i) {
    for (std::uint8_t v : {0x00, 0x01, 0x04, 0x0F, 0x10, 0x7F, 0x80, 0xFF}) {
      Bytes b = good;
      b[i] = v;
      SecurityDescriptor read;
      if (FAILED(Read(b, &read))) continue;
      Bytes again;
      ASSERT_EQ(read.ToBinary(&again), S_OK) << i;
      SecurityDescriptor reread;
      ASSERT_EQ(Read(again, &reread), S_OK) << i;
      EXPECT_EQ(reread, read) << "byte " << i << " = " << int(v);
    }
  }
}

TEST(SecurityDescriptorBinary, OversizedAclIsRefusedOnWrite) {
  SecurityDescriptor sd;
  sd.dacl = Acl{};
  // Each ACE holds a five-sub-authority SID of 28 bytes, 36 with its type, flags, size and mask.
  // 4000 of them need 144000 bytes, more than the two-byte ACL size field holds.
  for (int i = 0; i < 4000; ++i) sd.dacl->aces.push_back(Ace::Allowed(Sid(5, {21, 1, 2, 3, 1000u + i}), 1));
  Bytes out;
  std::string why;
  EXPECT_EQ(sd.ToBinary(&out, &why), HresultFromWin32(ERROR_INVALID_ACL));
  EXPECT_FALSE(why.empty());
}

TEST(SecurityDescriptor, SelectKeepsOnlyTheNamedParts) {
  SecurityDescriptor sd = SmallDescriptor();
  // kOwnerDefaulted is set so the DACL-only copy can show it dropped while kDaclProtected stays.
  sd.control = sd_control::kDaclProtected | sd_control::kOwnerDefaulted;
  SecurityDescriptor dacl_only = sd.Select(security_info::kDacl);
  EXPECT_FALSE(dacl_only.owner);
  EXPECT_FALSE(dacl_only.group);
  EXPECT_EQ(dacl_only.dacl, sd.dacl);
  EXPECT_EQ(dacl_only.control, sd_control::kDaclProtected);
  EXPECT_EQ(sd.Select(security_info::kOwner).owner, sd.owner);
  EXPECT_FALSE(sd.Select(security_info::kOwner).DaclPresent());
}

}  // namespace
}  // namespace plat::sec
