// When a module crashes, aborts or calls exit inside Scan: one line on
// standard error naming the module file and the address, then the signal's
// own ending (for exit, status 1: the scan did not finish).
#pragma once

#include <cstddef>
#include <cstdint>

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// Call on the main thread before any worker starts.
void WatchCrashes();

// Catches exit() called inside a module's Scan, which would otherwise end
// scanhost with the module's status and no rows. Call once the modules are
// started, just before the scan: exit handlers run newest first, so this one
// runs before any other that the host or a module set up.
void WatchModuleExits();

// The calling thread's call in progress, kept for the handler: set before
// each Scan (`module` must outlive the call; `address` in network order) and
// cleared after it.
void NoteCallStart(const char* module, uint32_t address);
void NoteCallEnd();

// The line the handler writes, into `line` (at least 160 bytes): exposed
// for tests; `signal` 0 for a call of exit. Returns its length.
size_t FormatCrashLine(char* line, size_t size, int signal, const char* module, uint32_t address);

// The exit status after a module called exit during its Scan.
constexpr int kModuleExitStatus = 1;
