// A program that a test (or a helper of the tests) starts, waits for and
// stops by its own process id; its output goes to files.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
 public:
  // Starts argv[0] (searched in PATH) with extra "NAME=value" entries added
  // to the environment and standard input from /dev/null. Standard output
  // goes to `outPath`, standard error to `errPath` (empty: to `outPath`).
  ChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& outPath, const std::string& errPath = "");
  ~ChildProcess();  // stops it: SIGTERM, then SIGKILL after a bounded wait
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();  // false once it has exited
  // Waits for the end, at most `seconds`: the exit status, 128 + N when
  // signal N ended it, or -1 when it still ran (it is then killed).
  int Wait(int seconds);
  void Signal(int signal);

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = -1;
};
