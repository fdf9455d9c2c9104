// The scanhost program run by a test, its output and error kept in files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_dir.h"

class ScanhostProcess {
 public:
  // Starts SCANHOST_PROGRAM with `arguments` (through `launcher` when given,
  // e.g. {"prlimit", "--nofile=64:64", "--"}) and extra "NAME=value" entries
  // in its environment; standard input is /dev/null.
  explicit ScanhostProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment = {},
                           const std::vector<std::string>& launcher = {});

  // Waits for the end, at most `seconds`; the exit status, 128 + N when
  // signal N ended it, or -1 when it was still running (it is then killed).
  int Wait(int seconds) { return process_->Wait(seconds); }
  // Waits at most `seconds` until the output so far contains `piece`.
  bool WaitForOutput(const std::string& piece, int seconds);
  void Signal(int signal) { process_->Signal(signal); }

  std::string Output() const;  // standard output so far
  std::string Errors() const;  // standard error so far

 private:
  ScratchDir dir_;
  std::unique_ptr<ChildProcess> process_;
};

// Runs scanhost to its end (at most 60 s) and gives the exit status, the
// output and the errors.
struct ScanhostRun {
  int status;
  std::string output;
  std::string errors;
};
ScanhostRun RunScanhost(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment = {},
                        const std::vector<std::string>& launcher = {});
