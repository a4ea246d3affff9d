// The node framework through a small node class: data objects and their formats, the records
// the console reads, command maps, cookies of nodes that are gone, and owners.
#include <gtest/gtest.h>

#include <memory>

#include "platform/mmc/global_memory.h"
#include "snapin/framework/snapin_owner.h"
#include "snapin/framework/test_node.h"

namespace {

using namespace plat;
using namespace plat::mmc;

// When the node cannot make a data object, this fails the calling test without stopping it, and
// the returned pointer may then be empty.
com::ComPtr<IDataObject> DataObjectOf(CSnapInItem& node, DataObjectType type) {
  com::ComPtr<IDataObject> object;
  EXPECT_EQ(node.GetDataObject(object.Put(), type), S_OK);
  return object;
}

TEST(SnapInDataObject, WritesTheNodesIdentityInEachFormat) {
  TestNode node(u"Sales");
  auto object = DataObjectOf(node, CCT_SCOPE);
  Guid guid;
  ASSERT_EQ(ReadDataObjectGuid(object.Get(), CCF_NODETYPE, &guid), S_OK);
  EXPECT_EQ(guid, NODETYPE_VEVuzadNode);
  ASSERT_EQ(ReadDataObjectGuid(object.Get(), CCF_SNAPIN_CLASSID, &guid), S_OK);
  EXPECT_EQ(guid, CLSID_VEVuzad);
  std::u16string text;
  ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_SZNODETYPE, &text), S_OK);
  // The node-type text is bare, without braces.
  EXPECT_EQ(text, u"B1F87022-885F-48D3-8EBC-78A9F76C8139");
  ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_DISPLAY_NAME, &text), S_OK);
  EXPECT_EQ(text, u"TEST") << "the class's clipboard name, not the display name";

  std::vector<std::uint8_t> bytes;
  // The node answers only the four formats of FillData, so the multiselect format is as unknown to
  // it as a made-up one.
  EXPECT_EQ(ReadDataObject(object.Get(), CCF_MMC_MULTISELECT_DATAOBJECT, &bytes), DV_E_CLIPFORMAT);
  EXPECT_EQ(ReadDataObject(object.Get(), "SOME_OTHER_FORMAT", &bytes), DV_E_CLIPFORMAT);
}

TEST(SnapInDataObject, RefusesOtherMediaAndTheOtherDataObjectCalls) {
  TestNode node;
  auto object = DataObjectOf(node, CCT_RESULT);
  // A stream medium is refused before any format is looked at.
  FormatEtc format{RegisterClipboardFormat(CCF_NODETYPE), TYMED_ISTREAM};
  StgMedium medium{TYMED_ISTREAM, nullptr, nullptr};
  EXPECT_EQ(object->GetDataHere(&format, &medium), DV_E_TYMED);
  EXPECT_EQ(object->GetData(&format, &medium), E_NOTIMPL);
  EXPECT_EQ(object->QueryGetData(&format), E_NOTIMPL);
  EXPECT_EQ(object->SetData(&format, &medium, false), E_NOTIMPL);
}

TEST(SnapInDataObject, NamesItsNodeAndTypeOnlyWhileTheNodeLives) {
  auto node = std::make_unique<TestNode>();
  // Every data-object type, including the uninitialized one, survives the 12-byte round trip
  // unchanged.
  for (DataObjectType type : {CCT_SCOPE, CCT_RESULT, CCT_SNAPIN_MANAGER, CCT_UNINITIALIZED}) {
    auto object = DataObjectOf(*node, type);
    CSnapInItem* found = nullptr;
    DataObjectType found_type{};
    ASSERT_EQ(GetNodeFromDataObject(object.Get(), &found, &found_type), S_OK);
    EXPECT_EQ(found, node.get());
    EXPECT_EQ(found_type, type);
  }
  std::vector<std::uint8_t> bytes;
  auto object = DataObjectOf(*node, CCT_SCOPE);
  ASSERT_EQ(ReadDataObject(object.Get(), CCF_GETOBJECTDATA, &bytes), S_OK);
  // Only a lower bound is checked, since the reader accepts a buffer longer than 12 bytes.
  EXPECT_GE(bytes.size(), kObjectDataSize);

  // Destroying the node removes it from the live set while the data object still holds its
  // address.
  node.reset();
  CSnapInItem* found = nullptr;
  DataObjectType type{};
  // The object still writes the old pair, and the liveness check refuses it.
  EXPECT_EQ(GetNodeFromDataObject(object.Get(), &found, &type), E_UNEXPECTED);
  // Other formats go through the node, so they fail too once it is gone.
  EXPECT_EQ(ReadDataObject(object.Get(), CCF_DISPLAY_NAME, &bytes), E_UNEXPECTED);
  // found stays null because a refused pair leaves the out-parameters untouched.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(GetNodeFromDataObject(nullptr, &found, &type), E_POINTER);
}

// A data object of someone else: writes bytes that happen to look like an address.
class ForeignDataObject : public com::ComObject<IDataObject> {
 public:
  HRESULT GetData(const FormatEtc*, StgMedium*) override { return E_NOTIMPL; }
  // Ignores the format and writes the 12 bytes 0x40 to 0x4B, a pair shaped like the module's own
  // whose address names no live node.
  HRESULT GetDataHere(const FormatEtc*, StgMedium* medium) override {
    if (medium->tymed != TYMED_HGLOBAL) return DV_E_TYMED;
    auto* bytes = static_cast<std::uint8_t*>(GlobalLock(medium->hGlobal));
    for (int i = 0; i < 12; ++i) bytes[i] = static_cast<std::uint8_t>(0x40 + i);
    GlobalUnlock(medium->hGlobal);
    return S_OK;
  }
  HRESULT QueryGetData(const FormatEtc*) override { return E_NOTIMPL; }
  HRESULT SetData(const FormatEtc*, StgMedium*, bool) override { return E_NOTIMPL; }
};

TEST(SnapInDataObject, AForeignDataObjectNamesNoNode) {
  auto foreign = com::MakeComObject<ForeignDataObject>();
  CSnapInItem* found = nullptr;
  DataObjectType type{};
  EXPECT_EQ(GetNodeFromDataObject(foreign.Get(), &found, &type), E_UNEXPECTED);
  EXPECT_EQ(found, nullptr);
}

TEST(SnapInItem, CookiesNameLiveNodesOnly) {
  TestNode root;
  auto child = std::make_unique<TestNode>();
  const auto cookie = reinterpret_cast<MmcCookie>(static_cast<CSnapInItem*>(child.get()));
  EXPECT_EQ(CSnapInItem::FromCookie(0, &root), &root);
  EXPECT_EQ(CSnapInItem::FromCookie(cookie, &root), child.get());
  child.reset();
  EXPECT_EQ(CSnapInItem::FromCookie(cookie, &root), nullptr);
  // An address that was never a node is refused, just like a node that is gone.
  EXPECT_EQ(CSnapInItem::FromCookie(12345, &root), nullptr);
}

TEST(SnapInItem, ScopeAndResultPaneRecords) {
  TestNode node(u"Sales");
  ScopeDataItem scope;
  scope.mask = SDI_STR | SDI_IMAGE | SDI_OPENIMAGE | SDI_PARAM;
  ASSERT_EQ(node.GetScopePaneInfo(&scope), S_OK);
  EXPECT_EQ(std::u16string(scope.displayname), u"Sales");
  EXPECT_EQ(scope.nImage, 3);
  EXPECT_EQ(scope.nOpenImage, 4);
  EXPECT_EQ(scope.lParam, reinterpret_cast<LParam>(static_cast<CSnapInItem*>(&node)));

  // Scope items take the scope record's image 3 and leave the preset index -1. Result items take
  // image 5 and index 6. Only column 0 shows the name.
  struct Case {
    int column;
    bool scope_item;
    const char16_t* text;
    int image;
    int index;
  } cases[] = {
      {0, true, u"Sales", 3, -1},
      {1, true, u"Override GetResultPaneColInfo", 3, -1},
      {0, false, u"Sales", 5, 6},
      {4, false, u"Override GetResultPaneColInfo", 5, 6},
  };
  for (const Case& c : cases) {
    ResultDataItem item;
    item.mask = RDI_STR | RDI_IMAGE | RDI_PARAM | RDI_INDEX;
    item.nCol = c.column;
    item.bScopeItem = c.scope_item;
    // Preset to -1 so that a scope item, whose index is never written, shows -1 unchanged.
    item.nIndex = -1;
    ASSERT_EQ(node.GetResultPaneInfo(&item), S_OK);
    EXPECT_EQ(std::u16string(item.str), c.text) << c.column;
    EXPECT_EQ(item.nImage, c.image);
    EXPECT_EQ(item.nIndex, c.index);
  }

  ScopeDataItem* record = nullptr;
  ResultDataItem* result = nullptr;
  EXPECT_EQ(node.GetScopeData(nullptr), E_FAIL);
  EXPECT_EQ(node.GetResultData(nullptr), E_FAIL);
  ASSERT_EQ(node.GetScopeData(&record), S_OK);
  ASSERT_EQ(node.GetResultData(&result), S_OK);
  // The stored records keep kMmcCallback; the real text comes only through the pane-info calls.
  EXPECT_EQ(record->displayname, kMmcCallback);
  EXPECT_EQ(result->str, kMmcCallback);

  // A non-null dummy value, so the test can see the method reset it to null.
  char16_t* view = reinterpret_cast<char16_t*>(1);
  std::int32_t options = -1;
  EXPECT_EQ(node.GetResultViewType(&view, &options), S_FALSE) << "the default list";
  EXPECT_EQ(view, nullptr);
  EXPECT_EQ(options, MMC_VIEW_OPTIONS_NONE);
}

// An owner that has no console or header to give.
class Owner : public com::ComObject<ISnapInOwner> {
 public:
  HRESULT GetOwnerConsole(IConsole**) override { return E_FAIL; }
  HRESULT GetOwnerHeader(IHeaderCtrl**) override { return E_FAIL; }
};

TEST(SnapInItem, CommandsRunThroughTheMapAndUnknownOnesDoNothing) {
  TestNode node;
  auto owner = com::MakeComObject<Owner>();
  // ID_CONNECT_TO_DOMAIN is in the test node's map. Its handler's E_ABORT comes back unchanged,
  // and the handler saw the owner.
  EXPECT_EQ(node.Command(ID_CONNECT_TO_DOMAIN, owner.Get(), CCT_SCOPE), E_ABORT);
  EXPECT_EQ(node.commands_run, 1);
  EXPECT_TRUE(node.last_handled);
  EXPECT_EQ(node.last_owner, owner.Get());
  // ID_MERGE is not in the map, so the call returns S_OK and no handler runs.
  EXPECT_EQ(node.Command(ID_MERGE, owner.Get(), CCT_SCOPE), S_OK);
  EXPECT_EQ(node.commands_run, 1);
}

TEST(SnapInOwner, OnlyTheSnapinsOwnObjectsGiveAConsole) {
  com::ComPtr<IConsole> console;
  auto owner = com::MakeComObject<Owner>();
  auto stranger = com::MakeComObject<ForeignDataObject>();
  // An object without ISnapInOwner, a null owner, and an owner whose console call fails all give
  // E_FAIL.
  EXPECT_EQ(ConsoleOfOwner(stranger.Get(), &console), E_FAIL);
  EXPECT_EQ(ConsoleOfOwner(nullptr, &console), E_FAIL);
  EXPECT_EQ(ConsoleOfOwner(owner.Get(), &console), E_FAIL) << "an owner without a console";
}

}  // namespace
