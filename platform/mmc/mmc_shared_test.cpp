// The pieces host and snap-in share: streams, memory blocks, clipboard formats, reading data
// objects, notification handles and task enumerators.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/com_object.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/clipboard_format.h"
#include "platform/mmc/data_object.h"
#include "platform/mmc/property_change.h"
#include "platform/mmc/stream.h"
#include "platform/mmc/task_enumerator.h"

namespace plat::mmc {
namespace {

using com::ComPtr;

// Three bytes plus two written at the end give five. After the whole-stream read the position is
// at the end, so Read gives S_FALSE with 0 bytes. Seeking -6 from the end of five would land
// before the start, and origin 9 is unknown, so both are refused. Seeking -2 from the end gives
// position 3, whose byte is 4.
TEST(MemoryStream, WritesGrowReadsStopAtTheEndAndSeeksAreChecked) {
  ComPtr<IStream> s;
  ASSERT_EQ(CreateMemoryStream({1, 2, 3}, s.Put()), S_OK);
  ASSERT_EQ(s->Seek(0, STREAM_SEEK_END, nullptr), S_OK);
  const std::uint8_t more[] = {4, 5};
  std::uint32_t n = 0;
  ASSERT_EQ(s->Write(more, 2, &n), S_OK);
  EXPECT_EQ(n, 2u);
  std::vector<std::uint8_t> all;
  ASSERT_EQ(ReadWholeStream(s.Get(), &all), S_OK);
  EXPECT_EQ(all, (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
  std::uint8_t byte = 0;
  EXPECT_EQ(s->Read(&byte, 1, &n), S_FALSE) << "nothing left to read";
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(s->Seek(-6, STREAM_SEEK_END, nullptr), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(s->Seek(0, static_cast<SeekOrigin>(9), nullptr), STG_E_INVALIDFUNCTION);
  std::uint64_t pos = 0;
  ASSERT_EQ(s->Seek(-2, STREAM_SEEK_END, &pos), S_OK);
  EXPECT_EQ(pos, 3u);
  ASSERT_EQ(s->Read(&byte, 1, &n), S_OK);
  EXPECT_EQ(byte, 4);
}

// With release false, the stream grows the 4-byte block to 6 bytes, and the block outlives the
// stream. Once freed, the handle is refused by GlobalFree and by CreateStreamOnHGlobal.
TEST(StreamOnHGlobal, WritesIntoTheCallersBlockAndLeavesItToTheCaller) {
  HGlobal block = GlobalAlloc(GHND, 4);
  {
    ComPtr<IStream> s;
    ASSERT_EQ(CreateStreamOnHGlobal(block, false, s.Put()), S_OK);
    const char text[] = "abcdef";
    ASSERT_EQ(s->Write(text, 6, nullptr), S_OK);
  }
  ASSERT_EQ(GlobalSize(block), 6u) << "the block grew and outlived the stream";
  EXPECT_EQ(std::memcmp(GlobalLock(block), "abcdef", 6), 0);
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block) << "a freed handle is refused";
  ComPtr<IStream> s;
  EXPECT_EQ(CreateStreamOnHGlobal(block, false, s.Put()), E_INVALIDARG);
  EXPECT_EQ(GlobalLock(nullptr), nullptr);
}

// Other registrations may already exist in the process, so only the lower bound of the number is
// checked. 0x1234 is below the registered range and has no name.
TEST(ClipboardFormat, OneNumberPerNameIgnoringCase) {
  const ClipFormat a = RegisterClipboardFormat("CCF_NODETYPE");
  EXPECT_GE(a, 0xC000);
  EXPECT_EQ(RegisterClipboardFormat("ccf_nodetype"), a);
  EXPECT_NE(RegisterClipboardFormat("CCF_DISPLAY_NAME"), a);
  EXPECT_EQ(ClipboardFormatName(a), "CCF_NODETYPE");
  EXPECT_EQ(RegisterClipboardFormat(""), 0);
  EXPECT_EQ(ClipboardFormatName(0x1234), "");
}

// Writes its display name through a stream on the caller's block, as snap-ins do.
class NamedObject : public com::ComObject<IDataObject> {
 public:
  explicit NamedObject(std::u16string name) : name_(std::move(name)) {}
  HRESULT GetData(const FormatEtc*, StgMedium*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const FormatEtc*) override { return E_NOTIMPL; }
  HRESULT SetData(const FormatEtc*, StgMedium*, bool) override { return E_NOTIMPL; }
  // Writes the name with its terminating zero, (size + 1) * 2 bytes. For the 400-character name
  // that is 802 bytes, more than the 256-byte block ReadDataObject starts with, so the stream must
  // grow the block.
  HRESULT GetDataHere(const FormatEtc* f, StgMedium* m) override {
    if (m->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    if (f->cfFormat != RegisterClipboardFormat(CCF_DISPLAY_NAME)) return DV_E_CLIPFORMAT;
    ComPtr<IStream> s;
    HRESULT hr = CreateStreamOnHGlobal(m->hGlobal, false, s.Put());
    if (SUCCEEDED(hr)) hr = s->Write(name_.c_str(), (name_.size() + 1) * 2, nullptr);
    return hr;
  }

 private:
  std::u16string name_;
};

TEST(ReadDataObject, ReadsTextOfAnyLengthAndPassesRefusalsOn) {
  const std::u16string long_name(400, u'x');
  for (const std::u16string& name : {std::u16string(u"Sales"), long_name}) {
    auto object = com::MakeComObject<NamedObject>(name);
    std::u16string text;
    ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_DISPLAY_NAME, &text), S_OK);
    EXPECT_EQ(text, name);
  }
  auto object = com::MakeComObject<NamedObject>(u"x");
  Guid guid;
  // The object's DV_E_CLIPFORMAT for a format it lacks reaches the caller unchanged.
  EXPECT_EQ(ReadDataObjectGuid(object.Get(), CCF_NODETYPE, &guid), DV_E_CLIPFORMAT);
}

// The target sees 42 once. After the handle is freed, notifying and freeing both give
// E_INVALIDARG, as does a number that was never a handle.
TEST(NotifyHandle, CallsItsTargetUntilFreedAndRefusesOthers) {
  std::vector<LParam> seen;
  const std::intptr_t h = CreateNotifyHandle([&](LParam p) { seen.push_back(p); });
  EXPECT_EQ(MMCPropertyChangeNotify(h, 42), S_OK);
  EXPECT_EQ(MMCFreeNotifyHandle(h), S_OK);
  EXPECT_EQ(MMCPropertyChangeNotify(h, 43), E_INVALIDARG);
  EXPECT_EQ(MMCFreeNotifyHandle(h), E_INVALIDARG);
  EXPECT_EQ(MMCPropertyChangeNotify(12345678, 1), E_INVALIDARG);
  EXPECT_EQ(seen, std::vector<LParam>{42});
}

TEST(TaskEnumerator, HandsOutCopiesInOrderAndClonesKeepThePosition) {
  std::vector<MmcTask> tasks(2);
  tasks[0].szText = com::TaskMemString(u"Search");
  tasks[0].eActionType = MMC_ACTION_ID;
  tasks[0].nCommandID = 7;
  tasks[1].szText = com::TaskMemString(u"News");
  tasks[1].eActionType = MMC_ACTION_LINK;
  tasks[1].szActionURL = com::TaskMemString(u"https://example.org/news");
  ComPtr<IEnumTASK> e;
  ASSERT_EQ(CreateTaskEnumerator(std::move(tasks), e.Put()), S_OK);
  MmcTask got[3];
  std::uint32_t fetched = 0;
  ASSERT_EQ(e->Next(1, got, &fetched), S_OK);
  EXPECT_EQ(std::u16string(got[0].szText), u"Search");
  EXPECT_EQ(got[0].nCommandID, 7);
  ComPtr<IEnumTASK> clone;
  ASSERT_EQ(e->Clone(clone.Put()), S_OK);
  // This is the smart pointer's Reset (called with a dot), not the enumerator's Reset method.
  e.Reset();  // the clone keeps the records alive
  // The clone starts after the one record already fetched, so asking for three yields only the
  // second record and S_FALSE.
  EXPECT_EQ(clone->Next(3, got + 1, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(std::u16string(got[1].szActionURL), u"https://example.org/news");
  FreeTaskStrings(got[0]);
  FreeTaskStrings(got[1]);
  EXPECT_EQ(got[1].szText, nullptr);
}

}  // namespace
}  // namespace plat::mmc
