// webdesk: the web desktop. Accepts display clients on a private Unix socket, shows their
// windows in one browser page on 127.0.0.1, and sends the user's input back.
#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/child_program.h"
#include "desktop/desktop_state.h"
#include "desktop/display_server.h"
#include "desktop/options.h"
#include "desktop/socket_folder.h"
#include "desktop/web_server.h"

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

  // Signals are taken in this thread only; every thread started below inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&signals, s);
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
