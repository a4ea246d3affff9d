#include "tests/console_scenarios/console_fixture.h"

#include <algorithm>

#include "platform/ui/property_sheet.h"
#include "tests/sample_snapin/sample_ids.h"
#include "tests/sample_snapin/sample_pages.h"

namespace mconsole::testing {

using namespace plat;

void ConsoleScenario::SetUp() {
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

std::vector<std::string> ConsoleScenario::Events() {
  if (console_->console().snapins().empty()) return {};
  com::ComPtr<sample::ISampleEvents> events;
  console_->console().snapins().front()->data.As(&events);
  return events ? events->Events() : std::vector<std::string>{};
}

void ConsoleScenario::ClearEvents() {
  com::ComPtr<sample::ISampleEvents> events;
  if (!console_->console().snapins().empty()) console_->console().snapins().front()->data.As(&events);
  if (events) events->ClearEvents();
}

bool ConsoleScenario::HasEvent(const std::string& event) {
  const auto all = Events();
  return std::find(all.begin(), all.end(), event) != all.end();
}

}  // namespace mconsole::testing
