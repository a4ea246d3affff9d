// webdesk: the web desktop. Accepts display clients on a private Unix socket, shows their
// windows in one browser page on 127.0.0.1, and sends the user's input back.
#include <signal.h>

#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "desktop/child_program.h"
#include "desktop/desktop_state.h"
#include "desktop/display_server.h"
#include "desktop/options.h"
#include "desktop/socket_folder.h"
#include "desktop/web_server.h"
#include "platform/base/state.h"

int main(int argc, char** argv) {
  using namespace webdesk;
  std::string error;
  const std::optional<Options> options =
      ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
  if (!options) {
    std::fprintf(stderr, "webdesk: %s\n%s", error.c_str(), Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(Usage(), stdout);
    return 0;
  }
  if (!plat::FindStateFolder()) {
    std::fprintf(stderr, "webdesk: %s\n", plat::kNoStateFolder);
    return 1;
  }

  // Signals are taken in this thread only; every thread started below inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1}) sigaddset(&signals, s);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::optional<SocketFolder> folder = SocketFolder::Create(&error);
  if (!folder) {
    std::fprintf(stderr, "webdesk: %s\n", error.c_str());
    return 1;
  }
  DesktopState state;
  DisplayServer display(state);
  if (!display.Listen(folder->socket_path(), &error)) {
    std::fprintf(stderr, "webdesk: %s\n", error.c_str());
    return 1;
  }
  WebServer web(state, display);
  if (!web.Bind(options->port, &error)) {
    std::fprintf(stderr, "webdesk: %s\n", error.c_str());
    return 1;
  }
  display.Start();
  web.Start();
  std::printf("webdesk: display %s\n", folder->socket_path().c_str());
  std::printf("webdesk: open %s\n", web.policy().Address().c_str());
  // The address admits one browser. Another one needs a new address: Enter in this terminal, or
  // SIGUSR1, prints one.
  if (isatty(STDIN_FILENO)) {
    std::printf("webdesk: the address admits one browser; press Enter here for a new one\n");
    std::thread([] {
      char typed[256];
      for (ssize_t n; (n = ::read(STDIN_FILENO, typed, sizeof typed)) > 0;) {
        for (ssize_t i = 0; i < n; ++i)
          if (typed[i] == '\n') kill(getpid(), SIGUSR1);
      }
    }).detach();
  }
  std::fflush(stdout);

  ChildProgram child;
  const bool running_child = !options->run.empty();
  if (running_child && !child.Start(options->run, folder->socket_path(), &error)) {
    std::fprintf(stderr, "webdesk: %s\n", error.c_str());
    web.Stop();
    display.Stop();
    return 1;
  }

  int exit_code = 0;
  while (true) {
    int s = 0;
    if (sigwait(&signals, &s) != 0) continue;
    if (s == SIGUSR1) {
      const std::optional<std::string> address = web.NewAddress();
      if (address) {
        std::printf("webdesk: open %s\n", address->c_str());
      } else {
        std::fprintf(stderr, "webdesk: cannot make a new address: no random bytes\n");
      }
      std::fflush(stdout);
      continue;
    }
    if (s == SIGCHLD) {
      if (running_child && child.Ended()) {
        exit_code = child.exit_code();
        break;
      }
      continue;
    }
    exit_code = 128 + s;
    break;
  }
  // Clients hear goodbye first, then the page's stream ends.
  display.Stop();
  web.Stop();
  return exit_code;
}
