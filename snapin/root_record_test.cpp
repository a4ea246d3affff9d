/*
 * Tests the record string format byte by byte over memory streams, the round trip of two strings,
 * reads of damaged records, and the root title's casing.
 */
#include "snapin/root_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/com/com_ptr.h"
#include "snapin/root_title.h"

namespace {

using namespace plat;
using namespace plat::mmc;

com::ComPtr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
  com::ComPtr<IStream> stream;
  EXPECT_EQ(CreateMemoryStream(bytes, stream.Put()), S_OK);
  return stream;
}

// Writes one string to an empty memory stream and returns every byte the stream then holds,
// checking the write's status against expected.
std::vector<std::uint8_t> Written(const std::u16string& text, HRESULT expected = S_OK) {
  auto stream = StreamOf({});
  EXPECT_EQ(WriteRecordString(stream.Get(), text), expected);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadWholeStream(stream.Get(), &bytes), S_OK);
  return bytes;
}

TEST(RootRecord, AStringIsALittleEndianCountThenItsCodeUnits) {
  EXPECT_EQ(Written(u"DC1"), (std::vector<std::uint8_t>{3, 0, 0, 0, 'D', 0, 'C', 0, '1', 0}));
  EXPECT_EQ(Written(u""), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  // é is one code unit and the emoji a surrogate pair of two, so three units follow the four count
  // bytes.
  EXPECT_EQ(Written(u"\u00e9\U0001F600").size(), 4u + 3 * 2) << "UTF-16 code units, a pair counts two";
  const std::vector<std::uint8_t> longest = Written(std::u16string(255, u'x'));
  EXPECT_EQ(longest.size(), 4u + 255 * 2);
  EXPECT_EQ(longest[0], 255);
  // 256 units is one over the limit.
  EXPECT_TRUE(Written(std::u16string(256, u'x'), E_INVALIDARG).empty()) << "nothing is written";
}

TEST(RootRecord, ReadsBackWhatWasWrittenAndRefusesWhatNoRecordHolds) {
  const std::u16string longest(255, u'y');
  auto stream = StreamOf({});
  ASSERT_EQ(WriteRecordString(stream.Get(), u"CORP"), S_OK);
  ASSERT_EQ(WriteRecordString(stream.Get(), longest), S_OK);
  // Reading starts over from the first written byte.
  ASSERT_EQ(stream->Seek(0, STREAM_SEEK_SET, nullptr), S_OK);
  std::uint32_t count = 0;
  std::u16string text;
  ASSERT_EQ(ReadRecordCount(stream.Get(), &count), S_OK);
  ASSERT_EQ(ReadRecordChars(stream.Get(), count, &text), S_OK);
  EXPECT_EQ(text, u"CORP");
  ASSERT_EQ(ReadRecordCount(stream.Get(), &count), S_OK);
  ASSERT_EQ(ReadRecordChars(stream.Get(), count, &text), S_OK);
  EXPECT_EQ(text, longest);
  EXPECT_EQ(ReadRecordCount(stream.Get(), &count), STG_E_READFAULT) << "the stream has ended";

  // The count bytes 0,1,0,0 read as 256, over the limit; a count of 1 needs two bytes, but in the
  // last case only one follows.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } damaged[] = {
      {"a count over 255", {0, 1, 0, 0, 'a', 0}},
      {"fewer units than counted", {3, 0, 0, 0, 'a', 0, 'b', 0}},
      {"half a code unit", {1, 0, 0, 0, 'a'}},
  };
  for (const Case& c : damaged) {
    auto in = StreamOf(c.bytes);
    std::u16string kept = u"kept";
    ASSERT_EQ(ReadRecordCount(in.Get(), &count), S_OK) << c.what;
    EXPECT_EQ(ReadRecordChars(in.Get(), count, &kept), STG_E_READFAULT) << c.what;
    // A failed read leaves the target string as it was.
    EXPECT_EQ(kept, u"kept") << c.what;
  }
  // Two bytes are too few for the four-byte count.
  auto short_count = StreamOf({1, 0});
  EXPECT_EQ(ReadRecordCount(short_count.Get(), &count), STG_E_READFAULT);
}

TEST(RootTitle, LowersOnlyTheControllerPart) {
  struct Case {
    const char16_t* controller;
    const char16_t* domain;
    const char16_t* title;
  } cases[] = {
      {u"DC1", u"corp.example", u"NIMBA 2000 QRV Administrator [dc1.corp.example]"},
      {u"Dc2", u"Corp.EXAMPLE", u"NIMBA 2000 QRV Administrator [dc2.Corp.EXAMPLE]"},
      {u"dc1", u"corp.example", u"NIMBA 2000 QRV Administrator [dc1.corp.example]"},
  };
  // Only the controller is lowered; the domain keeps its case, as the second case shows.
  for (const Case& c : cases) EXPECT_EQ(RootTitle(c.controller, c.domain), c.title);
}

}  // namespace
