// QuotedCommand.
#include "scanhost/options/shell_quoting.h"

#include <algorithm>

#include "scanhost/options/option_name.h"

namespace {

std::string Quoted(const std::string& argument) {
  const bool plain = !argument.empty() && argument.find_first_not_of(
                                              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789-_./,:=@+%") == std::string::npos;
  if (plain) return argument;
  std::string quoted = "'";
  for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// How `argument` gives a secret: not at all, its value in the next argument,
// or its value from `valueAt` on.
enum class SecretForm { None, NextArgument, Attached };

SecretForm FormOf(const std::string& argument, const SecretOptions& secrets, size_t* valueAt) {
  if (argument.size() < 2 || argument[0] != '-') return SecretForm::None;
  const bool longName = argument[1] == '-';
  bool joined = false;
  const std::string name = BareOptionName(argument, &joined);
  const std::vector<std::string>& names = longName ? secrets.longNames : secrets.shortNames;
  if (std::find(names.begin(), names.end(), name) == names.end()) return SecretForm::None;
  *valueAt = longName ? argument.find('=') + 1 : 2;
  return joined ? SecretForm::Attached : SecretForm::NextArgument;
}

}  // namespace

std::string ShellQuoted(const std::string& argument) { return Quoted(argument); }

std::string QuotedCommand(int argc, char** argv, const SecretOptions& secrets) {
  std::string command;
  bool options = true;  // before "--", after which all are targets
  bool maskNext = false;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    // The mask as it is: it stands for a value that is not there to quote.
    std::string shown;
    if (maskNext) {
      shown = kSecretMask;
      maskNext = false;
    } else if (i > 0 && options) {
      size_t valueAt = 0;
      switch (FormOf(argument, secrets, &valueAt)) {
        case SecretForm::NextArgument:
          maskNext = true;
          shown = Quoted(argument);
          break;
        case SecretForm::Attached:
          shown = Quoted(argument.substr(0, valueAt)) + kSecretMask;
          break;
        case SecretForm::None:
          options = argument != "--";
          shown = Quoted(argument);
          break;
      }
    } else {
      shown = Quoted(argument);
    }
    command += (i ? " " : "") + shown;
  }
  return command;
}
