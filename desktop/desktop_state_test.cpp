/*
 * Exercises DesktopState's browser streams with short waits. Next calls NextEvents with a 50 ms
 * timeout, checks the Wait it expects, and parses each returned text back into JSON. Create builds
 * a create message for one dialog window with a given handle and title.
 */
#include "desktop/desktop_state.h"

#include <gtest/gtest.h>

#include <thread>

namespace webdesk {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::vector<json> Next(DesktopState& state, DesktopState::Stream& stream,
                       DesktopState::Wait expected = DesktopState::Wait::kEvents) {
  std::vector<std::string> out;
  EXPECT_EQ(state.NextEvents(stream, out, 50ms), expected);
  std::vector<json> parsed;
  for (const std::string& s : out) parsed.push_back(json::parse(s));
  return parsed;
}

std::string Create(int handle, const char* title) {
  return json{{"type", "create"},
              {"window", {{"handle", handle}, {"kind", "dialog"}, {"text", title}}}}
      .dump();
}

TEST(DesktopState, AStreamStartsWithTheWholePictureThenFollowsChanges) {
  DesktopState state;
  const ClientId c = state.AddClient();
  ASSERT_TRUE(state.ClientMessage(c, Create(10, "Search GPO")));
  auto stream = state.OpenStream();
  auto first = Next(state, stream);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["type"], "snapshot");
  EXPECT_EQ(first[0]["clients"][0]["windows"][0]["text"], "Search GPO");

  // Nothing has changed since the snapshot, so this wait ends in kTimeout.
  Next(state, stream, DesktopState::Wait::kTimeout);
  ASSERT_TRUE(state.ClientMessage(c, R"({"type":"busy","busy":true})"));
  // The broken frame is refused and publishes nothing, which is why exactly two changes, busy and
  // gone, follow.
  EXPECT_FALSE(state.ClientMessage(c, "{broken")) << "skipped, not fatal";
  state.RemoveClient(c);
  auto changes = Next(state, stream);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["type"], "busy");
  EXPECT_EQ(changes[1]["type"], "gone");
}

TEST(DesktopState, AReloadedPageSeesTheCurrentWindowsAndTheOldStreamEnds) {
  DesktopState state;
  const ClientId c = state.AddClient();
  auto old_stream = state.OpenStream();
  // Consumes the snapshot of the empty store, so the old stream has started before the windows are
  // created.
  Next(state, old_stream);
  ASSERT_TRUE(state.ClientMessage(c, Create(10, "Backup")));
  ASSERT_TRUE(state.ClientMessage(c, Create(11, "GPO Backup")));
  ASSERT_TRUE(state.ClientMessage(c, R"({"type":"destroy","handle":11})"));

  auto reload = state.OpenStream();
  // The second OpenStream moved stream_ on, so the old stream is told it was replaced instead of
  // receiving events.
  Next(state, old_stream, DesktopState::Wait::kReplaced);
  // The new stream gets one snapshot holding only the surviving window, rather than a replay of
  // the create, create and destroy.
  auto first = Next(state, reload);
  ASSERT_EQ(first.size(), 1u);
  const json& windows = first[0]["clients"][0]["windows"];
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]["text"], "Backup");
}

TEST(DesktopState, AStreamTooFarBehindGetsASnapshot) {
  // With a log of 4 and 10 events, seq_ is 10 and the oldest kept event is 7. The stream has seen
  // 0 and needs event 1, so it gets one snapshot with all 10 windows.
  DesktopState state(/*log_limit=*/4);
  const ClientId c = state.AddClient();
  auto stream = state.OpenStream();
  Next(state, stream);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(state.ClientMessage(c, Create(100 + i, "w")));
  auto caught_up = Next(state, stream);
  ASSERT_EQ(caught_up.size(), 1u);
  EXPECT_EQ(caught_up[0]["type"], "snapshot");
  EXPECT_EQ(caught_up[0]["clients"][0]["windows"].size(), 10u);
}

TEST(DesktopState, ClosingWakesWaitingStreams) {
  DesktopState state;
  auto stream = state.OpenStream();
  Next(state, stream);
  // Close runs on another thread 20 ms in, while the main thread waits up to 10 s. Its notify must
  // wake the waiter with kEnded well before that timeout.
  std::thread closer([&] {
    std::this_thread::sleep_for(20ms);
    state.Close();
  });
  std::vector<std::string> out;
  EXPECT_EQ(state.NextEvents(stream, out, 10s), DesktopState::Wait::kEnded);
  closer.join();
}

}  // namespace
}  // namespace webdesk
