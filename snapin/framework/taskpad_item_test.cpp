/*
 * Tests turn task rows into console task records through EnumerateTaskRows and read them back with
 * the enumerator's Next. They also check the taskpad page address built from a node pointer, and
 * that the CTaskpadItem base offers no tasks. After Next the caller owns the strings in each
 * record and releases them with FreeTaskStrings.
 */
#include "snapin/framework/taskpad_item.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"
#include "platform/com/com_ptr.h"
#include "platform/com/task_memory.h"
#include "platform/mmc/task_enumerator.h"
#include "platform/resources/module.h"
#include "snapin/framework/module_resources.h"

namespace {

using namespace plat;
using namespace plat::mmc;

// Maps a null string to a marker, so a missing field shows up as a readable mismatch instead of
// being converted.
std::string Text(const char16_t* text) { return text ? Utf16ToUtf8(text) : "<null>"; }

TEST(TaskRows, BecomeConsoleTaskRecordsInOrder) {
  const TaskRow rows[] = {
      {TaskRow::kImage, "IMG\\NEWS.GIF", "IMG\\OTHER.GIF", nullptr, "News", "Read the news", TaskRow::kLink, 0,
       "https://example.org/news"},
      {TaskRow::kSymbol, "Webdings", "fonts/webdings.eot", "i", "Search", "Search it", TaskRow::kCommand, 100,
       nullptr},
      {TaskRow::kImage, "IMG\\SEARCH.GIF", "", nullptr, "Run", "Runs a script", TaskRow::kScript, 0, "go()"},
  };
  com::ComPtr<IEnumTASK> tasks;
  ASSERT_EQ(EnumerateTaskRows(rows, tasks.Put()), S_OK);
  MmcTask got[4];
  std::uint32_t fetched = 0;
  // Asking for four records when only three rows exist returns S_FALSE along with the three that
  // were there.
  EXPECT_EQ(tasks->Next(4, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  // Image names are prefixed with the snap-in module's own path, not the console program's path as
  // in the page address below.
  const std::string prefix = "res://" + SnapInModulePath() + "/";

  EXPECT_EQ(got[0].sDisplayObject.eDisplayType, MMC_TASK_DISPLAY_TYPE_BITMAP);
  EXPECT_EQ(Text(got[0].sDisplayObject.szMouseOverBitmap), prefix + "IMG\\NEWS.GIF");
  EXPECT_EQ(Text(got[0].sDisplayObject.szMouseOffBitmap), prefix + "IMG\\NEWS.GIF") << "both from the first image";
  EXPECT_EQ(Text(got[0].szText), "News");
  EXPECT_EQ(Text(got[0].szHelpString), "Read the news");
  EXPECT_EQ(got[0].eActionType, MMC_ACTION_LINK);
  EXPECT_EQ(Text(got[0].szActionURL), "https://example.org/news");

  EXPECT_EQ(got[1].sDisplayObject.eDisplayType, MMC_TASK_DISPLAY_TYPE_BITMAP) << "always written as bitmap";
  EXPECT_EQ(Text(got[1].sDisplayObject.szFontFamilyName), "Webdings");
  EXPECT_EQ(Text(got[1].sDisplayObject.szURLtoEOT), "fonts/webdings.eot");
  EXPECT_EQ(Text(got[1].sDisplayObject.szSymbolString), "i");
  EXPECT_EQ(got[1].eActionType, MMC_ACTION_ID);
  EXPECT_EQ(got[1].nCommandID, 100);

  EXPECT_EQ(got[2].eActionType, MMC_ACTION_SCRIPT);
  EXPECT_EQ(Text(got[2].szScript), "go()");
  // Only the fetched records hold strings to free; the fourth slot was never filled.
  for (std::uint32_t i = 0; i < fetched; ++i) FreeTaskStrings(got[i]);
  EXPECT_EQ(EnumerateTaskRows(rows, nullptr), E_POINTER);
}

TEST(TaskpadViewAddress, IsTheConsolesTaskpadPageWithTheNodeAsGroup) {
  char16_t* view = nullptr;
  // The node pointer 0xABC0 becomes the group abc0: lower-case hexadecimal with no prefix or
  // padding.
  ASSERT_EQ(TaskpadViewAddress(reinterpret_cast<const void*>(0xABC0), &view), S_OK);
  EXPECT_EQ(Text(view), "res://" + res::ModuleFileName(res::MainModule()) + "/default.htm#abc0");
  com::TaskMemFree(view);
}

TEST(CTaskpadItem, TheBaseHasNoTasks) {
  CTaskpadItem item;
  com::ComPtr<IEnumTASK> tasks;
  EXPECT_EQ(item.EnumTasks(u"x", tasks.Put()), E_NOTIMPL);
  EXPECT_EQ(item.TaskNotify(nullptr, nullptr, nullptr), E_NOTIMPL);
}

}  // namespace
