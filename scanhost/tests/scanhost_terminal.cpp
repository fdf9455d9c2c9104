// RunScanhostOnTerminal: forkpty, the output read until the terminal closes,
// a bounded wait and a kill by pid.
#include "scanhost/tests/scanhost_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

ScanhostRun RunScanhostOnTerminal(const std::vector<std::string>& arguments, unsigned short columns,
                                  const std::vector<std::string>& environment) {
  std::vector<std::string> argv{SCANHOST_PROGRAM};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  termios raw{};
  cfmakeraw(&raw);
  winsize size{};
  size.ws_row = 24;
  size.ws_col = columns;
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, &raw, &size);
  if (pid < 0) return {-1, "", "forkpty failed"};
  if (pid == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    for (const std::string& entry : environment) putenv(const_cast<char*>(entry.c_str()));
    execv(args[0], args.data());
    _exit(127);
  }
  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(terminal, buffer, sizeof buffer);
    if (got <= 0) break;  // EIO once the program and its terminal are gone
    output.append(buffer, static_cast<size_t>(got));
  }
  // The terminal closes as the program ends; give it a moment to be reaped.
  int status = 0;
  bool reaped = false;
  for (int tries = 0; tries < 250 && !reaped; ++tries) {
    reaped = waitpid(pid, &status, WNOHANG) == pid;
    if (!reaped) poll(nullptr, 0, 20);
  }
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  close(terminal);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output, ""};
}
