// What users of nmap type: the two spellings taken as our own options, and
// the options scanhost has no counterpart of, each answered with a pointer
// to what it does instead.
#pragma once

#include <string>
#include <vector>

// nmap's spelling of one of our options (-iL, -Pn): CLI11 names have one
// dash and one letter, or two dashes.
bool IsOtherSpelling(const std::string& argument);

// The arguments in our own spellings, in `arguments`; false with the answer
// in `refusal` when one is an nmap option we have no counterpart of.
bool RespellArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* refusal);
