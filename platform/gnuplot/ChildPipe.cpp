/*
 * Writes a whole buffer to a pipe, continuing after short and interrupted writes, and restores the
 * thread's signal mask at the end.
 */
#include "platform/gnuplot/ChildPipe.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

bool WriteWithoutSigpipe(int fd, const std::string& bytes) {
  sigset_t pipe, old, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigemptyset(&pending);
  sigpending(&pending);
  // A SIGPIPE pending before the write is not ours to remove; pending ones do not queue, so the
  // two could not be told apart later.
  const bool wasPending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe, &old);
  size_t done = 0;
  bool ok = true;
  int error = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      error = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Must come before the mask is restored, or the pending signal would be delivered then. The zero
  // timeout avoids waiting when none is pending.
  if (!ok && error == EPIPE && !wasPending) {
    const timespec zero{0, 0};
    while (sigtimedwait(&pipe, nullptr, &zero) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return ok;
}
