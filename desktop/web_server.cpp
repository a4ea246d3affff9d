#include "desktop/web_server.h"

#include <httplib.h>

#include <chrono>

#include "desktop/browser_input.h"
#include "desktop/gated_server.h"
#include "desktop/secret.h"
#include "desktop/web_assets.h"
#include "desktop/web_view_page.h"

namespace webdesk {

namespace {

// The page loads only its own files; pictures come as data or blob addresses made from what
// clients pushed; web views are frames of this server.
constexpr const char* kPagePolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; frame-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// Event streams each hold a worker for as long as their page is open.
constexpr std::size_t kWorkers = 12;

// Time between keep-alive lines on an idle event stream; a closed page is noticed then.
constexpr std::chrono::seconds kKeepAlive{10};
// How long a stopping desktop waits for the pages' streams to send their last line.
constexpr std::chrono::seconds kLastLineTime{2};

std::optional<std::string_view> Header(const httplib::Request& req, const char* name) {
  if (!req.has_header(name)) return std::nullopt;
  auto it = req.headers.find(name);
  return std::string_view(it->second);
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content("webdesk: " + why + "\n", "text/plain; charset=utf-8");
}

}  // namespace

WebServer::WebServer(DesktopState& state, InputSink& input)
    : state_(state), input_(input), server_(std::make_unique<GatedServer>(HeadLimits{}, kWorkers)) {}

WebServer::~WebServer() { Stop(); }

bool WebServer::Bind(int port, std::string* error) {
  const std::optional<std::string> key = RandomToken(32);
  const std::optional<std::string> session = RandomToken(32);
  if (!key || !session) {
    if (error) *error = "cannot read random bytes from /dev/urandom";
    return false;
  }
  if (port == 0) {
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      if (error) *error = "cannot listen on 127.0.0.1";
      return false;
    }
  } else {
    if (!server_->bind_to_port("127.0.0.1", port)) {
      if (error) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port) +
                 " (in use? --port 0 takes any free port)";
      }
      return false;
    }
    port_ = port;
  }
  policy_.emplace(port_, *key, *session);
  Routes();
  return true;
}

std::optional<std::string> WebServer::NewAddress() {
  std::optional<std::string> key = RandomToken(32);
  if (!key) return std::nullopt;
  return policy_->NewAddress(std::move(*key));
}

void WebServer::Start() {
  if (!thread_.joinable() && policy_) {
    thread_ = std::thread([this] { server_->listen_after_bind(); });
  }
}

void WebServer::Stop() {
  if (!thread_.joinable()) return;
  state_.Close();  // ends the event streams that hold worker threads
  // A stopped server writes nothing more: each page first gets its "closed" line, or it would
  // take the lost stream for a broken connection and try again.
  state_.WaitForStreamsToEnd(kLastLineTime);
  server_->stop();
  thread_.join();
  server_->StopConnections();
}

void WebServer::Routes() {
  httplib::Server& s = *server_;
  // Request heads are bounded before the library sees them (GatedServer); bodies here.
  s.set_payload_max_length(4u << 20);
  s.set_default_headers({
      {"Content-Security-Policy", kPagePolicy},
      {"X-Content-Type-Options", "nosniff"},
      {"X-Frame-Options", "DENY"},
      {"Referrer-Policy", "no-referrer"},
      {"Cache-Control", "no-store"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
  });

  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    RequestFacts facts;
    facts.method = req.method;
    facts.path = req.path;
    facts.host = Header(req, "Host").value_or("");
    facts.origin = Header(req, "Origin");
    facts.fetch_site = Header(req, "Sec-Fetch-Site");
    facts.cookies = Header(req, "Cookie").value_or("");
    if (req.has_param("key")) facts.key = req.params.find("key")->second;
    const Verdict verdict = policy_->Check(facts);
    switch (verdict) {
      case Verdict::kAdmit:
        return httplib::Server::HandlerResponse::Unhandled;
      case Verdict::kAdmitWithKey:
        // The key leaves the address bar (and the history) at once.
        res.set_header("Set-Cookie", policy_->SetCookieHeader());
        res.set_redirect("/", 303);
        return httplib::Server::HandlerResponse::Handled;
      default:
        Refuse(res, 403, VerdictText(verdict));
        return httplib::Server::HandlerResponse::Handled;
    }
  });

  s.Get("/", [](const httplib::Request&, httplib::Response& res) {
    const EmbeddedFile* page = FindEmbeddedFile("index.html");
    if (!page) return Refuse(res, 500, "the page is missing from this build");
    res.set_content(reinterpret_cast<const char*>(page->data), page->size,
                    ContentTypeOf(page->name));
  });

  s.Get(R"(/static/([A-Za-z0-9_.-]+))", [](const httplib::Request& req, httplib::Response& res) {
    const EmbeddedFile* file = FindEmbeddedFile(req.matches[1].str());
    if (!file) return Refuse(res, 404, "no such file");
    res.set_content(reinterpret_cast<const char*>(file->data), file->size,
                    ContentTypeOf(file->name));
  });

  s.Get("/events", [this](const httplib::Request&, httplib::Response& res) {
    // One JSON event per line over a chunked response. (A text/* type would be compressed by
    // the library, which holds the events back until its buffer fills.)
    res.set_chunked_content_provider(
        "application/x-ndjson",
        [this, stream = state_.OpenStream()](std::size_t, httplib::DataSink& sink) mutable {
          std::vector<std::string> events;
          const DesktopState::Wait r = state_.NextEvents(stream, events, kKeepAlive);
          switch (r) {
            case DesktopState::Wait::kReplaced:
            case DesktopState::Wait::kEnded: {
              // The page learns why, so an older tab stops reconnecting.
              const std::string last = r == DesktopState::Wait::kReplaced
                                           ? "{\"type\":\"replaced\"}\n"
                                           : "{\"type\":\"closed\"}\n";
              sink.write(last.data(), last.size());
              sink.done();
              return true;
            }
            case DesktopState::Wait::kTimeout:
              return sink.write("\n", 1);
            case DesktopState::Wait::kEvents:
              break;
          }
          std::string chunk;
          for (const std::string& e : events) {
            chunk += e;
            chunk += '\n';
          }
          return sink.write(chunk.data(), chunk.size());
        },
        [this](bool) { state_.StreamEnded(); });
  });

  s.Post("/input", [this](const httplib::Request& req, httplib::Response& res) {
    // A JSON body cannot be sent across sites without the browser asking first.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
      return Refuse(res, 415, "input is JSON");
    }
    const InputResult r = ForwardInput(req.body, input_);
    if (!r.well_formed) return Refuse(res, 400, "malformed input");
    res.set_content("{\"delivered\":" + std::to_string(r.delivered) +
                        ",\"refused\":" + std::to_string(r.refused) + "}",
                    "application/json");
  });

  s.Get(R"(/view/(\d{1,10})/(\d{1,10}))", [this](const httplib::Request& req,
                                                  httplib::Response& res) {
    const std::uint64_t client = std::stoull(req.matches[1].str());
    const std::uint64_t handle = std::stoull(req.matches[2].str());
    std::optional<WebViewContent> content;
    if (client <= 0xFFFFFFFFu && handle <= 0xFFFFFFFFu) {
      content = state_.WebView(static_cast<ClientId>(client), static_cast<Handle>(handle));
    }
    const std::optional<std::string> nonce = RandomToken(16);
    if (!content || !nonce) return Refuse(res, 404, "no such web view");
    // In place of the page's own policy (the default headers are already in the response).
    res.headers.erase("Content-Security-Policy");
    res.headers.erase("X-Frame-Options");
    res.set_header("Content-Security-Policy", WebViewPolicy(*content, *nonce));
    res.set_header("X-Frame-Options", "SAMEORIGIN");
    res.set_content(WebViewDocument(*content, *nonce), "text/html; charset=utf-8");
  });
}

}  // namespace webdesk
