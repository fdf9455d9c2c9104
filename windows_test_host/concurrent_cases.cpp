// Scan of agentlabel and agentclock from several host threads at once, as the
// scanner drives them: one Init each, then every thread scans the short- and
// the long-description agent in turn, each text checked, then one Finalize.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRoundsPerThread = 4;  // each: one agentlabel and one agentclock Scan

struct Worker {
  PluginSet* plugins;
  int index;
  std::string failures;  // written by this worker only, read after it ended
};

void Fail(Worker& worker, int round, const std::string& what) {
  worker.failures += "thread " + std::to_string(worker.index) + " round " + std::to_string(round) +
                     ": " + what + "; ";
}

DWORD WINAPI ScanRounds(LPVOID argument) {
  auto& worker = *static_cast<Worker*>(argument);
  for (int round = 0; round < kRoundsPerThread; ++round) {
    // Threads and rounds alternate the agent, so both answer at once.
    const bool useLong = (worker.index + round) % 2 == 1;
    const std::string expected = useLong ? kLongAgentDescription : kAgentDescription;
    char text[300] = "";
    int32_t result = worker.plugins->agentlabel.library->Scan(
        useLong ? kLongAgentAddress : kAgentAddress, text, sizeof text);
    if (result != 1 || text != expected)
      Fail(worker, round, "agentlabel gave " + std::to_string(result) + ", " + Quoted(text));
    char uptime[64] = "";
    result = worker.plugins->agentclock.library->Scan(kAgentAddress, uptime, sizeof uptime);
    if (result != 1 || !LooksLikeUptime(uptime))
      Fail(worker, round, "agentclock gave " + std::to_string(result) + ", " + Quoted(uptime));
  }
  return 0;
}

}  // namespace

void RunConcurrentCases(PluginSet& plugins, CaseReport& report) {
  const std::string name = "agentlabel and agentclock Scan, " + std::to_string(kThreads) +
                           " threads x " + std::to_string(kRoundsPerThread) + " rounds";
  for (const PluginUnderTest* plugin : {&plugins.agentlabel, &plugins.agentclock}) {
    if (!plugin->problem().empty()) {
      report.NotRun(name, plugin->problem());
      return;
    }
  }
  CaseCheck check(name);
  // 32-bit Wine under qemu-i386 dies when two or more threads are in socket
  // calls at once (Wine's "unexpected trap -1": qemu gives its signal handler
  // no trap number), with plain Winsock calls and no plug-in loaded as well.
  const char* underQemu = std::getenv("PROBE_WINE_UNDER_QEMU");
  if (underQemu != nullptr && std::string(underQemu) == "1") {
    check.SkipBecause(
        "32-bit Wine under qemu-i386 crashes with socket calls on several threads at once, "
        "plug-in or not; the 64-bit host runs it under native 64-bit Wine");
    report.Record(check);
    return;
  }
  check.Expect(plugins.agentlabel.library->Init() == 1, "agentlabel Init did not return 1");
  check.Expect(plugins.agentclock.library->Init() == 1, "agentclock Init did not return 1");
  Worker workers[kThreads];
  HANDLE threads[kThreads];
  int started = 0;
  for (int i = 0; i < kThreads; ++i) {
    workers[i] = Worker{&plugins, i, {}};
    threads[started] = CreateThread(nullptr, 0, ScanRounds, &workers[i], 0, nullptr);
    if (threads[started] == nullptr) {
      check.Expect(false, "could not start thread " + std::to_string(i));
      continue;
    }
    ++started;
  }
  // Bounded by the Wine run's own time limit; every Scan ends within its wait.
  WaitForMultipleObjects(static_cast<DWORD>(started), threads, TRUE, INFINITE);
  for (int i = 0; i < started; ++i) CloseHandle(threads[i]);
  for (const Worker& worker : workers) check.Expect(worker.failures.empty(), worker.failures);
  check.Expect(plugins.agentlabel.library->Finalize() == 1, "agentlabel Finalize did not return 1");
  check.Expect(plugins.agentclock.library->Finalize() == 1, "agentclock Finalize did not return 1");
  ExpectCdecl(plugins.agentlabel, check);
  ExpectCdecl(plugins.agentclock, check);
  report.Record(check);
}
