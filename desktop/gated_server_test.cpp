#include "desktop/gated_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace webdesk {
namespace {

using namespace std::chrono_literals;

// A raw connection to the server, for what no browser would send.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() { ::close(fd_); }
  RawConnection(RawConnection&& other) noexcept : fd_(other.fd_), connected_(other.connected_) {
    other.fd_ = -1;
  }

  bool connected() const { return connected_; }
  // False once the server has closed the connection.
  bool Send(const std::string& bytes) {
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
  }
  // What the server sends until it closes the connection, or until `limit`.
  std::string ReadUntilClosed(std::chrono::milliseconds limit, bool* closed) {
    std::string text;
    const auto end = std::chrono::steady_clock::now() + limit;
    *closed = false;
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        *closed = true;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

 private:
  int fd_;
  bool connected_ = false;
};

class GatedServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    limits_.line_max = 1024;
    limits_.header_count_max = 20;
    limits_.head_max = 4096;
    limits_.idle = 300ms;
    limits_.head_time = 500ms;
    limits_.pending_max = 16;
    server_ = std::make_unique<GatedServer>(limits_, 2);
    server_->Get("/", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    while (!server_->is_running()) std::this_thread::sleep_for(1ms);
  }
  void TearDown() override {
    server_->stop();
    thread_.join();
    server_->StopConnections();
  }

  // A real client's request on a fresh connection.
  bool Served() {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(2, 0);
    auto res = client.Get("/");
    return res && res->status == 200 && res->body == "hello";
  }

  HeadLimits limits_;
  std::unique_ptr<GatedServer> server_;
  std::thread thread_;
  int port_ = 0;
};

// Connections that send slowly, partly or nothing hold no worker (there are two): requests
// keep being served the while, and more of them than may wait push out the oldest.
TEST_F(GatedServerTest, SlowAndSilentConnectionsHoldNoWorker) {
  std::vector<RawConnection> slow;
  for (int i = 0; i < 40; ++i) {
    slow.emplace_back(port_);
    ASSERT_TRUE(slow.back().connected());
    if (i % 2) slow.back().Send("GET / HTTP/1.1\r\nHost: x\r\nX-Slow: ");
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(Served()) << i;
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

// Sixteen megabytes fit in no socket buffer: a server that kept reading them would hold them all.
// This one stops after a few kilobytes, says why when the client still listens, and closes, so
// the sending fails.
TEST_F(GatedServerTest, HeadsOverTheLimitsAreClosedBeforeTheyAreRead) {
  constexpr std::size_t kHuge = 16 << 20;
  struct Case {
    const char* name;
    std::string bytes;
    const char* status;
  } cases[] = {
      {"an endless request line", "GET /" + std::string(kHuge, 'a'), "414"},
      {"an endless header line", "GET / HTTP/1.1\r\nX: " + std::string(kHuge, 'a'), "431"},
      {"headers without end", [] {
         std::string text = "GET / HTTP/1.1\r\n";
         while (text.size() < kHuge) text += "X: 1\r\n";
         return text;
       }(),
       "431"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RawConnection connection(port_);
    ASSERT_TRUE(connection.connected());
    EXPECT_FALSE(connection.Send(c.bytes));
    bool closed = false;
    const std::string answer = connection.ReadUntilClosed(2s, &closed);
    EXPECT_TRUE(closed);
    if (!answer.empty()) {
      EXPECT_EQ(answer.substr(0, 12), std::string("HTTP/1.1 ") + c.status) << answer;
    }
  }
  EXPECT_TRUE(Served());
}

TEST_F(GatedServerTest, IdleAndHalfSentConnectionsEndInTime) {
  RawConnection silent(port_), half(port_);
  half.Send("GET / HTTP/1.1\r\nHost: x\r\n");
  bool closed = false;
  EXPECT_EQ(silent.ReadUntilClosed(2s, &closed), "");
  EXPECT_TRUE(closed) << "closed without a word after the idle time";
  EXPECT_EQ(half.ReadUntilClosed(2s, &closed).substr(0, 12), "HTTP/1.1 408");
  EXPECT_TRUE(closed);
}

TEST_F(GatedServerTest, KeptAliveAndPipelinedRequestsAreServed) {
  httplib::Client client("127.0.0.1", port_);
  client.set_keep_alive(true);
  for (int i = 0; i < 3; ++i) {
    auto res = client.Get("/");
    ASSERT_TRUE(res) << i;
    EXPECT_EQ(res->body, "hello");
  }
  RawConnection connection(port_);
  const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
  ASSERT_TRUE(connection.Send(request + request));
  bool closed = false;
  const std::string answers = connection.ReadUntilClosed(1s, &closed);
  std::size_t count = 0;
  for (std::size_t at = answers.find("hello"); at != std::string::npos; at = answers.find("hello", at + 1))
    ++count;
  EXPECT_EQ(count, 2u) << answers;
}

}  // namespace
}  // namespace webdesk
