/*
 * Drives WindowStore through Apply with JSON messages as clients 1 and 2 would send them. It
 * checks the browser events each message yields, and what WindowCount, HasWindow, Snapshot,
 * WebView and RemoveClient report afterwards. Helpers build window objects. The fixture registers
 * both clients and empties the event list before every Apply, so each check sees only the events
 * of the latest message. For refused messages, the snapshot is compared before and after to show
 * that nothing changed.
 */
#include "desktop/window_store.h"

#include <gtest/gtest.h>

namespace webdesk {
namespace {

using nlohmann::json;

// A control starts as a top-level window with empty text. The update overwrites any of those keys
// with the ones in extra, so {{"parent", 10}} places it under window 10 and {{"handle", -4}}
// replaces its handle.
json Control(Handle h, const char* kind, json extra = json::object()) {
  json w = {{"handle", h}, {"kind", kind}, {"parent", 0}, {"text", ""}};
  w.update(extra);
  return w;
}

// A top-level dialog with its children nested inside it, the form in which a create message
// carries a whole tree.
json Dialog(Handle h, std::vector<json> children, const char* title = "New Group Policy") {
  json w = {{"handle", h}, {"kind", "dialog"}, {"parent", 0}, {"text", title},
            {"children", children}};
  return w;
}

class WindowStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store.AddClient(1);
    store.AddClient(2);
  }
  // Clearing first matters because Apply only appends to the vector it is given.
  bool Apply(ClientId c, const json& m) {
    events.clear();
    return store.Apply(c, m, events);
  }
  WindowStore store;
  std::vector<json> events;
};

TEST_F(WindowStoreTest, FollowsAWindowFromCreationToDestruction) {
  // One create carries the dialog and both controls, yet it yields a single event holding the
  // whole tree, and all three windows are counted.
  ASSERT_TRUE(Apply(1, {{"type", "create"},
                        {"window", Dialog(10, {Control(11, "edit", {{"parent", 10}}),
                                               Control(12, "button", {{"parent", 10}})})}}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["type"], "create");
  EXPECT_EQ(events[0]["client"], 1);
  EXPECT_EQ(events[0]["window"]["children"].size(), 2u);
  EXPECT_EQ(store.WindowCount(1), 3u);

  // An update replaces the state but keeps the children and the place in the tree.
  ASSERT_TRUE(Apply(1, {{"type", "update"},
                        {"window", {{"handle", 10}, {"kind", "dialog"}, {"text", "Renamed"},
                                    {"parent", 99}}}}));
  EXPECT_EQ(events[0]["window"]["text"], "Renamed");
  // The message claims parent 99, but the event carries the parent the store recorded at creation,
  // which is 0.
  EXPECT_EQ(events[0]["window"]["parent"], 0) << "the tree is the desktop's to keep";
  const json snapshot = store.Snapshot();
  // windows[0] is client 1's first top-level window; its two children survive an update whose
  // message had no children.
  EXPECT_EQ(snapshot["clients"][0]["windows"][0]["text"], "Renamed");
  EXPECT_EQ(snapshot["clients"][0]["windows"][0]["children"].size(), 2u);

  // A control added later, under the dialog.
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Control(13, "static", {{"parent", 10}})}}));
  EXPECT_EQ(store.WindowCount(1), 4u);

  // Destroying the dialog removes its three descendants too (4 windows down to 0), yet the single
  // event names only the handle that was destroyed.
  ASSERT_TRUE(Apply(1, {{"type", "destroy"}, {"handle", 10}}));
  EXPECT_EQ(events[0], (json{{"type", "destroy"}, {"client", 1}, {"handle", 10}}));
  EXPECT_EQ(store.WindowCount(1), 0u) << "its controls went with it";
}

TEST_F(WindowStoreTest, RefusesMessagesThatDoNotFitWithoutChangingAnything) {
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Dialog(10, {})}}));
  // Taken before the refused messages and compared with the snapshot after them, proving that no
  // refusal changed the store.
  const json before = store.Snapshot();
  // Refused are: a missing parent; handles that are zero, negative, text or 2^32; a handle
  // repeated within one tree or already in use; a child or window that is not an object; an update
  // or destroy of an unknown window; a modal list holding text; busy given as a number; and an
  // unknown type.
  const json bad[] = {
      {{"type", "create"}, {"window", Control(20, "edit", {{"parent", 77}})}},  // no such parent
      {{"type", "create"}, {"window", Control(0, "edit")}},                      // handle 0
      {{"type", "create"}, {"window", Control(20, "edit", {{"handle", -4}})}},
      {{"type", "create"}, {"window", Control(20, "edit", {{"handle", "20"}})}},
      {{"type", "create"}, {"window", Control(20, "edit", {{"handle", 1ull << 32}})}},
      {{"type", "create"}, {"window", Dialog(21, {Control(22, "edit"), Control(22, "edit")})}},
      {{"type", "create"}, {"window", Dialog(23, {Control(10, "edit")})}},  // 10 is taken
      {{"type", "create"}, {"window", Dialog(24, {json(5)})}},
      {{"type", "create"}, {"window", "dialog"}},
      {{"type", "update"}, {"window", Control(99, "edit")}},
      {{"type", "destroy"}, {"handle", 99}},
      {{"type", "stack"}, {"modal", {10, "x"}}},
      {{"type", "busy"}, {"busy", 1}},
      {{"type", "teleport"}},
  };
  for (const json& m : bad) {
    EXPECT_FALSE(Apply(1, m)) << m.dump();
    EXPECT_TRUE(events.empty()) << m.dump();
  }
  EXPECT_EQ(store.Snapshot(), before);
  // Client 3 was never added, so even a well-formed message from it is refused.
  EXPECT_FALSE(Apply(3, {{"type", "busy"}, {"busy", true}})) << "unknown client";
}

TEST_F(WindowStoreTest, LimitsHowDeepWindowsNest) {
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Dialog(1, {})}}));
  Handle parent = 1;
  int accepted = 0;
  // Each window nests under the previous one, and the loop stops at the first refusal. With
  // kMaxWindowDepth at 32, handles 2 through 33 are accepted and 34 is refused, well before the
  // loop's limit.
  for (Handle h = 2; h < 100; ++h) {
    if (!Apply(1, {{"type", "create"}, {"window", Control(h, "dialog", {{"parent", parent}})}})) break;
    parent = h;
    ++accepted;
  }
  EXPECT_EQ(accepted, kMaxWindowDepth);
}

TEST_F(WindowStoreTest, ShowingAWindowAgainReplacesIt) {
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Dialog(10, {Control(11, "edit", {{"parent", 10}})})}}));
  // Creating top-level handle 10 again drops its old subtree: child 11 is gone and child 12 is
  // added. That leaves 2 windows and a single top-level entry, not two.
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Dialog(10, {Control(12, "edit", {{"parent", 10}})}, "Again")}}));
  EXPECT_EQ(store.WindowCount(1), 2u);
  EXPECT_FALSE(store.HasWindow(1, 11));
  EXPECT_EQ(store.Snapshot()["clients"][0]["windows"].size(), 1u);
}

TEST_F(WindowStoreTest, ClientsAreSeparateAndTheirWindowsGoWithThem) {
  // A hello message yields a client event that carries the program name the client gave.
  ASSERT_TRUE(Apply(1, {{"type", "hello"}, {"protocol", 1}, {"pid", 42}, {"program", "mconsole"}}));
  EXPECT_EQ(events[0]["type"], "client");
  EXPECT_EQ(events[0]["program"], "mconsole");
  ASSERT_TRUE(Apply(1, {{"type", "create"}, {"window", Dialog(10, {Control(11, "edit", {{"parent", 10}})})}}));
  // Client 2 may also use handle 10 because handles are looked up per client.
  ASSERT_TRUE(Apply(2, {{"type", "create"}, {"window", Dialog(10, {})}})) << "handles are per client";
  ASSERT_TRUE(Apply(1, {{"type", "stack"}, {"modal", {10}}, {"active", 10}}));
  ASSERT_TRUE(Apply(1, {{"type", "busy"}, {"busy", true}}));

  // Removal drops client 1 along with its modal stack, busy state and windows, but leaves client
  // 2's window 10 in place. A second removal of the same client returns nullopt.
  const std::optional<json> gone = store.RemoveClient(1);
  ASSERT_TRUE(gone);
  EXPECT_EQ(*gone, (json{{"type", "gone"}, {"client", 1}}));
  EXPECT_FALSE(store.HasWindow(1, 10));
  EXPECT_TRUE(store.HasWindow(2, 10));
  const json snapshot = store.Snapshot();
  ASSERT_EQ(snapshot["clients"].size(), 1u);
  EXPECT_EQ(snapshot["clients"][0]["client"], 2);
  EXPECT_FALSE(store.RemoveClient(1));
}

TEST_F(WindowStoreTest, WebViewContentIsFoundByItsHandle) {
  ASSERT_TRUE(Apply(1, {{"type", "create"},
                        {"window", Dialog(10, {Control(11, "webview",
                                                       {{"parent", 10}, {"html", "<p>report</p>"}}),
                                               Control(12, "edit", {{"parent", 10}})})}}));
  // The control's html member is returned, and trusted stays false because the message gives no
  // trust flag.
  const std::optional<WebViewContent> view = store.WebView(1, 11);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->html, "<p>report</p>");
  EXPECT_FALSE(view->trusted) << "scripts run only when the client says so";
  // Lookup is per client and finds only webview controls.
  EXPECT_FALSE(store.WebView(1, 12)) << "not a web view";
  EXPECT_FALSE(store.WebView(2, 11)) << "another client's handle";
}

TEST_F(WindowStoreTest, AWebAddressToOpenReachesTheBrowserOnceAndNothingElseDoes) {
  ASSERT_TRUE(Apply(2, {{"type", "open"}, {"address", "https://example.org/vendor"}}));
  // The open request yields exactly one event, tagged with the sending client, and the later
  // snapshot holds no trace of the address.
  EXPECT_EQ(events, (std::vector<json>{{{"type", "open"}, {"client", 2}, {"address", "https://example.org/vendor"}}}));
  EXPECT_EQ(store.Snapshot()["clients"].dump().find("example.org"), std::string::npos)
      << "a page that connects later opens no tab";

  // Refused are: no address, a number, javascript:, data: and file: addresses, and a relative
  // path; none of them yields an event.
  const json refused[] = {
      {{"type", "open"}},
      {{"type", "open"}, {"address", 7}},
      {{"type", "open"}, {"address", "javascript:alert(document.cookie)"}},
      {{"type", "open"}, {"address", "data:text/html,<script>alert(1)</script>"}},
      {{"type", "open"}, {"address", "file:///etc/passwd"}},
      {{"type", "open"}, {"address", "/view/1/2"}},
  };
  for (const json& m : refused) {
    EXPECT_FALSE(Apply(1, m)) << m.dump();
    EXPECT_TRUE(events.empty()) << m.dump();
  }
}

}  // namespace
}  // namespace webdesk
