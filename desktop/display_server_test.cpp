/*
 * Tests DisplayServer end to end through a socket in a private folder. The fixture listens and
 * starts the server, RawClient plays a display client with raw frames, and Eventually polls the
 * desktop state until the server thread has caught up. The cases cover permissions, messages in
 * both directions, disconnection, malformed and oversized frames, shutdown and removal of the
 * folder.
 */
#include "desktop/display_server.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "desktop/socket_folder.h"
#include "platform/ui/frame_io.h"
#include "tests/support/temp_dir.h"

namespace webdesk {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A display client played by the test: a raw socket that writes frames.
class RawClient {
 public:
  explicit RawClient(const std::string& path) {
    // Blocking socket with a five-second receive timeout, so a Receive that gets nothing fails
    // instead of hanging the test.
    fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof(a.sun_path) - 1);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }
  ~RawClient() { Close(); }
  bool connected() const { return connected_; }
  void Send(const json& m) { plat::ui::WriteFrame(fd_, m.dump()); }
  // Bypasses WriteFrame, so tests can send malformed or truncated frames.
  void SendRaw(std::string_view bytes) { ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  // The next message from the desktop, or an empty object when the connection ended.
  json Receive() {
    std::string frame;
    if (plat::ui::ReadFrame(fd_, frame) != plat::ui::FrameRead::kOk) return json::object();
    return json::parse(frame);
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

template <class Pred>
bool Eventually(Pred p) {
  // 500 tries 5 ms apart give the server thread about 2.5 s, with one last check after them.
  for (int i = 0; i < 500; ++i) {
    if (p()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return p();
}

// A create message for a dialog at 'handle' with one button child at handle + 1; after sending it,
// the tests wait for a window count of 2.
json Dialog(int handle) {
  return {{"type", "create"},
          {"window", {{"handle", handle}, {"kind", "dialog"}, {"text", "Search GPO"},
                      {"children", {{{"handle", handle + 1}, {"kind", "button"}, {"parent", handle}}}}}}};
}

class DisplayServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    folder_.emplace(*SocketFolder::Create(&error));
    ASSERT_TRUE(server_.Listen(path(), &error)) << error;
    server_.Start();
  }
  std::string path() const { return folder_->socket_path(); }
  // The id the desktop gave the n-th client (ids count from 1).
  std::size_t Windows(ClientId id) { return state_.WindowCount(id); }

  // Members are destroyed in reverse order, so server_ stops and joins its thread before state_,
  // which it refers to, and before the folder.
  nimba::test::ScopedNimbaHome home_;
  std::optional<SocketFolder> folder_;
  DesktopState state_;
  DisplayServer server_{state_};
};

TEST_F(DisplayServerTest, TheSocketIsPrivate) {
  struct stat s{};
  ASSERT_EQ(::stat(path().c_str(), &s), 0);
  EXPECT_TRUE(S_ISSOCK(s.st_mode));
  EXPECT_EQ(s.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(folder_->folder().c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0700u);
}

TEST_F(DisplayServerTest, WindowsArriveAndInputGoesBack) {
  RawClient client(path());
  ASSERT_TRUE(client.connected());
  client.Send({{"type", "hello"}, {"protocol", 1}, {"pid", 7}, {"program", "t"}});
  client.Send(Dialog(100));
  ASSERT_TRUE(Eventually([&] { return Windows(1) == 2; }));

  const std::string input = R"({"type":"input","event":{"kind":"click","handle":101}})";
  ASSERT_TRUE(server_.SendToClient(1, input));
  EXPECT_EQ(client.Receive(), json::parse(input));
  EXPECT_FALSE(server_.SendToClient(2, input)) << "no such client";
}

TEST_F(DisplayServerTest, ADisconnectedClientsWindowsGo) {
  {
    RawClient client(path());
    client.Send(Dialog(100));
    ASSERT_TRUE(Eventually([&] { return Windows(1) == 2; }));
  }
  // Leaving the block closed the client socket; the loop reads end of stream and drops the client.
  EXPECT_TRUE(Eventually([&] { return !state_.HasClient(1) && server_.client_count() == 0; }));
}

TEST_F(DisplayServerTest, HostileFramesEndOnlyThatClient) {
  RawClient calm(path());
  calm.Send(Dialog(100));
  ASSERT_TRUE(Eventually([&] { return Windows(1) == 2; }));

  // Broken JSON inside good frames is skipped; the session goes on.
  RawClient sloppy(path());
  // A length of 15 covers the 15 bytes of text, so this is a well-formed frame with bad JSON, 19
  // bytes in all.
  sloppy.SendRaw(std::string("\0\0\0\x0fnot json at all", 19));
  sloppy.Send(json::array({1, 2}));
  sloppy.Send({{"type", "create"}, {"window", {{"handle", "x"}}}});
  sloppy.Send(Dialog(300));
  ASSERT_TRUE(Eventually([&] { return Windows(2) == 2; }));
  // One skip each for the text, the array and the create with a string handle.
  EXPECT_EQ(server_.skipped(), 3u);

  // A frame over the limit ends the connection: the rest of the stream cannot be trusted.
  RawClient flood(path());
  flood.Send(Dialog(500));
  ASSERT_TRUE(Eventually([&] { return Windows(3) == 2; }));
  flood.SendRaw(std::string("\x01\x10\x00\x00", 4));  // 17 MiB
  EXPECT_TRUE(Eventually([&] { return !state_.HasClient(3); }));
  // Receive sees the end of the stream and returns an empty object.
  EXPECT_TRUE(flood.Receive().empty()) << "the desktop hung up";

  // A client that stops inside a frame loses only that frame when it goes.
  RawClient cut(path());
  cut.Send(Dialog(700));
  ASSERT_TRUE(Eventually([&] { return Windows(4) == 2; }));
  // The header announces 0x1000 = 4096 bytes, but only 8 follow, so the frame never completes.
  cut.SendRaw(std::string("\x00\x00\x10\x00{\"type\":", 12));
  cut.Close();
  EXPECT_TRUE(Eventually([&] { return !state_.HasClient(4); }));

  EXPECT_EQ(Windows(1), 2u);
  EXPECT_EQ(Windows(2), 2u);
}

TEST_F(DisplayServerTest, StoppingSaysGoodbye) {
  RawClient client(path());
  client.Send(Dialog(100));
  ASSERT_TRUE(Eventually([&] { return Windows(1) == 2; }));
  server_.Stop();
  // The bye frame arrives before the close; the second Receive then sees the end of the stream.
  EXPECT_EQ(client.Receive(), (json{{"type", "bye"}}));
  EXPECT_TRUE(client.Receive().empty());
  EXPECT_FALSE(state_.HasClient(1));
}

TEST(SocketFolder, IsRemovedWithItsSocket) {
  nimba::test::ScopedNimbaHome home;
  // With XDG_RUNTIME_DIR empty, the folder is expected under the home's run directory.
  nimba::test::ScopedEnv runtime("XDG_RUNTIME_DIR", "");
  std::string error;
  std::filesystem::path folder;
  {
    std::optional<SocketFolder> f = SocketFolder::Create(&error);
    ASSERT_TRUE(f) << error;
    folder = f->folder();
    EXPECT_EQ(folder.parent_path(), home.path() / "run");
    DesktopState state;
    DisplayServer server(state);
    // server is declared after f, so it is destroyed first; the folder must be gone once f is
    // destroyed at the end of the block.
    ASSERT_TRUE(server.Listen(f->socket_path(), &error)) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
}  // namespace webdesk
