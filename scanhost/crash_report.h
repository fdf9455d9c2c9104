// When a module crashes or aborts inside Scan: one line on standard error
// naming the module file and the address, then the signal's own ending.
#pragma once

#include <cstddef>
#include <cstdint>

// Installs the handlers for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
// Call on the main thread before any worker starts.
void WatchCrashes();

// The calling thread's call in progress, kept for the handler: set before
// each Scan (`module` must outlive the call; `address` in network order) and
// cleared after it.
void NoteCallStart(const char* module, uint32_t address);
void NoteCallEnd();

// The line the handler writes, into `line` (at least 160 bytes): exposed
// for tests. Returns its length.
size_t FormatCrashLine(char* line, size_t size, int signal, const char* module, uint32_t address);
