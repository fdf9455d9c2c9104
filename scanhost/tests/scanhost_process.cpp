// ScanhostProcess: the program as a ChildProcess with its output in files.
#include "scanhost/tests/scanhost_process.h"

#include <chrono>
#include <thread>

#include "tests/support/text_files.h"

namespace {

int Counter() {
  static int next = 0;
  return ++next;
}

}  // namespace

ScanhostProcess::ScanhostProcess(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment,
                                 const std::vector<std::string>& launcher)
    : dir_("scanhost-run-" + std::to_string(Counter())) {
  std::vector<std::string> argv = launcher;
  argv.push_back(SCANHOST_PROGRAM);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  process_ =
      std::make_unique<ChildProcess>(argv, environment, dir_.File("stdout"), dir_.File("stderr"));
}

bool ScanhostProcess::WaitForOutput(const std::string& piece, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Output().find(piece) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

std::string ScanhostProcess::Output() const { return ReadWholeFile(dir_.File("stdout")); }
std::string ScanhostProcess::Errors() const { return ReadWholeFile(dir_.File("stderr")); }

ScanhostRun RunScanhost(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment,
                        const std::vector<std::string>& launcher) {
  ScanhostProcess process(arguments, environment, launcher);
  const int status = process.Wait(60);
  return {status, process.Output(), process.Errors()};
}
