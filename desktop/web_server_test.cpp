/*
 * Runs a real WebServer on loopback and talks to it with an httplib client. Each fixture binds a
 * free port, starts serving, and takes the key from the printed address; Admit trades that key
 * once for the session cookie that later requests carry. The cases check admission by key and then
 * cookie, refusal of foreign Host, Origin and Sec-Fetch-Site values, that only embedded files are
 * served, that input is checked and forwarded in order, the web view's own policy, and the first
 * and last lines of the event stream.
 */
#include "desktop/web_server.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

#include <nlohmann/json.hpp>

namespace webdesk {
namespace {

using nlohmann::json;

// Collects what the page sends to clients.
class FakeSink : public InputSink {
 public:
  // Returning false for any client but 1 lets the input test expect an event for an unknown client
  // to be counted as refused.
  bool SendToClient(ClientId client, const std::string& message) override {
    if (client != 1) return false;
    sent.push_back(json::parse(message));
    return true;
  }
  std::vector<json> sent;
};

class WebServerTest : public ::testing::Test {
 protected:
  // Port 0 takes any free port, so a fixed port can never collide; everything after "key=" up to
  // the end of the address is taken as the key.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Bind(0, &error)) << error;
    server_.Start();
    // The client can only be made here, once Bind has chosen the port.
    http_.emplace("127.0.0.1", server_.port());
    const std::string address = server_.policy().Address();
    key_ = address.substr(address.find("key=") + 4);
    // The Host a same-origin browser would send; tests build a matching Origin from it.
    host_ = "127.0.0.1:" + std::to_string(server_.port());
  }
  // Stop closes the event streams first, so a test that leaves one open still lets the server
  // thread be joined.
  void TearDown() override { server_.Stop(); }

  // The session cookie: opens the printed address the first time (its key admits once).
  std::string Admit() {
    // The key admits only once, so the cookie is cached; an empty result means the key was refused
    // or the request failed.
    if (!cookie_.empty()) return cookie_;
    auto res = http_->Get("/?key=" + key_);
    if (!res || res->status != 303) return "";
    const std::string cookie = res->get_header_value("Set-Cookie");
    // Only the name=value part before the first ';' goes back in a Cookie header, as a browser
    // would send it.
    cookie_ = cookie.substr(0, cookie.find(';'));
    return cookie_;
  }

  // Declared before server_, which holds references to both, so they are built before it and
  // destroyed after it.
  DesktopState state_;
  FakeSink sink_;
  WebServer server_{state_, sink_};
  // An optional because it needs the port, which is known only after Bind in SetUp.
  std::optional<httplib::Client> http_;
  std::string key_, host_, cookie_;
};

TEST_F(WebServerTest, TheKeyAdmitsOnceThenTheCookieDoes) {
  auto res = http_->Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
  res = http_->Get("/?key=" + std::string(key_.size(), '0'));
  EXPECT_EQ(res->status, 403) << "a wrong key";
  EXPECT_GE(key_.size(), 32u) << "128 bits or more";

  res = http_->Get("/?key=" + key_);
  ASSERT_EQ(res->status, 303);
  EXPECT_EQ(res->get_header_value("Location"), "/") << "the key leaves the address";
  const std::string set_cookie = res->get_header_value("Set-Cookie");
  EXPECT_NE(set_cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(set_cookie.find("SameSite=Strict"), std::string::npos);
  EXPECT_EQ(set_cookie.find(key_), std::string::npos) << "the cookie is not the key";

  // Storing the cookie here makes Admit return it instead of spending the key again, which would
  // now be refused.
  cookie_ = set_cookie.substr(0, set_cookie.find(';'));
  const std::string cookie = Admit();
  res = http_->Get("/", {{"Cookie", cookie}});
  ASSERT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("/static/desk.js"), std::string::npos);
  const std::string csp = res->get_header_value("Content-Security-Policy");
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(csp.find("script-src 'self'"), std::string::npos);
  EXPECT_NE(csp.find("frame-ancestors 'none'"), std::string::npos);
  EXPECT_EQ(res->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(res->get_header_value("Referrer-Policy"), "no-referrer");

  // Without a cookie every route is refused before routing, even a web view that does not exist.
  for (const char* path : {"/static/desk.js", "/static/desk.css", "/events", "/view/1/2"}) {
    EXPECT_EQ(http_->Get(path)->status, 403) << path << " without the cookie";
  }
}

// A key seen later (a terminal's scroll-back, a shell history) admits no second browser; the
// user asks the desktop for a new address instead.
TEST_F(WebServerTest, AKeyAdmitsOneBrowserAndANewAddressOneMore) {
  const std::string cookie = Admit();
  ASSERT_FALSE(cookie.empty());
  auto res = http_->Get("/?key=" + key_);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403) << "a second browser with the same address";
  // A 303 here means the cookie carries the request even though the key is already spent.
  EXPECT_EQ(http_->Get("/?key=" + key_, {{"Cookie", cookie}})->status, 303)
      << "the admitted browser opening the address again";

  // A second key admits a second browser with a cookie of its own, and is then spent just like the
  // first.
  const std::optional<std::string> address = server_.NewAddress();
  ASSERT_TRUE(address);
  const std::string key = address->substr(address->find("key=") + 4);
  EXPECT_NE(key, key_);
  EXPECT_EQ(http_->Get("/?key=" + key_)->status, 403) << "the old key stays used";
  res = http_->Get("/?key=" + key);
  ASSERT_EQ(res->status, 303);
  const std::string second = res->get_header_value("Set-Cookie");
  EXPECT_EQ(http_->Get("/", {{"Cookie", second.substr(0, second.find(';'))}})->status, 200);
  EXPECT_EQ(http_->Get("/?key=" + key)->status, 403);
  EXPECT_EQ(http_->Get("/", {{"Cookie", cookie}})->status, 200) << "the first browser stays in";
}

TEST_F(WebServerTest, RequestsFromOtherSitesOrNamesAreRefused) {
  const std::string cookie = Admit();
  ASSERT_FALSE(cookie.empty());
  const httplib::Headers refused[] = {
      {{"Cookie", cookie}, {"Host", "evil.example:" + std::to_string(server_.port())}},
      {{"Cookie", cookie}, {"Host", "127.0.0.1:1"}},
      {{"Cookie", cookie}, {"Origin", "http://evil.example"}},
      {{"Cookie", cookie}, {"Origin", "null"}},
      {{"Cookie", cookie}, {"Sec-Fetch-Site", "cross-site"}},
      {{"Cookie", cookie}, {"Sec-Fetch-Site", "same-site"}},
  };
  for (const auto& headers : refused) {
    auto res = http_->Get("/", headers);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 403) << headers.begin()->second << " / " << std::next(headers.begin())->second;
  }
  // A foreign Origin stops input before routing, so no event is parsed or forwarded.
  auto res = http_->Post("/input", {{"Cookie", cookie}, {"Origin", "http://evil.example"}},
                         R"({"events":[{"client":1,"event":{"kind":"click","handle":5}}]})",
                         "application/json");
  EXPECT_EQ(res->status, 403);
  EXPECT_TRUE(sink_.sent.empty()) << "nothing reached a client";
  // The same cookie with this server's own origin and a same-origin fetch site passes, so the
  // refusals above came from the foreign values.
  res = http_->Get("/", {{"Cookie", cookie}, {"Origin", "http://" + host_}, {"Sec-Fetch-Site", "same-origin"}});
  EXPECT_EQ(res->status, 200);
}

TEST_F(WebServerTest, ServesOnlyItsOwnFiles) {
  const httplib::Headers h = {{"Cookie", Admit()}};
  EXPECT_EQ(http_->Get("/static/desk.js", h)->get_header_value("Content-Type"),
            "text/javascript; charset=utf-8");
  // An unknown name, dot-dot paths plain or encoded, a path outside /static and an empty name all
  // get 404: the route takes only letters, digits, '_', '.' and '-', and even a matching name is
  // looked up only among the embedded files.
  for (const char* path : {"/static/nothing.js", "/static/..%2F..%2Fetc%2Fpasswd",
                           "/static/../../etc/passwd", "/etc/passwd", "/static/"}) {
    EXPECT_EQ(http_->Get(path, h)->status, 404) << path;
  }
}

TEST_F(WebServerTest, InputIsCheckedAndForwardedInOrder) {
  const httplib::Headers h = {{"Cookie", Admit()}, {"Origin", "http://" + host_}};
  // Five events: a valid settext, an unknown kind, a click for client 9 that the sink refuses, a
  // click with an extra member, and a drop; three are expected to reach the sink, in this order,
  // and two to be refused.
  const json body = {{"events",
                      {{{"client", 1}, {"event", {{"kind", "settext"}, {"handle", 5}, {"text", "hunter2"}}}},
                       {{"client", 1}, {"event", {{"kind", "explode"}, {"handle", 5}}}},
                       {{"client", 9}, {"event", {{"kind", "click"}, {"handle", 5}}}},
                       {{"client", 1}, {"event", {{"kind", "click"}, {"handle", 6}, {"extra", "dropped"}}}},
                       {{"client", 1}, {"event", {{"kind", "drop"}, {"handle", 7}, {"item", 3}, {"target", 4}}}}}}};
  auto res = http_->Post("/input", h, body.dump(), "application/json");
  ASSERT_EQ(res->status, 200);
  EXPECT_EQ(json::parse(res->body), (json{{"delivered", 3}, {"refused", 2}}));
  ASSERT_EQ(sink_.sent.size(), 3u);
  EXPECT_EQ(sink_.sent[0], (json{{"type", "input"},
                                 {"event", {{"kind", "settext"}, {"handle", 5}, {"text", "hunter2"}}}}));
  // The forwarded click also carries item -1 though the page sent none.
  EXPECT_EQ(sink_.sent[1]["event"], (json{{"kind", "click"}, {"handle", 6}, {"item", -1}}))
      << "written afresh: unknown members stay behind";
  EXPECT_EQ(sink_.sent[2]["event"], (json{{"kind", "drop"}, {"handle", 7}, {"item", 3}, {"target", 4}}));

  // A body cut off in the middle gets 400; the same valid body sent as text/plain gets 415 before
  // it is parsed.
  EXPECT_EQ(http_->Post("/input", h, "{\"events\":", "application/json")->status, 400);
  EXPECT_EQ(http_->Post("/input", h, body.dump(), "text/plain")->status, 415)
      << "a form post from another page would be text/plain";
}

TEST_F(WebServerTest, WebViewsGetTheirOwnPolicy) {
  const ClientId c = state_.AddClient();
  // The html holds a script and "trusted" is not set, so the policy below is expected to allow
  // only the nonce of the link script.
  ASSERT_TRUE(state_.ClientMessage(c, json{{"type", "create"},
                                           {"window", {{"handle", 10}, {"kind", "webview"},
                                                       {"html", "<h1>Report</h1><script>steal()</script>"}}}}
                                          .dump()));
  const httplib::Headers h = {{"Cookie", Admit()}};
  auto res = http_->Get("/view/" + std::to_string(c) + "/10", h);
  ASSERT_EQ(res->status, 200);
  EXPECT_NE(res->body.find("<h1>Report</h1>"), std::string::npos);
  const std::string csp = res->get_header_value("Content-Security-Policy");
  EXPECT_EQ(res->get_header_value_count("Content-Security-Policy"), 1u) << "not the page's too";
  const std::string scripts = csp.substr(csp.find("script-src"));
  EXPECT_EQ(scripts.rfind("script-src 'nonce-", 0), 0u) << "the content's own scripts do not run";
  EXPECT_EQ(scripts.find("unsafe-inline"), std::string::npos);
  EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(csp.find("form-action 'none'"), std::string::npos);
  // The test takes the 32 characters after "nonce-" as the nonce and expects the served document
  // to carry exactly it.
  const std::string nonce = csp.substr(csp.find("nonce-") + 6, 32);
  EXPECT_NE(res->body.find("nonce=\"" + nonce + "\""), std::string::npos) << "only our link script";
  // An unknown handle gets 404; the client number below has eleven digits, more than the route's
  // pattern takes, so no handler matches at all.
  EXPECT_EQ(http_->Get("/view/" + std::to_string(c) + "/11", h)->status, 404);
  EXPECT_EQ(http_->Get("/view/99999999999/10", h)->status, 404);
}

TEST_F(WebServerTest, TheEventStreamStartsWithTheCurrentWindows) {
  const ClientId c = state_.AddClient();
  // Created before the stream opens, so the window must appear in the stream's first line.
  ASSERT_TRUE(state_.ClientMessage(c, R"({"type":"create","window":{"handle":10,"kind":"dialog","text":"Delete"}})"));
  std::string received;
  http_->Get("/events", {{"Cookie", Admit()}},
             [&](const char* data, std::size_t n) {
               received.append(data, n);
               return received.find('\n') == std::string::npos;  // stop after the first line
             });
  // The first line is the snapshot the stream opens with: each client with its windows nested as
  // trees.
  ASSERT_NE(received.find('\n'), std::string::npos);
  const json first = json::parse(received.substr(0, received.find('\n')));
  EXPECT_EQ(first["type"], "snapshot");
  EXPECT_EQ(first["clients"][0]["windows"][0]["text"], "Delete");
}

TEST_F(WebServerTest, AnOpenPageHearsTheDesktopCloseEvenRightAfterAChange) {
  // The last line must not be lost when the desktop stops just after sending something (the
  // page would take the cut stream for a broken connection and try again for ever).
  for (int round = 0; round < 5; ++round) {
    // Each round builds a fresh state and server so that no round sees the streams of the one
    // before.
    SCOPED_TRACE(round);
    DesktopState state;
    WebServer server(state, sink_);
    std::string error;
    ASSERT_TRUE(server.Bind(0, &error)) << error;
    server.Start();
    const std::string address = server.policy().Address();
    httplib::Client http("127.0.0.1", server.port());
    const std::string admitted = http.Get("/?key=" + address.substr(address.find("key=") + 4))->get_header_value("Set-Cookie");
    std::string received;
    std::atomic<bool> started{false};
    // The reader blocks for the whole stream, so it runs in a thread of its own; started tells the
    // main thread that the first bytes, the snapshot, have arrived.
    std::thread reader([&] {
      http.Get("/events", {{"Cookie", admitted.substr(0, admitted.find(';'))}}, [&](const char* data, std::size_t n) {
        received.append(data, n);
        started = true;
        return true;
      });
    });
    while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Adding, changing and removing a client queues events just before Stop, which is the case
    // where the closing line could be cut off.
    const ClientId c = state.AddClient();
    ASSERT_TRUE(state.ClientMessage(c, R"({"type":"busy","busy":true})"));
    state.RemoveClient(c);
    server.Stop();
    reader.join();
    ASSERT_GE(received.size(), 2u);
    // The search for the newline before the last one starts at size() - 2 to step over the final
    // newline, so last is the whole final line.
    const std::string last = received.substr(received.rfind('\n', received.size() - 2) + 1);
    EXPECT_EQ(last, "{\"type\":\"closed\"}\n");
  }
}

}  // namespace
}  // namespace webdesk
