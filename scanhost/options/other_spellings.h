// What users of nmap, fping, arp-scan and net-snmp type: nmap's spellings
// taken as our own options, and the other tools' options, each answered in
// one line with what scanhost does instead.
#pragma once

#include <string>
#include <vector>

#include "scanhost/options/option_guesses.h"
#include "scanhost/options/shell_quoting.h"

// nmap's spelling of one of our options (-iL, -Pn, --excludefile): CLI11
// names have one dash and one letter, or two dashes.
bool IsOtherSpelling(const std::string& argument);

// The arguments in our own spellings, in `arguments`; false with the
// answers in `refusal` when some are other tools' habits: each answered for
// what its tool means by it ("-v: --snmp-version 1, 2c or 3 ..." for -v2c or
// -v 2c), in the order given, then the scanhost command line that does what
// they meant. The value after one of our options that takes one (`names`)
// is its value, whatever it looks like, and no answer repeats a value of a
// secret (`secrets`, or the habits' community and passwords). Arguments
// after "--" are taken as they are.
bool RespellArguments(int argc, char** argv, const OptionNames& names, const SecretOptions& secrets,
                      std::vector<std::string>* arguments, std::string* refusal);

// Every habit's answer, as RespellArguments gives it.
std::vector<std::string> HabitAnswers();

// The options of scanhost that the offered command lines put in the
// habits' place ("--snmp-user", "-Pn --all --columns Name").
std::vector<std::string> HabitReplacements();
