// The root's record in console files: saved as three counted strings, reopened without asking,
// and files whose record has no domain, or strings no record holds.
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "platform/base/base64.h"
#include "resources/guids.h"
#include "resources/resource.h"
#include "snapin/scenarios/scenario_fixture.h"

namespace vevuzad::testing {
namespace {

using namespace plat;

// Encodes one record string in the same layout as WriteRecordString, count then code units,
// little-endian: DC1 becomes 3,0,0,0 then D,0,C,0,1,0.
std::vector<std::uint8_t> Counted(const std::u16string& text) {
  std::vector<std::uint8_t> bytes;
  const auto count = static_cast<std::uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
  for (char16_t c : text) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

// Three counted strings back to back: flat name, controller, domain.
std::vector<std::uint8_t> Record(const std::u16string& flat, const std::u16string& controller,
                                 const std::u16string& domain) {
  std::vector<std::uint8_t> bytes = Counted(flat);
  for (const std::u16string* text : {&controller, &domain}) {
    const auto more = Counted(*text);
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  return bytes;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  // Reads the whole file as one string and parses it as JSON.
  return nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// A console file holding the snap-in with `stream` as its record.
std::filesystem::path WriteConsoleFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& stream) {
  // A minimal console file: its format tag and version, and one snap-in entry with the class id,
  // the name and the record in Base64.
  nlohmann::json json{{"format", "nimba-console"},
                      {"version", 1},
                      {"snapins", {{{"clsid", CLSID_VEVuzad.ToString()}, {"name", kSnapinName},
                                    {"stream", Base64Encode(stream)}}}}};
  std::ofstream(file) << json.dump();
  return file;
}

TEST_F(VEVuzadScenario, TheSavedRecordReopensConnectedWithoutAsking) {
  AddAndExpand();
  const auto file = home_.path() / "corp.msc";
  // SaveAs writes the console file as JSON, which is read back below.
  ASSERT_TRUE(console_->SaveAs(file));
  const nlohmann::json json = ReadJson(file);
  ASSERT_EQ(json["snapins"].size(), 1u);
  // The saved record is exactly the three counted strings of the connected domain.
  EXPECT_EQ(Base64Decode(json["snapins"][0]["stream"].get<std::string>()),
            Record(u"CORP", u"DC1", u"corp.example"));
  ASSERT_TRUE(console_->Close(ui::kIdNo));
  // Windows shown so far are skipped, so the checks below cover only the reopened console.
  const std::size_t shown = ui_.History().size();

  ConsoleDriver reopened(ui_, file);
  EXPECT_EQ(reopened.TreePaths(), std::vector<std::string>{kRoot});
  ASSERT_TRUE(reopened.Expand(kRoot));
  // Expanding shows the domain straight from the saved record.
  EXPECT_EQ(reopened.TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
  for (std::size_t i = shown; i < ui_.History().size(); ++i) {
    EXPECT_NE(ui_.History()[i].kind, ui::WindowKind::kMessageBox) << "nothing is told: " << ui_.History()[i].text;
    EXPECT_NE(ui_.History()[i].kind, ui::WindowKind::kPropertySheet) << "nothing is asked";
  }
}

TEST_F(VEVuzadScenario, ARecordWithoutADomainAsksForItOnOpening) {
  // Four zero bytes are only an empty flat name; the record has no controller or domain.
  const auto file = WriteConsoleFile(home_.path() / "empty.msc", {0, 0, 0, 0});
  // The wizard that asks for the domain is answered with Finish once it appears.
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdFinish)); });
  ConsoleDriver chosen(ui_, file);
  ASSERT_TRUE(chosen.Expand(kRoot));
  EXPECT_EQ(chosen.TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
}

TEST_F(VEVuzadScenario, CancellingTheDomainOnOpeningLeavesTheRootWithoutChildren) {
  const auto file = WriteConsoleFile(home_.path() / "empty.msc", {0, 0, 0, 0});
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) { EXPECT_TRUE(w.Click(ui::kIdCancel)); });
  // After the cancel, the message about unreadable settings is expected and dismissed.
  ui_.AnswerMessageBox("could not read its saved settings", ui::kIdOk);
  ConsoleDriver cancelled(ui_, file);
  // Without a domain the root keeps the snap-in's name and gains no children.
  ASSERT_EQ(cancelled.TreePaths(), std::vector<std::string>{kSnapinName}) << "no domain: the snap-in's name";
  cancelled.Expand(kSnapinName);
  EXPECT_EQ(cancelled.TreePaths(), std::vector<std::string>{kSnapinName});
}

TEST_F(VEVuzadScenario, RecordStringsUpTo255UnitsLoadAndLongerOnesAreRefused) {
  // 255 units, the most a record string holds, still load.
  const std::u16string flat(255, u'F');
  const auto fits = WriteConsoleFile(home_.path() / "fits.msc", Record(flat, u"DC1", u"corp.example"));
  {
    ConsoleDriver opened(ui_, fits);
    ASSERT_TRUE(opened.Expand(kRoot));
    EXPECT_EQ(opened.TreePaths(), (std::vector<std::string>{kRoot, kDomain}));
  }
  // A 256-unit domain is over the limit, so the whole record is refused.
  const auto too_long =
      WriteConsoleFile(home_.path() / "long.msc", Record(u"CORP", u"DC1", std::u16string(256, u'd')));
  ui_.AnswerMessageBox("could not read its saved settings", ui::kIdOk);
  ConsoleDriver refused(ui_, too_long);
  ASSERT_EQ(refused.TreePaths(), std::vector<std::string>{kSnapinName});
  refused.Expand(kSnapinName);
  EXPECT_EQ(refused.TreePaths(), std::vector<std::string>{kSnapinName}) << "nothing half-read is used";
}

TEST_F(VEVuzadScenario, TheAnyControllerChoiceIsNotKeptInTheFile) {
  AddAndExpand();
  // The first wizard checks the any-controller box and finishes.
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) {
    EXPECT_TRUE(w.Check(IDC_ANY_DOMAIN_CONTROLLER, true));
    EXPECT_TRUE(w.Click(ui::kIdFinish));
  });
  ASSERT_TRUE(console_->ContextCommand(kRoot, "Connect to Domain..."));
  // The second wizard, opened in the same session, is cancelled after checking that the box stayed
  // checked.
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) {
    EXPECT_EQ(w.Control(IDC_ANY_DOMAIN_CONTROLLER).Checked(), 1) << "kept while the console runs";
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  // Cancelling the wizard is followed by a message box, whose answer is set up before the command
  // that shows it.
  ui_.AnswerMessageBox("Connect to Domain", ui::kIdOk);
  ASSERT_TRUE(console_->ContextCommand(kRoot, "Connect to Domain..."));
  const auto file = home_.path() / "any.msc";
  ASSERT_TRUE(console_->SaveAs(file));
  ASSERT_TRUE(console_->Close(ui::kIdNo));

  ConsoleDriver reopened(ui_, file);
  // The reopened console's wizard starts with the box cleared.
  ui_.Once(WindowMatch::Title("Choose Domain"), [](WindowDriver& w) {
    EXPECT_EQ(w.Control(IDC_ANY_DOMAIN_CONTROLLER).Checked(), 0) << "unchecked again";
    EXPECT_TRUE(w.Click(ui::kIdCancel));
  });
  ui_.AnswerMessageBox("Connect to Domain", ui::kIdOk);
  ASSERT_TRUE(reopened.ContextCommand(kRoot, "Connect to Domain..."));
}

}  // namespace
}  // namespace vevuzad::testing
