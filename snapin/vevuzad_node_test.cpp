// The root's console file record read by the snap-in object: fields a zero count leaves alone,
// damaged records, and a record without a domain when no domain can be reached.
#include "snapin/vevuzad_node.h"

#include <vector>

#include "platform/com/com_object.h"
#include "snapin/root_record.h"
#include "snapin/test_domain.h"
#include "snapin/vevuzad.h"

namespace {

using namespace plat;
using namespace plat::mmc;
using plat::ui::automation::WindowDriver;
using plat::ui::automation::WindowMatch;

// Writes each string as a record, drops the last cut bytes so the final record is short, and
// rewinds so a load reads from the start.
com::ComPtr<IStream> Stream(const std::vector<std::u16string>& strings, std::size_t cut = 0) {
  com::ComPtr<IStream> stream;
  EXPECT_EQ(CreateMemoryStream({}, stream.Put()), S_OK);
  for (const std::u16string& s : strings) EXPECT_EQ(WriteRecordString(stream.Get(), s), S_OK);
  std::uint64_t size = 0;
  stream->GetSize(&size);
  if (cut) stream->SetSize(size - cut);
  stream->Seek(0, STREAM_SEEK_SET, nullptr);
  return stream;
}

// Each test loads through the snap-in object, so the root checked is the one that object owns.
class RootRecordLoad : public SnapInDomainTest {
 protected:
  com::ComPtr<CVEVuzad> snapin_ = com::MakeComObject<CVEVuzad>();
  CVEVuzadNode& root() { return snapin_->root(); }
};

TEST_F(RootRecordLoad, AZeroCountLeavesItsFieldAsItWas) {
  ASSERT_EQ(snapin_->Load(Stream({u"CORP", u"DC1", u"corp.example"}).Get()), S_OK);
  // Zero counts for the second and third strings mean only the flat name is replaced.
  ASSERT_EQ(snapin_->Load(Stream({u"WEST", u"", u""}).Get()), S_OK);
  EXPECT_EQ(root().flat_name(), u"WEST");
  EXPECT_EQ(root().controller_name(), u"DC1");
  EXPECT_EQ(root().domain_name(), u"corp.example");
  EXPECT_TRUE(root().domain_chosen());
  EXPECT_EQ(root().locator_flags(), 0x80000080u) << "the flags are not kept in the record";
}

TEST_F(RootRecordLoad, ADamagedRecordChangesNothingAndLeavesTheDomainUnchosen) {
  ASSERT_EQ(snapin_->Load(Stream({u"CORP", u"DC1", u"corp.example"}).Get()), S_OK);
  // Each cut lands in the last record, so the read fails after the earlier strings were read, and
  // the fields must still hold CORP's values.
  for (std::size_t cut : {1u, 2u, 4u, 10u}) {
    EXPECT_EQ(snapin_->Load(Stream({u"WEST", u"DC2", u"west.example"}, cut).Get()), STG_E_READFAULT) << cut;
    EXPECT_EQ(root().flat_name(), u"CORP") << cut;
    EXPECT_EQ(root().controller_name(), u"DC1") << cut;
    EXPECT_EQ(root().domain_name(), u"corp.example") << cut;
    EXPECT_FALSE(root().domain_chosen()) << cut;
  }
  EXPECT_EQ(snapin_->Load(nullptr), E_POINTER);
}

TEST_F(RootRecordLoad, ARecordWithoutADomainFailsWhenNoDomainCanBeReached) {
  // The handler answers the expected message box so the load can go on and return E_FAIL.
  ui_.Once(WindowMatch::Kind(ui::WindowKind::kMessageBox), [](WindowDriver& box) {
    EXPECT_EQ(box.Title(), "NIMBA 2000");
    EXPECT_EQ(box.MessageText(),
              "Unable to retrieve Domain Information.\nPlease check if you have logged on to the Domain.");
    box.Answer(ui::kIdOk);
  });
  // An empty first string gives a zero count, which sends the load to the domain check.
  EXPECT_EQ(snapin_->Load(Stream({u""}).Get()), E_FAIL);
  EXPECT_FALSE(root().domain_chosen());
}

TEST_F(RootRecordLoad, SavingWritesTheThreeStringsInOrder) {
  ASSERT_EQ(snapin_->Load(Stream({u"CORP", u"DC1", u"corp.example"}).Get()), S_OK);
  com::ComPtr<IStream> out;
  ASSERT_EQ(CreateMemoryStream({}, out.Put()), S_OK);
  ASSERT_EQ(snapin_->Save(out.Get(), true), S_OK);
  std::vector<std::uint8_t> saved, expected;
  ASSERT_EQ(ReadWholeStream(out.Get(), &saved), S_OK);
  // The expected bytes come from writing the same three strings with the helper, so the layout
  // matches WriteRecordString.
  ASSERT_EQ(ReadWholeStream(Stream({u"CORP", u"DC1", u"corp.example"}).Get(), &expected), S_OK);
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(snapin_->IsDirty(), S_OK) << "always offered for saving";
}

}  // namespace
