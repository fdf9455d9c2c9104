// RaiseOpenFileLimit and ReadMachineLimits from getrlimit and /proc.
#include "scanhost/schedule/machine_limits.h"

#include <dirent.h>
#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Descriptors kept for the host itself: output file, resolver, progress.
constexpr uint64_t kHostDescriptors = 16;

uint64_t ReadNumber(const char* path, uint64_t fallback) {
  std::ifstream in(path);
  uint64_t value = 0;
  return in >> value ? value : fallback;
}

uint64_t CountEntries(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return 0;
  uint64_t count = 0;
  while (const dirent* entry = readdir(dir))
    if (entry->d_name[0] != '.') ++count;
  closedir(dir);
  return count;
}

uint64_t CountLines(const char* path) {
  std::ifstream in(path);
  uint64_t count = 0;
  for (std::string line; std::getline(in, line);) ++count;
  return count;
}

// Threads and processes on the whole machine now: /proc/loadavg's "r/total".
uint64_t TasksNow() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c, tasks;
  if (!(in >> a >> b >> c >> tasks)) return 0;
  const size_t slash = tasks.find('/');
  return slash == std::string::npos ? 0 : std::stoull(tasks.substr(slash + 1));
}

uint64_t AvailableMemory() {
  std::ifstream in("/proc/meminfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string name;
    uint64_t kib = 0;
    if (fields >> name >> kib && name == "MemAvailable:") return kib * 1024;
  }
  return 0;
}

uint64_t Room(uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; }

}  // namespace

uint64_t RaiseOpenFileLimit() {
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 0;
  if (files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    getrlimit(RLIMIT_NOFILE, &files);
  }
  return files.rlim_cur;
}

MachineLimits ReadMachineLimits(uint64_t openFileLimit) {
  MachineLimits limits;
  limits.descriptors = Room(openFileLimit, CountEntries("/proc/self/fd") + kHostDescriptors);

  uint64_t threadLimit = std::min(ReadNumber("/proc/sys/kernel/threads-max", 32768),
                                  ReadNumber("/proc/sys/kernel/pid_max", 32768));
  rlimit processes{};
  if (getrlimit(RLIMIT_NPROC, &processes) == 0 && processes.rlim_cur != RLIM_INFINITY)
    threadLimit = std::min<uint64_t>(threadLimit, processes.rlim_cur);
  uint64_t room = Room(threadLimit, TasksNow());
  // Each thread's stack is two mappings: the stack and its guard page.
  const uint64_t maps =
      Room(ReadNumber("/proc/sys/vm/max_map_count", 65530), CountLines("/proc/self/maps") + 1024) /
      2;
  room = std::min(room * 3 / 4, maps);
  limits.threads = room;
  limits.memoryBytes = AvailableMemory() / 4;
  return limits;
}
