/*
 * Tests the JSON forms of the display protocol. Input events of six kinds go through InputToJson,
 * DumpMessage, parsing and InputFromJson and must come back unchanged. A list of malformed events
 * must each be refused. A sample dialog's serialised tree must carry each control kind's state
 * while leaving item data out.
 */
#include "platform/ui/display_json.h"

#include <gtest/gtest.h>

#include "platform/ui/automation.h"
#include "platform/ui/automation_gtest.h"
#include "platform/ui/button_control.h"
#include "platform/ui/list_view_control.h"
#include "platform/ui/tree_view_control.h"
#include "platform/ui/ui_test_support.h"

namespace plat::ui {
namespace {

using nlohmann::json;
using namespace plat::ui::test;

TEST(DisplayJson, InputEventsRoundTrip) {
  InputEvent select{InputKind::kSelect, 0x10001};
  select.items = {0, 2};
  InputEvent typed{InputKind::kSetText, 0x10002};
  typed.text = "Sales \xC3\xA9";
  InputEvent menu{InputKind::kMenuCommand, 0x10003};
  menu.command = 32777;
  InputEvent expand{InputKind::kExpand, 0x10004};
  expand.item = 12;
  expand.flag = true;
  InputEvent key{InputKind::kKey, 0x10005};
  key.key = key::kEscape;
  InputEvent drop{InputKind::kDrop, 0x10006};
  drop.item = 3;
  drop.target = 7;
  // Every field is compared for every event, so a field that a kind does not write must come back
  // as the same default it started with.
  for (const InputEvent& e : {select, typed, menu, expand, key, drop}) {
    SCOPED_TRACE(InputKindName(e.kind));
    // The full path a real message takes, through text and back, not just the JSON object.
    const std::optional<InputEvent> back = InputFromJson(json::parse(DumpMessage(InputToJson(e))));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->kind, e.kind);
    EXPECT_EQ(back->window, e.window);
    EXPECT_EQ(back->items, e.items);
    EXPECT_EQ(back->text, e.text);
    EXPECT_EQ(back->command, e.command);
    EXPECT_EQ(back->key, e.key);
    EXPECT_EQ(back->flag, e.flag);
    EXPECT_EQ(back->item, e.item);
    EXPECT_EQ(back->target, e.target);
  }
}

TEST(DisplayJson, MalformedInputIsRefused) {
  // Each entry fails for one reason: not an object, no kind, no handle, an unknown kind, or a
  // handle out of range or of the wrong type. The rest have items, text or expand of the wrong
  // type, a negative command, or a target given as a string or past the largest signed 64-bit
  // value.
  const char* bad[] = {
      R"([])",
      R"({"handle": 1})",
      R"({"kind": "click"})",
      R"({"kind": "teleport", "handle": 1})",
      R"({"kind": "click", "handle": -1})",
      R"({"kind": "click", "handle": 4294967296})",
      R"({"kind": "click", "handle": 1.5})",
      R"({"kind": "click", "handle": "1"})",
      R"({"kind": "select", "handle": 1, "items": [1, "2"]})",
      R"({"kind": "select", "handle": 1, "items": 3})",
      R"({"kind": "settext", "handle": 1, "text": 5})",
      R"({"kind": "expand", "handle": 1, "item": 2, "expand": "yes"})",
      R"({"kind": "menu", "handle": 1, "command": -3})",
      R"({"kind": "drop", "handle": 1, "item": 2, "target": "3"})",
      R"({"kind": "drop", "handle": 1, "item": 2, "target": 9223372036854775808})",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(InputFromJson(json::parse(text)).has_value()) << text;
  }
}

TEST(DisplayJson, WindowsCarryTheirKindsState) {
  automation::Automation ui{automation::ReportToGoogleTest()};
  // 118 is the template id the serialised dialog must report.
  Dialog dlg(SampleTemplate("State"), 118);
  ASSERT_TRUE(dlg.Create());
  dlg.ListView(kList)->InsertColumn(0, "Search For", 40);
  // The checks below expect this row to carry image 7 and no data field.
  dlg.ListView(kList)->InsertItem(0, "GPO Name", 7, 99);
  const TreeItem root = dlg.TreeView(kTree)->InsertItem(kTreeRoot, kTreeLast, "corp.example");
  dlg.TreeView(kTree)->InsertItem(root, kTreeLast, "Sales");
  dlg.CheckButton(kAutoCheck, kChecked);

  const json w = WindowToJson(*WindowSystem::Get().Find(dlg.hwnd()), true);
  EXPECT_EQ(w["kind"], "dialog");
  EXPECT_EQ(w["templateId"], 118);
  EXPECT_EQ(w["defaultId"], kIdOk);
  EXPECT_EQ(w["font"]["name"], "MS Shell Dlg");
  std::map<std::uint32_t, json> by_id;
  // Children are indexed by control id, so each check finds its control whatever the order of the
  // children.
  for (const json& c : w["children"]) by_id[c["id"].get<std::uint32_t>()] = c;
  EXPECT_EQ(by_id[kAutoCheck]["button"]["check"], 1);
  EXPECT_EQ(by_id[kIdOk]["button"]["default"], true);
  EXPECT_EQ(by_id[kReadOnly]["edit"]["readOnly"], true);
  EXPECT_EQ(by_id[kList]["columns"][0]["title"], "Search For");
  EXPECT_EQ(by_id[kList]["items"][0]["texts"][0], "GPO Name");
  EXPECT_EQ(by_id[kList]["items"][0]["image"], 7);
  EXPECT_FALSE(by_id[kList]["items"][0].contains("data"));
  EXPECT_EQ(by_id[kTree]["items"][0]["children"][0]["text"], "Sales");
  EXPECT_EQ(by_id[kIcon]["picture"]["name"], "#101");
  EXPECT_EQ(by_id[kDisabledButton]["enabled"], false);
  EXPECT_EQ(by_id[kHiddenButton]["visible"], false);
  // A combo box with nothing selected reports -1.
  EXPECT_EQ(by_id[kCombo]["selection"], -1);

  // Text that is not valid UTF-8 still makes a message.
  dlg.SetTitle("bad \xFF byte");
  // Serialised without children. The invalid byte in the title must come out replaced rather than
  // make DumpMessage fail.
  const std::string dumped = DumpMessage(WindowToJson(*WindowSystem::Get().Find(dlg.hwnd()), false));
  EXPECT_NE(dumped.find("bad \xEF\xBF\xBD byte"), std::string::npos);
}

}  // namespace
}  // namespace plat::ui
