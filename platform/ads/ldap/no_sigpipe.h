#pragma once
// Writing to a connection the server has closed raises SIGPIPE, which would end the process.
// While one of these lives, the calling thread has SIGPIPE blocked (the write fails with
// EPIPE instead); a SIGPIPE raised meanwhile is consumed before the mask is restored.
#include <signal.h>

namespace plat::ads::ldap {

class ScopedNoSigpipe {
 public:
  ScopedNoSigpipe();
  ~ScopedNoSigpipe();
  ScopedNoSigpipe(const ScopedNoSigpipe&) = delete;
  ScopedNoSigpipe& operator=(const ScopedNoSigpipe&) = delete;

 private:
  sigset_t old_mask_;
  bool was_pending_ = false;
};

}  // namespace plat::ads::ldap
