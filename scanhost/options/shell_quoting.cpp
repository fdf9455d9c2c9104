// QuotedCommand.
#include "scanhost/options/shell_quoting.h"

namespace {

std::string Quoted(const std::string& argument) {
  const bool plain = !argument.empty() &&
                     argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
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
  if (argument.compare(0, 2, "--") == 0) {
    const size_t equals = argument.find('=');
    const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos
                                                                            : equals - 2);
    for (const std::string& secret : secrets.longNames) {
      if (name != secret) continue;
      *valueAt = equals + 1;
      return equals == std::string::npos ? SecretForm::NextArgument : SecretForm::Attached;
    }
    return SecretForm::None;
  }
  if (argument.size() < 2 || argument[0] != '-') return SecretForm::None;
  for (const std::string& secret : secrets.shortNames) {
    if (argument.compare(1, secret.size(), secret) != 0) continue;
    *valueAt = 1 + secret.size();
    return argument.size() == *valueAt ? SecretForm::NextArgument : SecretForm::Attached;
  }
  return SecretForm::None;
}

}  // namespace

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
        case SecretForm::Attached: shown = Quoted(argument.substr(0, valueAt)) + kSecretMask; break;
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
