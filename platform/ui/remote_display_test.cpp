/*
 * Tests RemoteDisplay against a desktop played by a thread on a Unix socket. Each test builds a
 * FakeDesktop whose script reads the client's framed JSON messages and answers with input,
 * attaches a display connected to it, runs a dialog or call on the test thread while the script
 * runs, and then joins the desktop thread. The fixture's TearDown destroys any windows left over
 * and puts back the display that was installed before. The cases cover a whole dialog, a desktop
 * that hangs up, posted work waking a waiting loop, bad messages, an oversized frame, secrets kept
 * out of messages, address filtering and connection errors.
 */
#include "platform/ui/remote_display.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/ui/dialog.h"
#include "platform/ui/display_json.h"
#include "platform/ui/frame_io.h"
#include "platform/ui/list_box_control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/ui_test_support.h"
#include "tests/support/temp_dir.h"

namespace plat::ui {
namespace {

using nlohmann::json;
using namespace plat::ui::test;

// The desktop's side, played by a thread: listens on a socket in a temporary folder and runs
// a script against the one client that connects. Reads time out, and the connection is closed
// when the script ends, so a broken client cannot hang the test.
class FakeDesktop {
 public:
  using Script = std::function<void(FakeDesktop&)>;

  // dir_ is declared before path_, so the temporary folder exists when the socket path is built
  // from it.
  explicit FakeDesktop(Script script) : path_((dir_ / "display.sock").string()) {
    listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copying at most size-1 bytes into the zeroed address keeps sun_path terminated even for a
    // path that is too long.
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    // A backlog of one is enough: the script serves exactly the one client that connects.
    EXPECT_EQ(::listen(listener_, 1), 0);
    // thread_ is the last member, so everything the thread touches is built before it starts; fd_
    // is written by this thread and read by the script.
    thread_ = std::thread([this, script] {
      fd_ = ::accept(listener_, nullptr, nullptr);
      // With a ten-second receive timeout, ReadFrame fails instead of blocking forever when the
      // client sends nothing.
      timeval timeout{10, 0};
      ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
      script(*this);
      // Closing after the script lets the client see the hangup and end its loops.
      Close();
    });
  }
  // Joins here when a test did not call Join itself, then closes the listening socket.
  ~FakeDesktop() {
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
  }
  // Tests join before reading anything the script wrote, such as the opened vector.
  void Join() { thread_.join(); }

  const std::string& path() const { return path_; }

  // The next message from the client (an empty object when it is gone).
  json Next() {
    std::string frame;
    // A closed socket or a failed or timed-out read gives an empty object, which stops Expect and
    // the read loops.
    if (fd_ < 0 || ReadFrame(fd_, frame) != FrameRead::kOk) return json::object();
    json m = json::parse(frame);
    received.push_back(m);
    return m;
  }
  // Reads until a message of this type arrives.
  json Expect(const std::string& type) {
    // Messages of other types are skipped; every message read is still kept in received.
    for (json m = Next(); !m.empty(); m = Next()) {
      if (m["type"] == type) return m;
    }
    ADD_FAILURE() << "no '" << type << "' message from the client";
    return json::object();
  }
  void Send(const json& message) { SendRaw(message.dump()); }
  void SendRaw(const std::string& bytes) { WriteFrame(fd_, bytes); }
  void SendInput(const InputEvent& e) { Send({{"type", "input"}, {"event", InputToJson(e)}}); }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int fd() const { return fd_; }

  std::vector<json> received;

 private:
  nimba::test::TempDir dir_;
  std::string path_;
  int listener_ = -1;
  int fd_ = -1;
  std::thread thread_;
};

// The handle of the child with this control id in a 'create' message's window.
Hwnd ChildHandle(const json& window, std::uint32_t id) {
  // Gives kNoWindow when no child has this id.
  for (const json& c : window["children"]) {
    if (c["id"] == id) return c["handle"].get<Hwnd>();
  }
  return kNoWindow;
}

class RemoteDisplayTest : public ::testing::Test {
 protected:
  void Attach(FakeDesktop& desktop) {
    // E_FAIL to start, so the assertion passes only when Connect really reports S_OK.
    HRESULT status = E_FAIL;
    display_ = RemoteDisplay::Connect(desktop.path(), "plat_ui_tests", &status);
    ASSERT_EQ(status, S_OK);
    // The display that was installed before is kept so TearDown can put it back.
    previous_ = WindowSystem::Get().SetDisplay(display_.get());
  }
  void TearDown() override {
    // Windows left by the test are destroyed first, then the earlier display is restored.
    WindowSystem::Get().DestroyAll();
    WindowSystem::Get().SetDisplay(previous_);
  }
  std::unique_ptr<RemoteDisplay> display_;
  Display* previous_ = nullptr;
};

// The script traces a full session: hello, then the dialog's create, text typed into control 206,
// the update that echoes it, a click on OK, and the destroy of the dialog.
TEST_F(RemoteDisplayTest, ADialogRunsOnTheDesktop) {
  std::string typed;
  FakeDesktop desktop([&](FakeDesktop& d) {
    const json hello = d.Next();
    EXPECT_EQ(hello["type"], "hello");
    EXPECT_EQ(hello["protocol"], 1);
    const json created = d.Expect("create");
    const json& window = created["window"];
    EXPECT_EQ(window["text"], "New Group Policy");
    EXPECT_EQ(window["templateId"], 1000);
    EXPECT_EQ(window["kind"], "dialog");
    const Hwnd edit = ChildHandle(window, 206);
    const Hwnd ok = ChildHandle(window, kIdOk);
    InputEvent type{InputKind::kSetText, edit};
    type.text = "Sales Policy";
    d.SendInput(type);
    const json update = d.Expect("update");
    EXPECT_EQ(update["window"]["handle"], edit);
    EXPECT_EQ(update["window"]["text"], "Sales Policy");
    d.SendInput(InputEvent{InputKind::kClick, ok});
    EXPECT_EQ(d.Expect("destroy")["handle"], window["handle"]);
  });
  // The desktop is built first, so the socket is already listening when Connect runs.
  Attach(desktop);
  struct NewPolicy : Dialog {
    explicit NewPolicy(std::string& out) : Dialog(SmallTemplate("New Group Policy"), 1000), out(out) {
      OnClicked(kIdOk, &NewPolicy::OnOk);
    }
    void OnOk() {
      out = ItemText(206);
      EndDialog(kIdOk);
    }
    std::string& out;
  } dlg(typed);
  // The modal loop runs on this thread while the script drives it from the desktop thread.
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  EXPECT_EQ(typed, "Sales Policy");
  desktop.Join();
}

// Once the desktop closes the connection, DoModal fails, the display reports itself disconnected,
// and a later MessageBox returns 0 at once.
TEST_F(RemoteDisplayTest, ADesktopThatGoesAwayEndsTheModalLoops) {
  FakeDesktop desktop([](FakeDesktop& d) {
    d.Expect("create");
    d.Close();
  });
  Attach(desktop);
  Dialog dlg(SmallTemplate("Search GPO"));
  EXPECT_EQ(dlg.DoModal(), kModalFailed);
  EXPECT_FALSE(display_->connected());
  EXPECT_EQ(MessageBox(kNoWindow, "Please add Search Criteria", ""), 0) << "no waiting either";
  desktop.Join();
}

// The desktop stays silent, so only the task queue's wake descriptor can end the wait once the
// worker posts after 50 ms.
TEST_F(RemoteDisplayTest, WorkPostedByAnotherThreadWakesALoopWaitingForTheDesktop) {
  FakeDesktop desktop([](FakeDesktop& d) {
    d.Expect("create");
    d.Expect("destroy");  // the desktop sends nothing meanwhile
  });
  Attach(desktop);
  Dialog dlg(SmallTemplate("Search GPO"));
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the loop waits for the desktop by now
    // The posted task runs on the user-interface thread, where EndDialog ends the loop.
    WindowSystem::Get().Post([&] { dlg.EndDialog(kIdOk); });
  });
  EXPECT_EQ(dlg.DoModal(), kIdOk) << "woken by the posted work, not ended by the desktop's timeout";
  worker.join();
  desktop.Join();
}

// Six malformed or unknown messages are counted and skipped, a well-formed click on an unknown
// handle is ignored without counting, and the click on Cancel still ends the dialog.
TEST_F(RemoteDisplayTest, BadMessagesAreSkippedAndTheSessionGoesOn) {
  FakeDesktop desktop([](FakeDesktop& d) {
    const json created = d.Expect("create");
    d.SendRaw("not json at all");
    d.SendRaw("[1, 2]");
    d.Send({{"type", "input"}, {"event", {{"kind", "explode"}, {"handle", 1}}}});
    d.Send({{"type", "input"}, {"event", {{"kind", "click"}, {"handle", -1}}}});
    d.Send({{"type", "input"}, {"event", {{"kind", "click"}, {"handle", "1"}}}});
    d.Send({{"type", "mystery"}});
    // Well formed but aimed at nothing real: the window system ignores it.
    d.SendInput(InputEvent{InputKind::kClick, 0xFFFFFF});
    d.SendInput(InputEvent{InputKind::kClick, ChildHandle(created["window"], kIdCancel)});
    d.Expect("destroy");
  });
  Attach(desktop);
  Dialog dlg(SmallTemplate("Robust"));
  EXPECT_EQ(dlg.DoModal(), kIdCancel);
  // Six is the number of messages sent before the well-formed ones: raw text, a JSON array, an
  // unknown kind, a negative handle, a string handle, and an unknown type.
  EXPECT_EQ(display_->rejected(), 6u);
  desktop.Join();
}

// After a frame header too large to accept, the client must hang up instead of waiting for the
// body.
TEST_F(RemoteDisplayTest, AnOversizedFrameEndsTheSession) {
  FakeDesktop desktop([](FakeDesktop& d) {
    d.Expect("create");
    const unsigned char header[4] = {0x01, 0x10, 0x00, 0x00};  // 17 MiB
    ::send(d.fd(), header, 4, MSG_NOSIGNAL);
    // Next returns once the client closes or the read times out.
    d.Next();  // until the client hangs up
  });
  Attach(desktop);
  Dialog dlg(SmallTemplate("Flooded"));
  EXPECT_EQ(dlg.DoModal(), kModalFailed);
  EXPECT_FALSE(display_->connected());
  desktop.Join();
}

// Neither the password text nor the list item's data may appear anywhere in the create message;
// only the password's length is sent.
TEST_F(RemoteDisplayTest, PasswordsAndItemDataNeverLeaveTheProcess) {
  FakeDesktop desktop([](FakeDesktop& d) {
    const json created = d.Expect("create");
    const std::string all = created.dump();
    EXPECT_EQ(all.find("hunter2"), std::string::npos);
    EXPECT_EQ(all.find("4242424242"), std::string::npos);
    for (const json& c : created["window"]["children"]) {
      if (c["id"] == kPassword) {
        // 7 is the length of the password set in on_init.
        EXPECT_EQ(c["edit"]["length"], 7);
      }
    }
    d.SendInput(InputEvent{InputKind::kClick, ChildHandle(created["window"], kIdOk)});
    d.Expect("destroy");
  });
  Attach(desktop);
  LoggingDialog dlg(SampleTemplate("Secrets"));
  dlg.on_init = [](LoggingDialog& d) {
    d.SetItemText(kPassword, "hunter2");
    d.ListBox(kSortedList)->AddString("entry", 4242424242);
  };
  EXPECT_EQ(dlg.DoModal(), kIdOk);
  desktop.Join();
}

// Only the https address is sent as an open message; the other two return false and send nothing.
TEST_F(RemoteDisplayTest, OnlyWebAddressesGoToTheDesktopToOpen) {
  std::vector<json> opened;
  FakeDesktop desktop([&](FakeDesktop& d) {
    d.Expect("hello");
    for (json m = d.Next(); !m.empty(); m = d.Next()) opened.push_back(m);
  });
  Attach(desktop);
  EXPECT_TRUE(display_->OpenAddress("https://example.org/vendor"));
  EXPECT_FALSE(display_->OpenAddress("javascript:alert(1)"));
  EXPECT_FALSE(display_->OpenAddress("file:///etc/passwd"));
  // The earlier display is restored before the remote one is destroyed, so the window system never
  // points at a deleted display.
  WindowSystem::Get().SetDisplay(previous_);
  display_.reset();  // hangs up, which ends the script
  desktop.Join();
  EXPECT_EQ(opened, (std::vector<json>{{{"type", "open"}, {"address", "https://example.org/vendor"}}}));
}

// A socket nobody listens on reports connection refused, a 200-character path reports E_INVALIDARG
// because it does not fit a Unix socket address, and the environment variable cleared for this
// scope also gives E_INVALIDARG.
TEST(RemoteDisplayConnect, ReportsWhyItCannotConnect) {
  nimba::test::TempDir dir;
  HRESULT status = S_OK;
  EXPECT_EQ(RemoteDisplay::Connect((dir / "nobody.sock").string(), "t", &status), nullptr);
  EXPECT_EQ(status, HresultFromWin32(ERROR_CONNECTION_REFUSED));
  EXPECT_EQ(RemoteDisplay::Connect(std::string(200, 'x'), "t", &status), nullptr);
  EXPECT_EQ(status, E_INVALIDARG);
  {
    nimba::test::ScopedEnv unset(kDisplayVariable, "");
    EXPECT_EQ(ConnectDisplayFromEnvironment("t"), E_INVALIDARG);
  }
}

}  // namespace
}  // namespace plat::ui
