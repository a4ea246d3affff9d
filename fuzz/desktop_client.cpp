// What a client process sends the web desktop over its socket. The input is the client's
// messages separated by NUL bytes (never part of JSON text); each goes out as a frame, and the
// byte stream reaches the desktop's frame decoder in small pieces, as a socket delivers it.
// Whatever the messages, every browser event and snapshot the desktop makes is a JSON object
// with a type, every web view it holds renders, and a client that leaves takes all its
// windows with it.
#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "desktop/desktop_state.h"
#include "desktop/frame_decoder.h"
#include "desktop/web_view_page.h"
#include "fuzz/fuzz_check.h"

namespace {

using webdesk::DesktopState;
using nlohmann::json;

void CheckEvents(DesktopState& state, DesktopState::Stream& stream) {
  std::vector<std::string> events;
  if (state.NextEvents(stream, events, std::chrono::milliseconds(0)) != DesktopState::Wait::kEvents)
    return;
  for (const std::string& text : events) {
    const json event = json::parse(text, nullptr, /*allow_exceptions=*/false);
    FUZZ_CHECK(event.is_object());
    FUZZ_CHECK(event.contains("type") && event["type"].is_string());
  }
}

// The handles of every window in a snapshot, nested ones included.
void CollectHandles(const json& windows, std::vector<webdesk::Handle>& out) {
  if (!windows.is_array()) return;
  for (const json& w : windows) {
    if (!w.is_object()) continue;
    if (auto h = w.find("handle"); h != w.end() && h->is_number_unsigned())
      out.push_back(h->get<webdesk::Handle>());
    if (auto children = w.find("children"); children != w.end()) CollectHandles(*children, out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  DesktopState state(/*log_limit=*/64);
  DesktopState::Stream stream = state.OpenStream();
  const webdesk::ClientId client = state.AddClient();

  std::string wire;
  const std::string_view input = fuzz::Text(data, size);
  for (std::size_t start = 0; start <= input.size();) {
    std::size_t end = input.find('\0', start);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view payload = input.substr(start, end - start);
    const auto n = static_cast<std::uint32_t>(payload.size());
    wire += static_cast<char>(n >> 24);
    wire += static_cast<char>(n >> 16);
    wire += static_cast<char>(n >> 8);
    wire += static_cast<char>(n);
    wire += payload;
    start = end + 1;
  }

  webdesk::FrameDecoder decoder;
  std::string payload;
  std::size_t piece = 1;
  for (std::size_t pos = 0; pos < wire.size(); pos += piece, piece = piece % 7 + 1) {
    decoder.Feed(wire.data() + pos, std::min(piece, wire.size() - pos));
    while (true) {
      const auto result = decoder.Next(payload);
      FUZZ_CHECK(result != webdesk::FrameDecoder::Result::kTooLarge);
      if (result != webdesk::FrameDecoder::Result::kFrame) break;
      state.ClientMessage(client, payload);
      CheckEvents(state, stream);
    }
  }
  FUZZ_CHECK(decoder.buffered() == 0);

  // A browser that connects now gets the whole picture.
  DesktopState::Stream fresh = state.OpenStream();
  std::vector<std::string> snapshot;
  FUZZ_CHECK(state.NextEvents(fresh, snapshot, std::chrono::milliseconds(0)) ==
             DesktopState::Wait::kEvents);
  FUZZ_CHECK(snapshot.size() == 1);
  const json picture = json::parse(snapshot[0], nullptr, /*allow_exceptions=*/false);
  FUZZ_CHECK(picture.is_object() && picture.value("type", "") == "snapshot");
  std::vector<webdesk::Handle> handles;
  if (auto clients = picture.find("clients"); clients != picture.end() && clients->is_array())
    for (const json& c : *clients)
      if (c.is_object() && c.contains("windows")) CollectHandles(c["windows"], handles);
  FUZZ_CHECK(handles.size() == state.WindowCount(client));
  for (webdesk::Handle h : handles) {
    if (auto view = state.WebView(client, h)) {
      FUZZ_CHECK(!webdesk::WebViewDocument(*view, "nonce").empty());
      FUZZ_CHECK(!webdesk::WebViewPolicy(*view, "nonce").empty());
    }
  }

  state.RemoveClient(client);
  FUZZ_CHECK(!state.HasClient(client));
  FUZZ_CHECK(state.WindowCount(client) == 0);
  CheckEvents(state, fresh);
  return 0;
}
