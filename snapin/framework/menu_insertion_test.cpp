/*
 * Runs AddMenuItemsFromResource on the module's real menu resources with a recording callback. It
 * checks each item's text, status text, id, insertion point and flags against the resources, for
 * chosen sets of allowed insertion points.
 */
#include "snapin/framework/menu_insertion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/text.h"
#include "platform/com/com_object.h"
#include "resources/resource.h"

namespace {

using namespace plat;
using namespace plat::mmc;

struct Added {
  std::string text;
  std::string status;
  std::int32_t id;
  std::int32_t where;
  std::int32_t flags;
  std::int32_t special;
  bool operator==(const Added&) const = default;
};

// Copies each item's strings during AddItem, while the pointers are still valid.
class MenuRecorder : public com::ComObject<IContextMenuCallback> {
 public:
  HRESULT AddItem(const ContextMenuItem* item) override {
    items.push_back({Utf16ToUtf8(item->strName), Utf16ToUtf8(item->strStatusBarText), item->lCommandID,
                     item->lInsertionPointID, item->fFlags, item->fSpecialFlags});
    return S_OK;
  }
  std::vector<Added> items;
};

constexpr std::int32_t kAll = CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_NEW | CCM_INSERTIONALLOWED_TASK |
                              CCM_INSERTIONALLOWED_VIEW;
constexpr std::int32_t kTop = CCM_INSERTIONPOINTID_PRIMARY_TOP;
constexpr std::int32_t kNew = CCM_INSERTIONPOINTID_PRIMARY_NEW;
constexpr std::int32_t kTask = CCM_INSERTIONPOINTID_PRIMARY_TASK;

// Inserts a menu into a fresh recorder and returns what it received, checking the S_OK result on
// the way.
std::vector<Added> Insert(std::uint32_t menu, std::int32_t allowed) {
  auto recorder = com::MakeComObject<MenuRecorder>();
  EXPECT_EQ(AddMenuItemsFromResource(menu, recorder.Get(), allowed), S_OK);
  return recorder->items;
}

TEST(MenuInsertion, ItemsGoToTheirPopupsInsertionPointWithTheStoredStateAndStatusText) {
  const std::string print = "Prints the settings report";
  // The settings menu's items appear twice, under TOP and then under TASK. Grayed items keep
  // MF_GRAYED, and the others show flags 0 because MF_ENABLED is zero.
  EXPECT_EQ(Insert(IDR_MENU_SETTINGS, kAll),
            (std::vector<Added>{
                {"Launch GP Snap-in", "Opens this Group Policy Object in the Group Policy editor", 32771, kTop, 0, 0},
                {"Print Report", print, 32773, kTop, MF_GRAYED, 0},
                {"&Delegate ADM files", "Delegates the editing of this Group Policy Object's ADM files", 32776,
                 kTop, 0, 0},
                {"Launch GP Snap-in", "Opens this Group Policy Object in the Group Policy editor", 32771, kTask, 0,
                 0},
                {"Print Report", print, 32773, kTask, MF_GRAYED, 0},
                {"Save Report in HTML file", "Saves the settings report as an HTML file", 32788, kTask, MF_GRAYED, 0},
                {"Save Report in MS Access", "Saves the settings report as a database file", 32789, kTask, MF_GRAYED,
                 0},
                {"&Delegate ADM files", "Delegates the editing of this Group Policy Object's ADM files", 32776,
                 kTask, 0, 0},
            }));
}

// Each case lists the expected (id, insertion point) pairs. A disallowed popup, a menu without
// usable items and a missing menu all add nothing.
TEST(MenuInsertion, PopupsTheConsoleDidNotAllowAndSeparatorsAddNothing) {
  struct Case {
    std::uint32_t menu;
    std::int32_t allowed;
    std::vector<std::pair<std::int32_t, std::int32_t>> id_and_place;
  } cases[] = {
      {IDR_MENU_DOMAIN, CCM_INSERTIONALLOWED_NEW, {{32768, kNew}}},
      {IDR_MENU_DOMAIN, CCM_INSERTIONALLOWED_TASK, {{32777, kTask}, {32772, kTask}, {32774, kTask}, {32775, kTask}}},
      {IDR_MENU_ROOT, CCM_INSERTIONALLOWED_TOP | CCM_INSERTIONALLOWED_VIEW, {{32783, kTop}}},
      {IDR_MENU_ROOT, 0, {}},
      {IDR_MENU_USER, kAll, {}},
      {IDR_MENU_FILTERS, CCM_INSERTIONALLOWED_NEW | CCM_INSERTIONALLOWED_VIEW, {}},
      {IDR_MENU_FILTERS, kAll, {{32770, kTop}, {32770, kTask}}},
      {IDR_MENU_OU, kAll, {{32772, kTop}, {32768, kNew}, {32772, kTask}}},
      {IDR_MENU_GPO_LINK, kAll, {{32781, kTop}, {32780, kTop}, {32782, kTop}, {32781, kTask}, {32780, kTask},
                                 {32782, kTask}}},
      {9999, kAll, {}},  // no such menu
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const Added& a : Insert(c.menu, c.allowed)) got.emplace_back(a.id, a.where);
    EXPECT_EQ(got, c.id_and_place) << "menu " << c.menu << " allowed " << c.allowed;
  }
  // A null callback is rejected before the menu is loaded.
  EXPECT_EQ(AddMenuItemsFromResource(IDR_MENU_ROOT, nullptr, kAll), E_POINTER);
}

}  // namespace
