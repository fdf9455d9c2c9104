// Signal handlers that only set flags (lock-free atomics) for the scan.
#include "scanhost/schedule/interrupt_signal.h"

#include <signal.h>
#include <unistd.h>

namespace {

std::atomic<bool> requested{false};
std::atomic<int> received{0};

extern "C" void OnInterrupt(int signal) {
  if (received.exchange(signal) != 0) _exit(128 + signal);  // asked twice: stop now
  requested.store(true);
}

static_assert(std::atomic<bool>::is_always_lock_free, "signal handler needs a lock-free flag");
static_assert(std::atomic<int>::is_always_lock_free, "signal handler needs a lock-free flag");

}  // namespace

void WatchInterrupts() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // A closed terminal or session (SIGHUP) ends the scan as SIGTERM does:
  // the rows so far are written and the output's format closed. Under
  // nohup, which ignores it, it stays ignored.
  struct sigaction before {};
  if (sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
    sigaction(SIGHUP, &action, nullptr);
}

const std::atomic<bool>& InterruptRequested() { return requested; }

void RequestStop() { requested.store(true); }

bool InterruptSignalled() { return received.load() != 0; }

int InterruptExitStatus() { return 128 + (received.load() == 0 ? SIGINT : received.load()); }
