// What users of nmap, fping, arp-scan and net-snmp type: nmap's spellings
// taken as our own options, and the other tools' options, each answered in
// one line with what scanhost does instead.
#pragma once

#include <string>
#include <vector>

// nmap's spelling of one of our options (-iL, -Pn, --excludefile): CLI11
// names have one dash and one letter, or two dashes.
bool IsOtherSpelling(const std::string& argument);

// The arguments in our own spellings, in `arguments`; false with the answer
// in `refusal` when one is another tool's habit: "-v: --snmp-version 1, 2c
// or 3 ..." for -v2c or -v 2c. Arguments after "--" are taken as they are.
bool RespellArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* refusal);

// Every habit's answer, as RespellArguments gives it.
std::vector<std::string> HabitAnswers();
