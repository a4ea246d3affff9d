#include "platform/ads/ldap/watchdog.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace plat::ads::ldap {
namespace {

struct SocketPair {
  SocketPair() { EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fd), 0); }
  ~SocketPair() { Close(); }
  void Close() {
    for (int& f : fd) {
      if (f >= 0) ::close(f);
      f = -1;
    }
  }
  // Whether a byte still goes from one end to the other.
  bool Works() const {
    char c = 'x';
    return ::send(fd[1], &c, 1, MSG_NOSIGNAL) == 1 && ::recv(fd[0], &c, 1, MSG_DONTWAIT) == 1;
  }
  int fd[2] = {-1, -1};
};

void LetFire(Watchdog& dog) {
  Watchdog::Watch watch(dog, std::chrono::milliseconds(20));
  for (int i = 0; i < 200 && !watch.fired(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(watch.fired());
}

// libldap closes a connection's socket itself; its number may then go to any other file of the
// process. A watchdog firing late must cut only the connection it was given.
TEST(Watchdog, CutsItsConnectionAndNeverAFileThatReusedItsNumber) {
  Watchdog dog;
  SocketPair connection;
  dog.SetSocket(connection.fd[0]);
  LetFire(dog);
  char c;
  EXPECT_EQ(::recv(connection.fd[0], &c, 1, 0), 0) << "a blocked read returns at once";

  SocketPair old;
  dog.SetSocket(old.fd[0]);
  const int number = old.fd[0];
  old.Close();
  SocketPair unrelated;
  if (unrelated.fd[0] != number && unrelated.fd[1] != number)
    GTEST_SKIP() << "the closed number was not reused";
  LetFire(dog);
  EXPECT_TRUE(unrelated.Works());
}

}  // namespace
}  // namespace plat::ads::ldap
