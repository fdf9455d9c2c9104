// Ctrl-C, SIGTERM and SIGHUP during a scan: the first asks the scan to stop
// after the running calls; a second ends the process at once. The host may
// ask for the same stop for a cause of its own (its output failed).
#pragma once

#include <atomic>

// Installs the handlers. Call on the main thread before any worker starts.
void WatchInterrupts();

// Set once SIGINT, SIGTERM or SIGHUP has arrived, or RequestStop was called:
// the scan's stop flag.
const std::atomic<bool>& InterruptRequested();

// Stops the scan as a signal would, without a signal's exit status.
void RequestStop();

// Whether one of the signals arrived.
bool InterruptSignalled();

// The exit status for the signal that arrived: 130 for SIGINT, 143 for
// SIGTERM, 129 for SIGHUP.
int InterruptExitStatus();
