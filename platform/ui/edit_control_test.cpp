/*
 * Drives the sample dialog's edit fields through the automation's Type. It checks the typing
 * limit, single-line cutting, read-only refusal, password masking and change notification.
 */
#include "platform/ui/edit_control.h"

#include "platform/ui/ui_test_fixture.h"

namespace plat::ui {
namespace {

using namespace plat::ui::test;
using EditTest = SampleDialogTest;

TEST_F(EditTest, TypingIsCutToTheLimitWithoutSplittingACharacter) {
  dlg.Edit(kName)->SetLimit(4);
  struct Case {
    std::string typed;
    std::string kept;
  };
  // Every case runs with a limit of 4 units, and each typing replaces the field's whole text.
  const Case cases[] = {
      {"abcdef", "abcd"},
      {"ab\xC3\xA9\xC3\xA9z", "ab\xC3\xA9\xC3\xA9"},                    // é counts one unit
      {"abc\xF0\x9F\x98\x80", "abc"},                                  // a pair does not fit
      {"ab\xFF", "ab\xEF\xBF\xBD"},                                     // invalid byte replaced
      {"first\r\nsecond", "firs"},                                     // single line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Control(kName).Type(c.typed));
    EXPECT_EQ(dlg.ItemText(kName), c.kept);
  }
  // The program is not limited, as on the classic control.
  dlg.SetItemText(kName, "longer than four");
  EXPECT_EQ(dlg.ItemText(kName), "longer than four");
}

TEST_F(EditTest, SingleLineFieldKeepsTheFirstLineOfPastedText) {
  ASSERT_TRUE(Control(kName).Type("one\ntwo"));
  EXPECT_EQ(dlg.ItemText(kName), "one");
}

TEST_F(EditTest, ReadOnlyRefusesTypingButNotTheProgram) {
  // Type returns false when the field refuses the input.
  EXPECT_FALSE(Control(kReadOnly).Type("changed"));
  EXPECT_EQ(dlg.ItemText(kReadOnly), "fixed");
  EXPECT_TRUE(dlg.SetItemText(kReadOnly, "by program"));
  EXPECT_EQ(dlg.ItemText(kReadOnly), "by program");
  dlg.Edit(kReadOnly)->SetReadOnly(false);
  EXPECT_TRUE(Control(kReadOnly).Type("now"));
}

TEST_F(EditTest, PasswordIsKeptForTheProgramAndMaskedForTheDisplay) {
  ASSERT_TRUE(Control(kPassword).Type("s3cr\xC3\xA9t"));
  EXPECT_EQ(dlg.ItemText(kPassword), "s3cr\xC3\xA9t");
  // The display side sees one mask character per UTF-16 unit, six here, while the program reads
  // the real text.
  EXPECT_EQ(Control(kPassword).Text(), "******");
}

TEST_F(EditTest, EveryChangeOfTextTellsTheParentOnce) {
  ASSERT_TRUE(Control(kName).Type("a"));
  ASSERT_TRUE(Control(kName).Type("a"));  // the same text again: no change
  dlg.SetItemText(kName, "b");
  // The first typing and the program's set each change the text, and the repeated typing does not,
  // so the edit-change entry is logged twice.
  EXPECT_EQ(std::count(dlg.log.begin(), dlg.log.end(), "command 101 768"), 2);
}

}  // namespace
}  // namespace plat::ui
