#pragma once
// The HTTP library's server with the desktop's own front door. Every connection is first read
// by one thread of ours, up to the end of a request's head and within HeadLimits (line lengths,
// header count and size, idle time, time to send the head); only then does one of our workers
// hand the head, already in memory, to the library. So a process that sends nothing, sends
// slowly or sends without end holds no worker and at most a few kilobytes, and the browser's
// own requests keep being served meanwhile. Kept-alive connections go back to the reader
// between requests.
#include <httplib.h>

#include <cstddef>
#include <memory>

#include "desktop/request_head.h"

namespace webdesk {

class GatedServer : public httplib::Server {
 public:
  GatedServer(HeadLimits limits, std::size_t workers);
  ~GatedServer() override;

  // Closes every connection not being served and ends the reader and the workers, once the
  // requests being served have ended. Call after stop() and the end of listen_after_bind().
  void StopConnections();

 private:
  struct Gate;
  // Called by the library for each accepted connection: the connection goes to the reader.
  bool process_and_close_socket(socket_t sock) override;

  std::unique_ptr<Gate> gate_;
};

}  // namespace webdesk
