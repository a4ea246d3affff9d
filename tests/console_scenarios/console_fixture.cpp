/*
 * Supplies the steps shared by console scenarios: registering the sample module and starting a
 * console, adding the sample through its wizard, and reading or steering the sample's recorded
 * calls through its event interface on the first snap-in in the console.
 */
#include "tests/console_scenarios/console_fixture.h"

#include <algorithm>

#include "platform/ui/property_sheet.h"
#include "tests/sample_snapin/sample_ids.h"
#include "tests/sample_snapin/sample_pages.h"

namespace mconsole::testing {

using namespace plat;

void ConsoleScenario::SetUp() {
  // Registration comes first so the started console lists the sample.
  ASSERT_EQ(ConsoleDriver::Register(NIMBA_SAMPLE_SNAPIN), S_OK);
  console_ = std::make_unique<ConsoleDriver>(ui_);
}

void ConsoleScenario::AddSample() {
  ASSERT_TRUE(console_->AddSnapin(sample::kSnapinName, [](WindowDriver& w) {
    EXPECT_TRUE(w.Type(sample::kLabelEdit, "Lab"));
    EXPECT_TRUE(w.Click(ui::kIdFinish));
  }));
}

void ConsoleScenario::AddAndExpandSample() {
  AddSample();
  ASSERT_TRUE(console_->Expand(kRoot));
}

namespace {

com::ComPtr<sample::ISampleEvents> SampleOf(Console& console) {
  com::ComPtr<sample::ISampleEvents> events;
  // Only the first snap-in is queried; the result stays null when none is added or it lacks the
  // interface.
  if (!console.snapins().empty()) console.snapins().front()->data.As(&events);
  return events;
}

}  // namespace

std::vector<std::string> ConsoleScenario::Events() {
  auto events = SampleOf(console_->console());
  return events ? events->Events() : std::vector<std::string>{};
}

void ConsoleScenario::ClearEvents() {
  if (auto events = SampleOf(console_->console())) events->ClearEvents();
}

void ConsoleScenario::FailNext(const std::string& call, HRESULT status) {
  auto events = SampleOf(console_->console());
  ASSERT_TRUE(events) << "the sample is in the console";
  events->FailNext(call, status);
}

bool ConsoleScenario::HasEvent(const std::string& event) {
  const auto all = Events();
  return std::find(all.begin(), all.end(), event) != all.end();
}

}  // namespace mconsole::testing
