// The string table: the texts the About object and the backup dialog show, and a status-bar
// text for every command the context menus offer.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/resources/loader.h"

namespace {

using plat::res::FindString;

// The About object and the menu insertion read strings into 256-character buffers.
constexpr std::size_t kLongestString = 255;

// Each test gets the main module's handle, through which FindString and LoadMenu read resources.
class VevuzadStrings : public ::testing::Test {
 protected:
  plat::res::Module module_ = plat::res::MainModule();
};

TEST_F(VevuzadStrings, FixedTextsStandAsShown) {
  // Ids 106 to 113 are IDS_PROVIDER through IDS_CREATE_TIME in resource.h.
  const std::pair<int, const char*> cases[] = {
      {106, "Veltrane Corporation"},
      {107, "v1.0"},
      {108, "Backup Group Policy Object(s)"},
      {109, "Restore Group Policy Object(s)"},
      {110, "GPO Backup Options"},
      {111, "GPO Restore Options"},
      {112, "Backup Time:"},
      {113, "Create Time:"},
  };
  for (const auto& [id, text] : cases) {
    EXPECT_EQ(FindString(module_, id), std::optional<std::string>(text)) << "string " << id;
  }
}

TEST_F(VevuzadStrings, DescriptionIsOneSentenceNamingTheProductAndItsMaker) {
  std::optional<std::string> description = FindString(module_, 105);
  ASSERT_TRUE(description);
  EXPECT_NE(description->find("NIMBA 2000 Administrator"), std::string::npos);
  EXPECT_NE(description->find("Veltrane Corporation"), std::string::npos);
  // The first '.' must be the last character, so there is exactly one period, at the end. For
  // example, "A b." has find('.') 3, which equals size() - 1.
  EXPECT_EQ(description->find('.'), description->size() - 1) << *description;
  EXPECT_LE(description->size(), kLongestString);
}

TEST_F(VevuzadStrings, EveryMenuCommandHasItsStatusBarText) {
  int commands = 0;
  // Menus 103 to 109 are IDR_MENU_USER through IDR_MENU_GPO_LINK.
  for (int menu_id = 103; menu_id <= 109; ++menu_id) {
    plat::res::Menu menu;
    ASSERT_EQ(plat::res::LoadMenu(module_, menu_id, &menu), S_OK) << "menu " << menu_id;
    for (const plat::res::MenuItem& popup : menu.items) {
      // Only the popups' direct children are visited. Separators carry no command and are skipped.
      for (const plat::res::MenuItem& item : popup.children) {
        if (item.separator) continue;
        ++commands;
        std::optional<std::string> status = FindString(module_, item.id);
        ASSERT_TRUE(status) << item.text << " (" << item.id << ") has no status-bar text";
        EXPECT_FALSE(status->empty()) << item.text;
        EXPECT_LE(status->size(), kLongestString) << item.text;
      }
    }
  }
  // Keeps the test from passing when no menu holds a single command.
  EXPECT_GT(commands, 0);
}

}  // namespace
