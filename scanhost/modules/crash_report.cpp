// Crash handlers that only read a per-thread record and write(2) one line.
#include "scanhost/modules/crash_report.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>

#include "plugin_api/decimal_text.h"
#include "util/diagnostics.h"

namespace {

// Plain data in static TLS: the handler runs on the thread that crashed and
// reads what that thread wrote before its call.
struct CallRecord {
  const char* module;
  uint32_t address;
};
thread_local CallRecord current{nullptr, 0};

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Async-signal-safe appenders into a fixed buffer.
void Put(char* line, size_t size, size_t* used, const char* piece) {
  for (; *piece != '\0' && *used + 1 < size; ++piece) line[(*used)++] = *piece;
}
void PutNumber(char* line, size_t size, size_t* used, unsigned value) {
  char digits[kMostDecimalDigits + 1];
  const size_t count = DecimalDigits(value, digits);
  for (size_t i = 0; i < count && *used + 1 < size; ++i) line[(*used)++] = digits[i];
}

extern "C" void OnCrash(int signal) {
  char line[512];
  const size_t length = FormatCrashLine(line, sizeof line, signal, current.module, current.address);
  ssize_t ignored = write(STDERR_FILENO, line, length);
  (void)ignored;
  // End with the signal's own status: the default action, raised again.
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// exit() runs the exit handlers on the thread that called it: a call in
// progress there is a module ending the process from its Scan.
extern "C" void OnExit() {
  if (current.module == nullptr) return;
  char line[512];
  const size_t length = FormatCrashLine(line, sizeof line, 0, current.module, current.address);
  ssize_t ignored = write(STDERR_FILENO, line, length);
  (void)ignored;
  _exit(kModuleExitStatus);
}

}  // namespace

size_t FormatCrashLine(char* line, size_t size, int signal, const char* module, uint32_t address) {
  size_t used = 0;
  const char* name = signal != 0 ? sigabbrev_np(signal) : nullptr;
  Put(line, size, &used, kComplaintPrefix);
  if (module == nullptr) {
    Put(line, size, &used, "crashed (SIG");
    Put(line, size, &used, name != nullptr ? name : "?");
    Put(line, size, &used, ") outside any module's Scan\n");
    line[used] = '\0';
    return used;
  }
  Put(line, size, &used, "module ");
  Put(line, size, &used, module);
  if (signal == 0) {
    Put(line, size, &used, " called exit while scanning ");
  } else {
    Put(line, size, &used, " crashed (SIG");
    Put(line, size, &used, name != nullptr ? name : "?");
    Put(line, size, &used, ") while scanning ");
  }
  const auto* octet = reinterpret_cast<const unsigned char*>(&address);
  for (int i = 0; i < 4; ++i) {
    if (i > 0) Put(line, size, &used, ".");
    PutNumber(line, size, &used, octet[i]);
  }
  if (signal == 0) Put(line, size, &used, "; the scan is unfinished");
  Put(line, size, &used, "\n");
  line[used] = '\0';
  return used;
}

void WatchCrashes() {
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  // The handler runs once; a second fault inside it takes the default.
  action.sa_flags = static_cast<int>(SA_RESETHAND);  // an unsigned literal in glibc
  for (const int signal : kCrashSignals) sigaction(signal, &action, nullptr);
}

void WatchModuleExits() { std::atexit(OnExit); }

void NoteCallStart(const char* module, uint32_t address) { current = CallRecord{module, address}; }

void NoteCallEnd() { current = CallRecord{nullptr, 0}; }
