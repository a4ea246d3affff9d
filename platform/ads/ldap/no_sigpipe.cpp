/*
 * Blocks SIGPIPE for the calling thread while a ScopedNoSigpipe lives. On destruction, a SIGPIPE
 * that became pending meanwhile is taken with a zero-timeout sigtimedwait, and then the saved mask
 * is restored.
 */
#include "platform/ads/ldap/no_sigpipe.h"

#include <pthread.h>

#include <ctime>

namespace plat::ads::ldap {

ScopedNoSigpipe::ScopedNoSigpipe() {
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  was_pending_ = sigismember(&pending, SIGPIPE) == 1;
  sigset_t block;
  sigemptyset(&block);
  sigaddset(&block, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &block, &old_mask_);
}

ScopedNoSigpipe::~ScopedNoSigpipe() {
  // A SIGPIPE already pending before construction is left pending, since this scope did not raise
  // it.
  if (!was_pending_) {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      const timespec now{0, 0};
      sigtimedwait(&pipe_only, nullptr, &now);
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
}

}  // namespace plat::ads::ldap
