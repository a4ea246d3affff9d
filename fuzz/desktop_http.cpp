// HTTP requests to the web desktop, through its real server on loopback: the library's
// request parsing, then ours (admission by Host, Origin, Sec-Fetch-Site, the key and the
// session cookie; the routes; the input body). In the input, @HOST@, @COOKIE@ and @KEY@ stand
// for this desktop's address, session cookie and key, so the fuzzer can reach the admitted
// routes. Whatever the request, the server answers or closes, stays up, and serves nothing
// but refusals to a request that carries neither secret.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "desktop/desktop_state.h"
#include "desktop/display_server.h"
#include "desktop/web_server.h"
#include "fuzz/fuzz_check.h"

namespace {

struct Desktop {
  webdesk::DesktopState state;
  webdesk::DisplayServer display{state};  // the input sink; no client process connects
  webdesk::WebServer web{state, display};
  std::string host, cookie, key, session;

  Desktop() {
    std::string error;
    FUZZ_CHECK(web.Bind(0, &error));
    web.Start();
    host = "127.0.0.1:" + std::to_string(web.port());
    const std::string address = web.policy().Address();
    key = address.substr(address.find("key=") + 4);
    const std::string set_cookie = web.policy().SetCookieHeader();
    cookie = set_cookie.substr(0, set_cookie.find(';'));
    session = cookie.substr(cookie.find('=') + 1);
    // One client with a web view, so /view/1/2 has a document to serve.
    const webdesk::ClientId client = state.AddClient();
    state.ClientMessage(client, R"({"type":"create","window":{"handle":1,"parent":0,"kind":"dialog",)"
                                R"("text":"d","children":[{"handle":2,"parent":1,"kind":"webview",)"
                                R"("html":"<p>report</p>","address":"r","children":[]}]}})");
  }
};

Desktop& TheDesktop() {
  static Desktop* desktop = new Desktop;  // lives as long as the process
  return *desktop;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = 0; (pos = text.find(from, pos)) != std::string::npos; pos += to.size())
    text.replace(pos, from.size(), to);
}

// Sends the request, half-closes, and reads the answer until the server closes or 3 s pass.
std::string Exchange(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  FUZZ_CHECK(fd >= 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  FUZZ_CHECK(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
  for (std::size_t sent = 0; sent < request.size();) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before reading everything
    sent += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  std::string answer;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return answer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Desktop& desktop = TheDesktop();
  std::string request(fuzz::Text(data, size));
  ReplaceAll(request, "@HOST@", desktop.host);
  ReplaceAll(request, "@COOKIE@", desktop.cookie);
  ReplaceAll(request, "@KEY@", desktop.key);
  const bool has_secret = request.find(desktop.session) != std::string::npos ||
                          request.find(desktop.key) != std::string::npos;

  const std::string answer = Exchange(desktop.web.port(), request);
  for (std::size_t pos = 0; (pos = answer.find("HTTP/1.1 ", pos)) != std::string::npos; pos += 9) {
    const std::string_view status = std::string_view(answer).substr(pos + 9, 3);
    if (!has_secret) FUZZ_CHECK(status[0] != '2' && status[0] != '3');
  }
  return 0;
}
