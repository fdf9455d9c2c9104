// QuotedCommand.
#include "scanhost/options/shell_quoting.h"

std::string QuotedCommand(int argc, char** argv) {
  std::string command;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool plain = !argument.empty() &&
                       argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                  "0123456789-_./,:=@+%") == std::string::npos;
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += (i ? " " : "") + (plain ? argument : quoted + "'");
  }
  return command;
}
