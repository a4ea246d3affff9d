// The sample script (testdata/sample.rc, compiled into this test program by nimba-rc) read
// back through the run-time loader, field by field.
#include <gtest/gtest.h>

#include <string>

#include "platform/resources/loader.h"
#include "platform/resources/resource_table.h"
#include "platform/resources/testdata/sample_ids.h"

namespace plat::res {
namespace {

using namespace style;
using namespace std::string_view_literals;

// Each test works on the module MainModule() returns. A default-constructed Module() is used
// further down as the invalid handle.
class SampleResources : public ::testing::Test {
 protected:
  Module module_ = MainModule();
};

// Copies a payload view into a string, zero bytes included, so starts_with can compare it.
std::string Text(std::span<const std::uint8_t> bytes) {
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST_F(SampleResources, StringsKeepTheirTextAfterJoiningEscapesAndMacros) {
  // Stops the test when the module is not usable, before any lookup runs.
  ASSERT_TRUE(module_);
  struct Case {
    std::uint32_t id;
    const char* text;
  } cases[] = {
      {IDS_DESCRIPTION, "NIMBA 2000 Administrator, by Veltrane"},
      {IDS_COMPANY, "Veltrane Corporation"},
      {IDS_VERSION, "v1.0"},  // a macro defined inside #ifdef ... #else
      {IDS_ESCAPES, "Tab\there\nnew line, \"quoted\", \\, \xC3\xA9t\xC3\xA9"},
      {IDS_UNICODE, "Gr\xC3\xB6\xC3\x9F" "e \xE2\x9C\x93 \xE2\x98\xBA"},
      {IDS_EMPTY, ""},
      {IDS_SHIFTED, "Shifted"},  // an id defined through a symbol defined after it
      {ID_PRINT, "Prints the report"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Comparing with an optional that holds the text keeps an empty string, as for IDS_EMPTY,
    // distinct from a missing one.
    EXPECT_EQ(FindString(module_, c.id), std::optional<std::string>(c.text));
  }
  // The sample defines no string 4242, so the lookup gives nullopt rather than an empty string.
  EXPECT_EQ(FindString(module_, 4242), std::nullopt);
}

TEST_F(SampleResources, LoadStringFollowsTheClassicBufferRules) {
  char buffer[64];
  // The return value counts the bytes copied without the terminator: the company text is 20 bytes
  // and fits in 64.
  EXPECT_EQ(LoadString(module_, IDS_COMPANY, buffer, sizeof buffer), 20);
  EXPECT_STREQ(buffer, "Veltrane Corporation");

  // Truncated to size - 1 characters plus the terminator.
  EXPECT_EQ(LoadString(module_, IDS_COMPANY, buffer, 9), 8);
  EXPECT_STREQ(buffer, "Veltrane");

  // A truncation never cuts a UTF-8 character: "Grö" needs 4 bytes, 3 are room for "Gr".
  EXPECT_EQ(LoadString(module_, IDS_UNICODE, buffer, 4), 2);
  EXPECT_STREQ(buffer, "Gr");

  // Missing: 0, an empty buffer, and the reason in the last error.
  buffer[0] = 'x';
  // buffer[0] was set to 'x' just before, so this call is seen to write the empty string even
  // though it fails.
  EXPECT_EQ(LoadString(module_, 4242, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

  // A zero size is refused as a bad parameter rather than treated as nothing to copy.
  EXPECT_EQ(LoadString(module_, IDS_COMPANY, buffer, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null buffer also yields 0. The cast picks the narrow overload, since a bare nullptr would
  // fit both the char and the char16_t buffer forms.
  EXPECT_EQ(LoadString(module_, IDS_COMPANY, static_cast<char*>(nullptr), 10), 0);
  EXPECT_EQ(LoadString(Module(), IDS_COMPANY, buffer, sizeof buffer), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SampleResources, WideLoadStringCountsUtf16UnitsAndKeepsPairsWhole) {
  char16_t buffer[64];
  // Counts are in UTF-16 units. G, r, ö, ß, e, space, ✓, space and ☺ take one unit each, which
  // gives 9.
  EXPECT_EQ(LoadString(module_, IDS_UNICODE, buffer, 64), 9);
  EXPECT_EQ(std::u16string(buffer), u"Größe ✓ ☺");
  // A buffer of 4 leaves room for 3 units plus the terminator, so Grö comes back with a count of
  // 3.
  EXPECT_EQ(LoadString(module_, IDS_UNICODE, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"Grö");
}

TEST_F(SampleResources, MenuKeepsPopupsItemsAndStates) {
  Menu menu;
  // LoadMenu reports its outcome as an HRESULT, S_OK on success, unlike LoadString's count.
  ASSERT_EQ(LoadMenu(module_, IDM_POLICY, &menu), S_OK);
  ASSERT_EQ(menu.items.size(), 2u);
  const MenuItem& top = menu.items[0];
  EXPECT_TRUE(top.popup);
  EXPECT_EQ(top.text, "TOP");
  ASSERT_EQ(top.children.size(), 5u);
  EXPECT_TRUE(top.children[0].separator);
  EXPECT_EQ(top.children[0].id, 0u);

  // Comparing a whole MenuItem built from defaults checks that Import... has no flags set and no
  // children, not just its text and id.
  MenuItem import;
  import.text = "Import...";
  import.id = ID_IMPORT;
  EXPECT_EQ(top.children[1], import);

  EXPECT_EQ(top.children[2].text, "Print Report");
  EXPECT_TRUE(top.children[2].grayed);
  EXPECT_FALSE(top.children[2].checked);

  // The tab and the accelerator text stay inside the item text; nothing splits them off.
  EXPECT_EQ(top.children[3].text, "&Checked\tCtrl+K");
  EXPECT_EQ(top.children[3].id, static_cast<std::uint32_t>(ID_CHECKED));
  EXPECT_TRUE(top.children[3].checked);
  EXPECT_TRUE(top.children[3].inactive);
  EXPECT_FALSE(top.children[3].grayed);

  // A popup can carry a state flag of its own, here grayed, besides its children.
  const MenuItem& nested = top.children[4];
  EXPECT_TRUE(nested.popup);
  EXPECT_TRUE(nested.grayed);
  ASSERT_EQ(nested.children.size(), 1u);
  EXPECT_EQ(nested.children[0].text, "Inner");
  EXPECT_EQ(nested.children[0].id, 1u);

  // The second top-level popup holds only a separator.
  EXPECT_EQ(menu.items[1].text, "NEW");
  ASSERT_EQ(menu.items[1].children.size(), 1u);
  EXPECT_TRUE(menu.items[1].children[0].separator);
}

TEST_F(SampleResources, DialogHeaderTakesStyleCaptionAndFont) {
  DialogTemplate d;
  ASSERT_EQ(LoadDialog(module_, IDD_DELETE, &d), S_OK);
  EXPECT_FALSE(d.extended);
  EXPECT_EQ(d.caption, "Delete");
  // CAPTION adds the title bar, FONT the font flag.
  EXPECT_EQ(d.style, kDsModalFrame | kPopup | kSysMenu | kCaption | kDsSetFont);
  EXPECT_EQ(d.ex_style, 0u);
  EXPECT_EQ(std::vector<int>({d.x, d.y, d.cx, d.cy}), std::vector<int>({0, 0, 252, 92}));
  EXPECT_EQ(d.font_name, "MS Sans Serif");
  EXPECT_EQ(d.font_size, 8);

  DialogTemplate plain;
  ASSERT_EQ(LoadDialog(module_, IDD_PLAIN, &plain), S_OK);
  EXPECT_EQ(plain.style, kPopup | kBorder | kSysMenu);  // no STYLE, CAPTION or FONT
  EXPECT_EQ(plain.caption, "");
  EXPECT_EQ(plain.font_name, "");
  EXPECT_TRUE(plain.controls.empty());

  DialogTemplate ex;
  ASSERT_EQ(LoadDialog(module_, IDD_SEARCH, &ex), S_OK);
  // The extended template also carries a help id, font weight and italic flag, which the plain
  // template above leaves at their defaults.
  EXPECT_TRUE(ex.extended);
  EXPECT_EQ(ex.caption, "Search GPO");
  EXPECT_EQ(ex.style, kDsSetFont | kDsModalFrame | kPopup | kCaption);  // NOT WS_SYSMENU
  EXPECT_EQ(ex.ex_style, 0x400u);
  EXPECT_EQ(std::vector<int>({ex.x, ex.y, ex.cx, ex.cy}), std::vector<int>({10, 20, 344, 199}));
  EXPECT_EQ(ex.help_id, 77u);
  EXPECT_EQ(ex.font_name, "MS Shell Dlg");
  EXPECT_EQ(ex.font_weight, 400);
  EXPECT_TRUE(ex.font_italic);
  ASSERT_EQ(ex.controls.size(), 1u);
  // An extended control keeps its own ex_style and help_id beside the style bits.
  EXPECT_EQ(ex.controls[0].style, kChild | kVisible | kSsLeft | kGroup | 0x100u);
  EXPECT_EQ(ex.controls[0].ex_style, 0x20u);
  EXPECT_EQ(ex.controls[0].help_id, 99u);
}

TEST_F(SampleResources, ControlsGetTheClassicDefaultStyles) {
  DialogTemplate d;
  ASSERT_EQ(LoadDialog(module_, IDD_DELETE, &d), S_OK);
  // Every control gets child and visible unless the script says otherwise, as the last row, 307,
  // shows without kVisible.
  constexpr std::uint32_t kCv = kChild | kVisible;
  // Rows follow template order. An id of -1 arrives as 0xFFFF, and icon texts are either "#number"
  // or a resource name.
  struct Expected {
    std::uint32_t id;
    const char* class_name;
    const char* text;
    std::uint32_t style;
    std::uint32_t ex_style;
    int x, y, cx, cy;
  } expected[] = {
      {1, "Button", "OK", kCv | kBsDefPushButton | kTabStop, 0, 74, 71, 50, 14},
      {2, "Button", "Cancel", kCv | kBsPushButton, 0, 128, 71, 50, 14},
      {IDC_LABEL, "Static", "Static", kCv | kSsLeft | kGroup, 0, 7, 7, 238, 20},
      {0xFFFF, "Static", "R", kCv | kSsRight | kGroup, 0, 7, 30, 20, 8},
      {0xFFFF, "Static", "C", kCv | kSsCenter | kGroup | 0x80, 0, 30, 30, 20, 8},
      {IDC_REMOVE_LINK, "Button", "&Remove the link from the list", kCv | kBsAutoRadioButton | kGroup, 0, 7, 35,
       238, 10},
      {IDC_DELETE_GPO, "Button", "Remove the link and &delete", kCv | kBsAutoRadioButton | kTabStop, 0, 7, 48,
       238, 10},
      {300, "Button", "Radio", kCv | kBsRadioButton | kTabStop, 0, 7, 60, 40, 10},
      {301, "Button", "Check", kCv | kBsCheckBox | kTabStop, 0, 50, 60, 40, 10},
      {302, "Button", "Auto", kCv | kBsAutoCheckBox | kTabStop | kDisabled, 0, 90, 60, 40, 10},
      {303, "Button", "Group", kCv | kBsGroupBox, 0, 0, 0, 252, 70},
      {IDC_NAME, "Edit", "", kCv | kTabStop | kEsAutoHScroll, 0x200, 7, 20, 184, 14},
      {IDC_LIST, "ListBox", "", kCv | kLbsNotify | kBorder | kLbsSort | kVScroll, 0, 7, 80, 100, 50},
      {IDC_COMBO, "ComboBox", "", kCv | kTabStop | kCbsDropDownList | kCbsSort, 0, 110, 80, 100, 50},
      {0xFFFF, "Static", "#203", kCv | kSsIcon, 0, 220, 5, 21, 20},
      {305, "Static", "NAMED_ICON", kCv | kSsIcon, 0, 200, 5, 0, 0},
      {IDC_RESULTS, "SysListView32", "", kCv | kLvsReport | kLvsSingleSel | kBorder | kTabStop, 0, 7, 100, 200,
       50},
      {306, "SysTreeView32", "Tree", kCv | kTvsHasButtons | kTvsHasLines, 0, 7, 100, 50, 50},
      {IDC_ANIMATE, "SysAnimate32", "", kCv | kAcsTransparent | kAcsAutoPlay, 0x20000, 230, 75, 20, 20},
      {307, "Button", "Push", kChild | kBsPushButton | kTabStop, 0, 1, 2, 3, 4},
  };
  // The count is asserted first, so the index loop below cannot run past d.controls.
  ASSERT_EQ(d.controls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const DialogControl& c = d.controls[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.id, e.id);
    EXPECT_EQ(c.class_name, e.class_name);
    EXPECT_EQ(c.text, e.text);
    EXPECT_EQ(c.style, e.style);
    EXPECT_EQ(c.ex_style, e.ex_style);
    EXPECT_EQ(std::vector<int>({c.x, c.y, c.cx, c.cy}), std::vector<int>({e.x, e.y, e.cx, e.cy}));
  }
}

TEST_F(SampleResources, FileResourcesKeepTheirBytesAndMediaType) {
  // type and id are ResourceRef, so a row can mix predefined type numbers, header ids and text
  // names.
  struct Case {
    ResourceRef type;
    ResourceRef id;
    const char* media_type;
    std::size_t size;
    std::string_view starts_with;
  } cases[] = {
      {resource_type::kBitmap, IDB_STRIP, "image/bmp", 62, "BM"},
      {resource_type::kBitmap, IDB_PNG, "image/png", 69, "\x89PNG"},
      {resource_type::kIcon, IDI_SNAPIN, "image/x-icon", 91, "\0\0\1\0"sv},
      {resource_type::kHtml, "default.htm", "text/html", 41, "<html>"},
      {resource_type::kHtml, "img\\search.gif", "image/gif", 43, "GIF89a"},
      {"AVI", IDR_ANIMATION, "video/x-msvideo", 24, "RIFF"},
      {"nimbadata", IDR_CUSTOM, "application/octet-stream", 256, ""},
  };
  // The icon prefix is an sv literal because it begins with zero bytes. As a plain C string it
  // would be empty and would match any payload.
  for (const Case& c : cases) {
    SCOPED_TRACE(DescribeResource(c.type.id(), c.id.id()));
    FileResource file;
    ASSERT_EQ(LoadFileResource(module_, c.type, c.id, &file), S_OK);
    EXPECT_EQ(file.media_type, c.media_type);
    EXPECT_EQ(file.bytes.size(), c.size);
    // The custom row expects an empty prefix, which every payload has, so only its size and media
    // type count here; its bytes are checked below.
    EXPECT_TRUE(Text(file.bytes).starts_with(c.starts_with));
  }
  FileResource custom;
  // The type is written in capitals here and in lower case in the table above, so type names match
  // regardless of case.
  ASSERT_EQ(LoadFileResource(module_, "NIMBADATA", IDR_CUSTOM, &custom), S_OK);
  // The 256 bytes hold 0, 1, ..., 255 in order, so any reordering or truncation shows.
  for (std::size_t i = 0; i < custom.bytes.size(); ++i) ASSERT_EQ(custom.bytes[i], i);
}

TEST_F(SampleResources, MissingResourcesAndWrongKindsAreReported) {
  Menu menu;
  EXPECT_EQ(LoadMenu(module_, 4242, &menu), HresultFromWin32(ERROR_RESOURCE_NAME_NOT_FOUND));
  // The symbol's text names no resource. A text id matches only a resource named by text, never
  // one compiled under the symbol's number.
  EXPECT_EQ(LoadMenu(module_, "IDM_POLICY", &menu), HresultFromWin32(ERROR_RESOURCE_NAME_NOT_FOUND));
  // A null output pointer gives E_POINTER, and an invalid module gives E_HANDLE.
  EXPECT_EQ(LoadMenu(module_, IDM_POLICY, nullptr), E_POINTER);
  EXPECT_EQ(LoadMenu(Module(), IDM_POLICY, &menu), E_HANDLE);
  DialogTemplate d;
  // A dialog lookup with a menu's id fails as name not found, because dialogs and menus are
  // separate types.
  EXPECT_EQ(LoadDialog(module_, IDM_POLICY, &d), HresultFromWin32(ERROR_RESOURCE_NAME_NOT_FOUND));
  FileResource file;
  // Asking for a file resource under the menu type reports type not found, even though a menu with
  // this id exists.
  EXPECT_EQ(LoadFileResource(module_, resource_type::kMenu, IDM_POLICY, &file),
            HresultFromWin32(ERROR_RESOURCE_TYPE_NOT_FOUND));
  EXPECT_EQ(LoadFileResource(module_, resource_type::kBitmap, "IDB_STRIP", &file),
            HresultFromWin32(ERROR_RESOURCE_NAME_NOT_FOUND));
  // menu was only ever passed to failing calls, and it is still empty.
  EXPECT_TRUE(menu.items.empty());  // untouched by the failures
}

TEST_F(SampleResources, RegistrationScriptIsATreeOfKeysFlagsAndValues) {
  RegistrationScript script;
  ASSERT_EQ(LoadRegistrationScript(module_, IDR_REGISTRY, &script), S_OK);
  // Roots keep script order: the classes root first, then the local machine root.
  ASSERT_EQ(script.roots.size(), 2u);
  EXPECT_EQ(script.roots[0].root, RegistryRoot::kClassesRoot);
  EXPECT_EQ(script.roots[1].root, RegistryRoot::kLocalMachine);

  const std::vector<RegistrationKey>& cr = script.roots[0].keys;
  ASSERT_EQ(cr.size(), 3u);
  EXPECT_EQ(cr[0].name, "Sample.Object.1");
  ASSERT_EQ(cr[0].values.size(), 1u);
  EXPECT_EQ(cr[0].values[0].name, "");
  EXPECT_EQ(cr[0].values[0].text, "Sample Class");
  ASSERT_EQ(cr[0].subkeys.size(), 1u);
  EXPECT_EQ(cr[0].subkeys[0].values[0].text, "{6B29FC40-CA47-1067-B31D-00DD010662DA}");

  EXPECT_EQ(cr[1].name, "CLSID");
  EXPECT_TRUE(cr[1].no_remove);
  ASSERT_EQ(cr[1].subkeys.size(), 1u);
  const RegistrationKey& clsid = cr[1].subkeys[0];
  EXPECT_EQ(clsid.name, "{6B29FC40-CA47-1067-B31D-00DD010662DA}");
  // Flags belong to each key separately: this key has force_remove but not the no_remove of its
  // parent CLSID.
  EXPECT_TRUE(clsid.force_remove);
  EXPECT_FALSE(clsid.no_remove);

  // Subkeys, like roots and values, keep script order, so the indexes here follow the sample
  // script.
  ASSERT_EQ(clsid.subkeys.size(), 4u);
  EXPECT_EQ(clsid.subkeys[0].name, "ProgID");
  const RegistrationKey& inproc = clsid.subkeys[1];
  EXPECT_EQ(inproc.name, "InprocServer32");
  ASSERT_EQ(inproc.values.size(), 2u);
  EXPECT_EQ(inproc.values[0].text, "%MODULE%");
  EXPECT_EQ(inproc.values[1].name, "ThreadingModel");
  EXPECT_EQ(inproc.values[1].text, "Apartment");
  EXPECT_EQ(clsid.subkeys[2].name, "TypeLib");  // a quoted key name
  EXPECT_EQ(clsid.subkeys[3].name, "Programmable");
  EXPECT_TRUE(clsid.subkeys[3].force_remove);
  EXPECT_TRUE(clsid.subkeys[3].values.empty());

  // The key's default value first, then its val lines in order.
  ASSERT_EQ(clsid.values.size(), 5u);
  // Each value has a kind. The test reads dword for kDword values, binary for kBinary values and
  // text for the others.
  EXPECT_EQ(clsid.values[0].text, "Sample Class");
  EXPECT_EQ(clsid.values[1].kind, RegistrationValue::Kind::kDword);
  EXPECT_EQ(clsid.values[1].dword, 0x10u);
  EXPECT_EQ(clsid.values[2].dword, 42u);
  EXPECT_EQ(clsid.values[3].kind, RegistrationValue::Kind::kBinary);
  EXPECT_EQ(clsid.values[3].binary, std::vector<std::uint8_t>({0x00, 0xFF, 0x10}));
  EXPECT_EQ(clsid.values[4].text, "it's");

  EXPECT_EQ(cr[2].name, "Obsolete.Object");
  EXPECT_TRUE(cr[2].delete_key);

  // at() is used so that a missing key fails with an exception instead of reading out of range.
  const RegistrationKey& software = script.roots[1].keys.at(0);
  EXPECT_TRUE(software.no_remove);
  EXPECT_TRUE(software.subkeys.at(0).no_remove);
  EXPECT_TRUE(software.subkeys.at(0).subkeys.at(0).force_remove);
}

TEST_F(SampleResources, TypeLibraryDescribesCoclassesAndTheDualInterface) {
  TypeLibrary lib;
  // The type library is loaded without an id, unlike the other loaders.
  ASSERT_EQ(LoadTypeLibrary(module_, &lib), S_OK);
  EXPECT_EQ(lib.name, "SAMPLELib");
  // GUIDs are compared as values parsed by MakeGuid, not as text.
  EXPECT_EQ(lib.uuid, MakeGuid("{8E9A1C2B-3D4F-4A5B-9C6D-7E8F9A0B1C2D}"));
  EXPECT_EQ(lib.major_version, 1);
  EXPECT_EQ(lib.minor_version, 2);
  EXPECT_EQ(lib.help, "Sample 1.2 Type Library");
  EXPECT_EQ(lib.imports, std::vector<std::string>({"stdole2.tlb"}));

  ASSERT_EQ(lib.interfaces.size(), 1u);
  const TypeInterface& itf = lib.interfaces[0];
  EXPECT_EQ(itf.name, "ISample");
  EXPECT_EQ(itf.uuid, MakeGuid("{1D0A8D4A-7C3B-4E2A-9F10-2B3C4D5E6F70}"));
  EXPECT_EQ(itf.base, "IDispatch");
  EXPECT_TRUE(itf.dual);
  EXPECT_TRUE(itf.oleautomation);
  EXPECT_EQ(itf.help, "ISample Interface");
  ASSERT_EQ(itf.methods.size(), 3u);
  EXPECT_EQ(itf.methods[0].name, "Count");
  EXPECT_EQ(itf.methods[0].dispid, 1);
  EXPECT_EQ(itf.methods[0].help, "Counts the items");
  EXPECT_EQ(itf.methods[0].return_type, "HRESULT");
  EXPECT_EQ(itf.methods[0].params, std::vector<std::string>({"[out, retval] long* count"}));
  // Property accessors are told apart by kind; the put accessor also carries its own dispid.
  EXPECT_EQ(itf.methods[1].kind, TypeMethod::Kind::kPropGet);
  EXPECT_EQ(itf.methods[2].kind, TypeMethod::Kind::kPropPut);
  EXPECT_EQ(itf.methods[2].dispid, 2);

  ASSERT_EQ(lib.coclasses.size(), 3u);
  EXPECT_EQ(lib.coclasses[0].name, "Sample");
  EXPECT_EQ(lib.coclasses[1].help, "Sample About");
  // FindCoclass searches by GUID and returns a pointer, which is checked against nullptr before
  // use.
  const TypeCoclass* manager = lib.FindCoclass(MakeGuid("{6B29FC42-CA47-1067-B31D-00DD010662DA}"));
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->name, "SampleManager");
  ASSERT_EQ(manager->interfaces.size(), 1u);
  EXPECT_EQ(manager->interfaces[0].name, "ISample");
  EXPECT_TRUE(manager->interfaces[0].is_default);
  // FindInterface returns a pointer into lib.interfaces itself, so it is compared by address.
  EXPECT_EQ(lib.FindInterface("ISample"), &lib.interfaces[0]);
}

}  // namespace
}  // namespace plat::res
