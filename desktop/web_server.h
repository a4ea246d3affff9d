#pragma once
// The browser side of the desktop: one page on 127.0.0.1, admitted by the per-start key (then
// a session cookie), the stream of window events, the user's input, and web view documents.
// Serves only its own embedded page files and what clients pushed.
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "desktop/admission.h"
#include "desktop/desktop_state.h"
#include "desktop/display_server.h"

namespace webdesk {

class GatedServer;

class WebServer {
 public:
  WebServer(DesktopState& state, InputSink& input);
  ~WebServer();

  // Binds 127.0.0.1:port (0: any free port) and makes this start's secrets; false with
  // 'error' set on failure.
  bool Bind(int port, std::string* error);
  int port() const { return port_; }
  // Valid after Bind.
  const AdmissionPolicy& policy() const { return *policy_; }
  // A new address whose key admits one more browser (the old key stops admitting); nullopt
  // when no random bytes can be read. Valid after Bind.
  std::optional<std::string> NewAddress();

  // Serves in a thread of its own until Stop.
  void Start();
  void Stop();

 private:
  void Routes();

  DesktopState& state_;
  InputSink& input_;
  std::unique_ptr<GatedServer> server_;
  std::optional<AdmissionPolicy> policy_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace webdesk
