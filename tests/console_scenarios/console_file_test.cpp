// Console files: saving the snap-ins with their persisted streams, reopening them with their
// state, asking to save when a snap-in is dirty, and files that cannot be opened.
#include <fstream>
#include <iterator>

#include "tests/console_scenarios/console_fixture.h"

namespace mconsole::testing {
namespace {

using namespace plat;

// Reads the whole file as text, or gives an empty string when the file cannot be opened.
std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST_F(ConsoleScenario, SavedConsolesReopenWithTheSnapinsState) {
  AddAndExpandSample();
  ASSERT_TRUE(console_->ContextCommand(Under("Folder A"), "Add Item"));
  const auto file = home_.path() / "lab.msc";
  ASSERT_TRUE(console_->SaveAs(file));
  // Saving calls into the sample, which records a Save event.
  EXPECT_TRUE(HasEvent("Save"));
  const std::string text = ReadText(file);
  // The saved file names the sample by its class id and carries its persisted stream.
  EXPECT_NE(text.find("\"clsid\": \"{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}\""), std::string::npos) << text;
  EXPECT_NE(text.find("\"stream\""), std::string::npos);
  // The title comes from the file name without its extension.
  EXPECT_EQ(console_->Main().Title(), "lab - Console");
  EXPECT_FALSE(console_->console().IsDirty()) << "saved: nothing to ask";
  ASSERT_TRUE(console_->Close());
  // No save question was asked, since the console was not dirty.
  EXPECT_TRUE(ui_.MessageBoxTexts().empty());

  // A new console process would start like this: mconsole lab.msc.
  ConsoleDriver reopened(ui_, file);
  EXPECT_EQ(reopened.TreePaths(), std::vector<std::string>{kRoot}) << "the label came back";
  ASSERT_TRUE(reopened.Expand(kRoot));
  ASSERT_TRUE(reopened.Select(Under("Folder A")));
  // Three rows, counting the item added before saving.
  EXPECT_EQ(reopened.ResultRows().size(), 3u) << "the added item came back";
}

TEST_F(ConsoleScenario, ADirtySnapinMakesTheConsoleAskAndCancelKeepsItOpen) {
  AddAndExpandSample();
  ui_.AnswerMessageBox("Save console settings to Console1?", ui::kIdCancel);
  // Cancel on the save question keeps the window and the console running.
  EXPECT_FALSE(console_->Main().Close() && !console_->console().running());
  EXPECT_TRUE(console_->console().running());

  const auto file = home_.path() / "asked.msc";
  // Yes leads to the Save As dialog, answered by typing the file path, after which the console
  // closes and the file exists.
  ui_.AnswerMessageBox("Save console settings to Console1?", ui::kIdYes);
  ui_.Once(plat::ui::automation::WindowMatch::Title("Save As"), [&](WindowDriver& w) {
    w.Type(100, file.string());
    w.Click(ui::kIdOk);
  });
  EXPECT_TRUE(console_->Main().Close());
  EXPECT_FALSE(console_->console().running());
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(ConsoleScenario, FilesThatAreNoConsoleFilesAreRefusedAndTheConsoleStaysAsItWas) {
  AddSample();
  const auto file = home_.path() / "lab.msc";
  ASSERT_TRUE(console_->SaveAs(file));
  const auto broken = home_.path() / "broken.msc";
  std::ofstream(broken) << "{\"format\": \"nimba-console\", \"version\": 1, \"snapins\": [{\"clsid\": \"nope\"}]}";
  ui_.AnswerMessageBox("cannot be opened: a snap-in entry has no valid class id", ui::kIdOk);
  // Open fails on the invalid class id, and the console keeps its file and tree.
  EXPECT_FALSE(console_->Open(broken));
  EXPECT_EQ(console_->console().file(), file);
  EXPECT_EQ(console_->TreePaths(), std::vector<std::string>{kRoot});
}

TEST_F(ConsoleScenario, AStreamTheSnapinCannotReadIsToldAndTheSnapinStays) {
  const auto file = home_.path() / "damaged.msc";
  std::ofstream(file) << "{\"format\": \"nimba-console\", \"version\": 1, \"snapins\": "
                         "[{\"clsid\": \"{6C3F1A20-3B7E-4D51-9E0A-5A7D2C100001}\", \"stream\": \"/////w==\"}]}";
  ui_.AnswerMessageBox("could not read its saved settings", ui::kIdOk);
  ConsoleDriver opened(ui_, file);
  // Exactly one message box, for the stream the snap-in could not read.
  EXPECT_EQ(ui_.MessageBoxTexts().size(), 1u);
  // The snap-in is still added, and its root shows the text without a label.
  EXPECT_EQ(opened.TreePaths(), std::vector<std::string>{"Sample Root"});
}

}  // namespace
}  // namespace mconsole::testing
