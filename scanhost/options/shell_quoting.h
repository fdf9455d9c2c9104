// The command line as the outputs record it, secrets masked.
#pragma once

#include <string>
#include <vector>

// What stands for a secret wherever the program would show it.
constexpr const char* kSecretMask = "****";

// The options whose values are secrets, as the parser knows them.
struct SecretOptions {
  std::vector<std::string> longNames;   // without the dashes
  std::vector<std::string> shortNames;  // one letter each
};

// One argument as a shell takes it back: plain, or in single quotes.
std::string ShellQuoted(const std::string& argument);

// The command line as a shell would take it back: arguments with anything
// but plain characters in single quotes; the value of each option in
// `secrets` (--opt VALUE, --opt=VALUE, -o VALUE, -oVALUE) is kSecretMask.
std::string QuotedCommand(int argc, char** argv, const SecretOptions& secrets);
