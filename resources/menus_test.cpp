// The context menus read back from the compiled resources: every menu has the popups "TOP",
// "NEW", "TASK" and "VIEW" in that order, with exactly the items, command ids and states the
// nodes insert. Numbers are written out: they are fixed, whatever the header calls them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/loader.h"

namespace {

using plat::res::Menu;
using plat::res::MenuItem;

// One expected menu entry; Expected turns a text of "-" into a separator with no text.
struct Item {
  const char* text;  // "-" for a separator
  std::uint32_t id;
  bool grayed;
};

// Only the three report items, kPrint, kSaveHtml and kSaveAccess, are expected grayed; every other
// item is enabled.
const Item kSeparator{"-", 0, false};
const Item kSearch{"&Search Group Policy", 32777, false};
const Item kLink{"&Link Group Policy", 32772, false};
const Item kNewGpo{"&Group Policy", 32768, false};
const Item kBackup{"&Backup Group Policy", 32774, false};
const Item kRestore{"&Restore Group Policy", 32775, false};
const Item kAdjust{"Adjust Filters", 32770, false};
const Item kLaunch{"Launch GP Snap-in", 32771, false};
const Item kPrint{"Print Report", 32773, true};
const Item kSaveHtml{"Save Report in HTML file", 32788, true};
const Item kSaveAccess{"Save Report in MS Access", 32789, true};
const Item kDelegate{"&Delegate ADM files", 32776, false};
const Item kConnect{"Connect to Domain...", 32783, false};
const Item kImport{"Import...", 32781, false};
const Item kMerge{"Merge", 32780, false};
const Item kDelete{"Delete...", 32782, false};

// One resource menu: its id and the items of its four popups, which Expected always emits in the
// order TOP, NEW, TASK, VIEW.
struct MenuCase {
  int id;
  std::vector<Item> top, add_new, task, view;
};

// Builds the whole menu the loader should give back, so one equality check catches extra, missing,
// reordered or renamed items and popups alike.
Menu Expected(const MenuCase& c) {
  Menu menu;
  const std::pair<const char*, const std::vector<Item>*> popups[] = {
      {"TOP", &c.top}, {"NEW", &c.add_new}, {"TASK", &c.task}, {"VIEW", &c.view}};
  for (const auto& [name, items] : popups) {
    MenuItem popup;
    popup.text = name;
    popup.popup = true;
    for (const Item& i : *items) {
      MenuItem item;
      // A separator keeps an empty text, so it compares equal only to a loaded separator, whatever
      // its id field holds.
      item.separator = std::string(i.text) == "-";
      if (!item.separator) item.text = i.text;
      item.id = i.id;
      item.grayed = i.grayed;
      popup.children.push_back(item);
    }
    menu.items.push_back(popup);
  }
  return menu;
}

TEST(VevuzadMenus, EachMenuHoldsExactlyItsPopupsItemsIdsAndStates) {
  const MenuCase cases[] = {
      {103, {kSeparator}, {kSeparator}, {kSeparator}, {kSeparator}},  // filter entries
      {104,  // domain
       {kSeparator, kSearch, kLink},
       {kSeparator, kNewGpo},
       {kSearch, kLink, kBackup, kRestore},
       {kSeparator}},
      {105,  // Filters
       {kSeparator, kAdjust}, {kSeparator}, {kSeparator, kAdjust}, {kSeparator}},
      {106,  // Settings
       {kSeparator, kLaunch, kPrint, kDelegate},
       {kSeparator},
       {kSeparator, kLaunch, kPrint, kSaveHtml, kSaveAccess, kDelegate},
       {kSeparator}},
      {107,  // root
       {kSeparator, kConnect}, {kSeparator}, {kConnect}, {kSeparator}},
      {108,  // OU
       {kSeparator, kLink}, {kSeparator, kNewGpo}, {kLink}, {kSeparator}},
      {109,  // GPO link
       {kSeparator, kImport, kMerge, kDelete},
       {kSeparator},
       {kImport, kMerge, kDelete},
       {kSeparator}},
  };
  const plat::res::Module module = plat::res::MainModule();
  // A failed load stops the whole test at that menu, since comparing an empty menu would only
  // repeat the failure; SCOPED_TRACE names the menu in each message.
  for (const MenuCase& c : cases) {
    SCOPED_TRACE("menu " + std::to_string(c.id));
    Menu menu;
    ASSERT_EQ(plat::res::LoadMenu(module, c.id, &menu), S_OK);
    EXPECT_EQ(menu, Expected(c));
  }
}

}  // namespace
