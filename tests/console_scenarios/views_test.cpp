// Web views in the result pane: a module's HTML resource, a local file, the console's taskpad
// with command and link tasks, and views that fail.
#include <fstream>

#include "platform/base/state.h"
#include "tests/console_scenarios/console_fixture.h"
#include "tests/sample_snapin/sample_ids.h"

namespace mconsole::testing {
namespace {

using namespace plat;

// The Web Page node's view is HTML taken from the module. Following its Documentation link is
// handed to the display's opener, and the console keeps the same list of opened links as the
// display.
TEST_F(ConsoleScenario, AResAddressShowsTheModulesHtmlAndItsLinksOpenInANewTab) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Web Page")));
  ASSERT_TRUE(console_->ResultIsWeb());
  EXPECT_NE(console_->ResultHtml().find("<h1>Sample page</h1>"), std::string::npos);
  ASSERT_TRUE(console_->FollowLinkText("Documentation"));
  EXPECT_EQ(ui_.OpenedAddresses(), std::vector<std::string>{"https://example.org/sample-docs"}) << "the display was asked";
  EXPECT_EQ(console_->console().opened_links(), ui_.OpenedAddresses());
  EXPECT_TRUE(HasEvent("Notify SHOW Web Page"));
}

TEST_F(ConsoleScenario, AFilePathShowsTheFileAsText) {
  // The file is written into the state folder before the node is shown. The expected HTML shows
  // that <, & and > are escaped, so the file's text is never read as markup.
  std::ofstream(StateFolder() / sample::kTextViewFile) << "1 < 2 & <b>not bold</b>";
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Text File")));
  EXPECT_NE(console_->ResultHtml().find("1 &lt; 2 &amp; &lt;b&gt;not bold&lt;/b&gt;"), std::string::npos);
}

// The taskpad is built from the Tasks node's tasks. A command task reaches the snap-in as
// TaskNotify with its command and shows the task's help text in the status bar. A link task opens
// its address in a new tab and says so in the status bar.
TEST_F(ConsoleScenario, TheTaskpadShowsTheNodesTasksAndRunsThem) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Tasks")));
  const std::string html = console_->ResultHtml();
  EXPECT_NE(html.find("<h2>Sample Tasks</h2>"), std::string::npos);
  EXPECT_NE(html.find("Add an item"), std::string::npos);
  EXPECT_NE(html.find("src=\"data:image/bmp;base64,"), std::string::npos) << "the task's picture inlined";
  EXPECT_NE(html.find("Vendor &lt;site&gt;"), std::string::npos) << "task texts are not markup";

  ASSERT_TRUE(console_->FollowLinkText("Add an item"));
  EXPECT_TRUE(HasEvent("TaskNotify 100"));
  EXPECT_EQ(console_->Status(), "Adds an item to Folder A");
  ASSERT_TRUE(console_->FollowLinkText("Vendor"));
  EXPECT_EQ(ui_.OpenedAddresses(), std::vector<std::string>{"https://example.org/vendor"});
  EXPECT_EQ(console_->Status(), "Opened https://example.org/vendor in a new browser tab.");
  // A link task that names the console's own task link is not followed round in circles.
  ASSERT_TRUE(console_->FollowLinkText("Itself"));
  EXPECT_EQ(console_->Status(), "The task \"Itself\" links to no page.");

  // A task whose command fails raises exactly one message box, which this queued answer closes.
  ui_.AnswerMessageBox("could not carry out the task \"Failing task\"", ui::kIdOk);
  ASSERT_TRUE(console_->FollowLinkText("Failing task"));
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);

  ASSERT_TRUE(console_->Select(Under("Folder A")));
  EXPECT_EQ(console_->ResultRows().size(), 3u) << "the command task added an item";
}

// Each failing call on the Failing node raises its own message: choosing the view, expanding, and
// showing properties. That gives three queued answers and three messages, with none left unused.
TEST_F(ConsoleScenario, ANodeWhoseCallsFailGetsMessagesAndNeverACrash) {
  AddAndExpandSample();
  ui_.AnswerMessageBox("could not choose the view of \"Failing\"", ui::kIdOk);
  ASSERT_TRUE(console_->Select(Under("Failing")));
  EXPECT_FALSE(console_->ResultIsWeb()) << "the default list instead";

  ui_.AnswerMessageBox("could not expand \"Failing\"", ui::kIdOk);
  // The result is not checked; only the message and the console going on matter.
  console_->Expand(Under("Failing"));

  ui_.AnswerMessageBox("could not show the properties of \"Failing\"", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(Under("Failing"), "Properties"));
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 3u);
  EXPECT_TRUE(ui_.UnusedHandlers().empty());
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  EXPECT_EQ(console_->ResultRows().size(), 2u) << "the console goes on";
}

// With no help file present, Help shows a message naming sample-help.htm. Once the file exists,
// Help shows it in the result pane.
TEST_F(ConsoleScenario, HelpShowsTheSnapinsHelpFileOrSaysWhereItIsMissing) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->Select(Under("Folder A")));
  ui_.AnswerMessageBox("sample-help.htm", ui::kIdOk);
  ASSERT_TRUE(console_->ActionCommand("Help"));
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);

  // The help file is looked for in the folder of the path NIMBA_SAMPLE_SNAPIN names.
  const std::filesystem::path help = std::filesystem::path(NIMBA_SAMPLE_SNAPIN).parent_path() / "sample-help.htm";
  std::ofstream(help) << "<html><body>Sample help</body></html>";
  ASSERT_TRUE(console_->ActionCommand("Help"));
  // The file is removed before the HTML is inspected, so the check reads what the view had already
  // loaded.
  std::filesystem::remove(help);
  EXPECT_NE(console_->ResultHtml().find("Sample help"), std::string::npos);
  EXPECT_TRUE(HasEvent("GetLinkedTopics"));
}

}  // namespace
}  // namespace mconsole::testing
