/*
 * Checks three console pieces against fixed inputs. It checks how ParseViewAddress sorts an
 * address into taskpad, module resource, file or unsupported. It checks that TaskpadHtml turns
 * task and title text into entities, and that TaskIndexOf rejects task links that are empty,
 * negative or have trailing characters. It also checks that MenuCollector takes items only at the
 * insertion points it was granted, and that SnapinMenuItems numbers them from a base id.
 */
#include "console/view_address.h"

#include <gtest/gtest.h>

#include "console/menu_collector.h"
#include "console/taskpad_page.h"
#include "platform/mmc/mmc_types.h"

namespace mconsole {
namespace {

using namespace plat::mmc;

TEST(ViewAddress, TellsTaskpadsModuleResourcesAndFilesApart) {
  const std::string program = "/opt/nimba/bin/mconsole";
  const struct {
    std::string address;
    ViewKind kind;
    std::string module, name, group, path;
  } cases[] = {
      {"res:///opt/nimba/bin/mconsole/default.htm#7f00ab", ViewKind::kTaskpad, program, "", "7f00ab", ""},
      {"res:///opt/nimba/bin/mconsole/DEFAULT.HTM#", ViewKind::kTaskpad, program, "", "", ""},
      {"res:///opt/lib/VEVuzad.so/report.htm", ViewKind::kModuleResource, "/opt/lib/VEVuzad.so", "report.htm", "", ""},
      {"res:///opt/nimba/bin/mconsole/other.htm", ViewKind::kModuleResource, program, "other.htm", "", ""},
      {"/tmp/nimba/report.htm", ViewKind::kFile, "", "", "", "/tmp/nimba/report.htm"},
      {"file:///tmp/r.htm", ViewKind::kFile, "", "", "", "/tmp/r.htm"},
      {"https://example.org/", ViewKind::kUnsupported, "", "", "", ""},
      {"res://nomodule", ViewKind::kUnsupported, "", "", "", ""},
      {"relative/report.htm", ViewKind::kUnsupported, "", "", "", ""},
  };
  for (const auto& c : cases) {
    // The program path is passed in so the parser can tell the program's own taskpad page from
    // other resources in the same module.
    const ViewAddress v = ParseViewAddress(c.address, program);
    // Streaming the address into each expectation names the failing row, since all rows share one
    // loop.
    EXPECT_EQ(v.kind, c.kind) << c.address;
    EXPECT_EQ(v.module, c.module) << c.address;
    EXPECT_EQ(v.name, c.name) << c.address;
    EXPECT_EQ(v.group, c.group) << c.address;
    EXPECT_EQ(v.path, c.path) << c.address;
  }
}

TEST(TaskpadPage, NothingATaskSaysRunsAsMarkup) {
  TaskpadTask task;
  task.text = "<script>alert(1)</script>";
  task.help = "\" onmouseover=\"x";
  // The title carries an ampersand and a tag, so the page title is escaped as well as each task's
  // text and help.
  const std::string html = TaskpadHtml("T & <b>", {task});
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  // The help text lands in a title attribute with its quotes turned into &quot;, so it cannot
  // close the attribute early.
  EXPECT_NE(html.find("title=\"&quot; onmouseover=&quot;x\""), std::string::npos);
  EXPECT_EQ(TaskIndexOf("mconsole-task:0"), 0);
  for (const char* bad : {"mconsole-task:", "mconsole-task:-1", "mconsole-task:1x", "https://x/"})
    EXPECT_EQ(TaskIndexOf(bad), -1) << bad;
}

TEST(MenuCollector, RefusesItemsForPlacesTheConsoleDidNotOffer) {
  // Only the TOP and TASK insertion flags are granted, so items for any other place are expected
  // to be refused.
  auto collector = plat::com::MakeComObject<MenuCollector>(CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_TASK);
  ContextMenuItem item;
  item.strName = u"Top";
  item.lCommandID = 1;
  item.lInsertionPointID = CCM_INSERTIONPOINTID_PRIMARY_TOP;
  EXPECT_EQ(collector->AddItem(&item), S_OK);
  item.lInsertionPointID = CCM_INSERTIONPOINTID_PRIMARY_NEW;
  EXPECT_EQ(collector->AddItem(&item), E_INVALIDARG) << "New was not granted";
  // An id matching no known insertion point is refused just like an id that was not granted.
  item.lInsertionPointID = 0x12345;
  EXPECT_EQ(collector->AddItem(&item), E_INVALIDARG) << "no such place";
  item.lInsertionPointID = CCM_INSERTIONPOINTID_PRIMARY_TASK;
  item.strName = nullptr;
  EXPECT_EQ(collector->AddItem(&item), E_INVALIDARG) << "an item needs a text";
  item.strName = u"Task";
  item.fFlags = MF_GRAYED;
  EXPECT_EQ(collector->AddItem(&item), S_OK);
  EXPECT_EQ(collector->AddItem(nullptr), E_POINTER);
  // SnapinMenuItems numbers items from 500 in the order they were added. The Top item stays at the
  // top level with 500, and the Task item lands inside a popup with 501 and keeps its grayed flag.
  const auto items = SnapinMenuItems(collector->Take(), 500);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].text, "Top");
  EXPECT_EQ(items[0].id, 500u);
  ASSERT_TRUE(items[1].popup);
  EXPECT_EQ(items[1].children.at(0).text, "Task");
  EXPECT_TRUE(items[1].children.at(0).grayed);
  EXPECT_EQ(items[1].children.at(0).id, 501u);
}

}  // namespace
}  // namespace mconsole
