// The snap-in and component objects as the console calls them: data objects and their
// formats and errors, result-pane texts, result views, the taskpad title, help, notifications
// without a data object.
#include <filesystem>

#include "platform/base/text.h"
#include "platform/com/activation.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/clipboard_format.h"
#include "platform/resources/module.h"
#include "platform/mmc/global_memory.h"
#include "resources/guids.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;
using namespace plat::mmc;

// Converts a task-memory string and then frees it; a null pointer reads as "<null>", so a missing
// result still compares.
std::string Take(char16_t* text) {
  std::string out = text ? Utf16ToUtf8(text) : "<null>";
  com::TaskMemFree(text);
  return out;
}

// Adds and expands the snap-in, then keeps the domain node's cookie for calls that name that node.
class SnapinObjects : public VEVuzadScenario {
 protected:
  void SetUp() override {
    VEVuzadScenario::SetUp();
    AddAndExpand();
    const auto* entry = console_->console().FindScopeEntry(console_->Tree().FindTreeItem(kDomain));
    ASSERT_NE(entry, nullptr);
    domain_cookie_ = entry->cookie;
  }
  MmcCookie domain_cookie_ = 0;
};

TEST_F(SnapinObjects, DataObjectsNameTheirNodeInEachFormat) {
  struct Case {
    MmcCookie cookie;
    Guid node_type;
    const char* display_name;
  } cases[] = {
      {0, NODETYPE_VEVuzadNode, kRoot},
      {domain_cookie_, NODETYPE_DomainNode, "DOMAIN"},
  };
  for (const Case& c : cases) {
    com::ComPtr<IDataObject> object;
    ASSERT_EQ(Data()->QueryDataObject(c.cookie, CCT_SCOPE, object.Put()), S_OK);
    Guid guid;
    std::u16string text;
    ASSERT_EQ(ReadDataObjectGuid(object.Get(), CCF_NODETYPE, &guid), S_OK);
    EXPECT_EQ(guid, c.node_type);
    ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_SZNODETYPE, &text), S_OK);
    // The string form lacks braces, so they are added before comparing with ToString.
    EXPECT_EQ("{" + Utf16ToUtf8(text) + "}", c.node_type.ToString());
    ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_DISPLAY_NAME, &text), S_OK);
    EXPECT_EQ(Utf16ToUtf8(text), c.display_name);
    ASSERT_EQ(ReadDataObjectGuid(object.Get(), CCF_SNAPIN_CLASSID, &guid), S_OK);
    EXPECT_EQ(guid, CLSID_VEVuzad);
  }

  // A snap-in object that has not chosen a domain yet.
  com::ComPtr<IComponentData> fresh;
  // A new instance the console never initialized falls back to its clipboard name.
  ASSERT_EQ(com::CreateInstance(CLSID_VEVuzad, &fresh), S_OK);
  com::ComPtr<IDataObject> object;
  ASSERT_EQ(fresh->QueryDataObject(0, CCT_SNAPIN_MANAGER, object.Put()), S_OK);
  std::u16string text;
  ASSERT_EQ(ReadDataObjectText(object.Get(), CCF_DISPLAY_NAME, &text), S_OK);
  EXPECT_EQ(text, u"VEVuzad");
}

TEST_F(SnapinObjects, DataObjectErrors) {
  com::ComPtr<IDataObject> object;
  // Result-pane queries with the multiselect cookie or the root cookie 0 are both rejected.
  EXPECT_EQ(Component()->QueryDataObject(kMultiSelectCookie, CCT_RESULT, object.Put()), E_UNEXPECTED);
  EXPECT_EQ(Component()->QueryDataObject(0, CCT_RESULT, object.Put()), E_UNEXPECTED);
  // An unknown cookie resolves to no node, and QueryDataObject answers E_UNEXPECTED.
  EXPECT_EQ(Data()->QueryDataObject(0x1234, CCT_SCOPE, object.Put()), E_UNEXPECTED) << "no such node";
  EXPECT_EQ(Data()->QueryDataObject(0, CCT_SCOPE, nullptr), E_POINTER);

  ASSERT_EQ(Component()->QueryDataObject(domain_cookie_, CCT_RESULT, object.Put()), S_OK);
  // The stream medium is refused, the multiselect format is not served, and GetData and
  // QueryGetData are not implemented.
  FormatEtc format{RegisterClipboardFormat(CCF_NODETYPE), TYMED_ISTREAM};
  StgMedium medium{TYMED_ISTREAM, nullptr, nullptr};
  EXPECT_EQ(object->GetDataHere(&format, &medium), DV_E_TYMED);
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(ReadDataObject(object.Get(), CCF_MMC_MULTISELECT_DATAOBJECT, &bytes), DV_E_CLIPFORMAT);
  EXPECT_EQ(object->GetData(&format, &medium), E_NOTIMPL);
  EXPECT_EQ(object->QueryGetData(&format), E_NOTIMPL);

  // CVEVuzad::Notify rejects a null data object before looking up any node.
  EXPECT_EQ(Data()->Notify(nullptr, MMCN_EXPAND, 1, 0), E_POINTER);
  EXPECT_EQ(Component()->Notify(nullptr, MMCN_SHOW, 1, 0), E_NOTIMPL);
  EXPECT_EQ(Data()->CompareObjects(object.Get(), object.Get()), E_NOTIMPL);
}

TEST_F(SnapinObjects, ResultPaneColumnsAfterTheFirstHoldAFixedText) {
  struct Case {
    int column;
    const char* text;
  } cases[] = {{0, "corp.example"}, {1, "Override GetResultPaneColInfo"}, {3, "Override GetResultPaneColInfo"}};
  for (const Case& c : cases) {
    ResultDataItem item;
    item.mask = RDI_STR | RDI_IMAGE;
    item.bScopeItem = true;
    item.lParam = domain_cookie_;
    item.nCol = c.column;
    ASSERT_EQ(Component()->GetDisplayInfo(&item), S_OK);
    EXPECT_EQ(Utf16ToUtf8(item.str), c.text);
    EXPECT_EQ(item.nImage, 15) << "the domain's scope image";
  }
  ResultDataItem item;
  item.mask = RDI_STR;
  EXPECT_EQ(Component()->GetDisplayInfo(&item), E_UNEXPECTED) << "no parameter";
}

TEST_F(SnapinObjects, TaskpadViewsTitleAndHelp) {
  const std::string console_program = res::ModuleFileName(res::MainModule());
  char16_t* view = nullptr;
  std::int32_t options = -1;
  ASSERT_EQ(Component()->GetResultViewType(0, &view, &options), S_OK);
  const std::string root_view = Take(view);
  EXPECT_EQ(root_view.rfind("res://" + console_program + "/default.htm#", 0), 0u) << root_view;
  EXPECT_EQ(options, MMC_VIEW_OPTIONS_NONE);

  com::ComPtr<IExtendTaskPad> taskpad;
  ASSERT_EQ(Component()->QueryInterface(IExtendTaskPad::kIid, taskpad.PutVoid()), S_OK);
  char16_t* title = nullptr;
  // An empty group name is passed; the title does not depend on it.
  ASSERT_EQ(taskpad->GetTitle(u"", &title), S_OK);
  EXPECT_EQ(Take(title), "NIMBA 2000 QRV Edition");
  EXPECT_EQ(taskpad->GetDescriptiveText(u"", &title), E_NOTIMPL);

  com::ComPtr<ISnapinHelp2> help;
  ASSERT_EQ(Data()->QueryInterface(ISnapinHelp2::kIid, help.PutVoid()), S_OK);
  char16_t* file = nullptr;
  ASSERT_EQ(help->GetHelpTopic(&file), S_OK);
  const std::string module = std::filesystem::absolute(NIMBA_VEVUZAD_MODULE).string();
  // The test cuts at the last '/', while GetHelpTopic cuts at the last '/' or '\'; for this
  // absolute path both give the module's folder.
  EXPECT_EQ(Take(file), module.substr(0, module.rfind('/')) + "\\NIMBA2000.chm");
  EXPECT_EQ(help->GetHelpTopic(nullptr), E_POINTER);
  // There are no linked topics, so the call answers S_FALSE with a null list.
  EXPECT_EQ(help->GetLinkedTopics(&file), S_FALSE);
}

}  // namespace
}  // namespace vevuzad::testing
