// nmap's spellings, taken or answered.
#include "scanhost/options/other_spellings.h"

namespace {

struct Spelling {
  const char* given;
  const char* ours;
};
const Spelling kSpellings[] = {
    {"-iL", "--input-list"},
    {"-Pn", "--no-discovery"},
};

struct Habit {
  const char* given;
  const char* answer;
};
const Habit kHabits[] = {
    {"-oX", "-oX: scanhost writes no XML; -o FILE.json (or .jsonl, .csv, .html, .txt) "
            "writes the format its extension names"},
    {"-oN", "-oN: write the table to a file with -o FILE.txt"},
    {"-oG", "-oG: no grepable output; -o FILE.csv or -o FILE.jsonl writes one line per address"},
    {"-oA", "-oA: repeat -o, one file per format: -o scan.txt -o scan.csv -o scan.json"},
    {"-oS", "-oS: no such output; -o FILE.txt writes the table"},
    {"-6", "-6: IPv4 only: the modules' interface carries IPv4 addresses only"},
};

}  // namespace

bool IsOtherSpelling(const std::string& argument) {
  for (const Spelling& spelling : kSpellings)
    if (argument == spelling.given) return true;
  return false;
}

bool RespellArguments(int argc, char** argv, std::vector<std::string>* arguments,
                      std::string* refusal) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    for (const Habit& habit : kHabits) {
      if (argument != habit.given) continue;
      *refusal = habit.answer;
      return false;
    }
    std::string ours = argument;
    for (const Spelling& spelling : kSpellings)
      if (argument == spelling.given) ours = spelling.ours;
    arguments->push_back(ours);
    if (argument == "--") {
      for (++i; i < argc; ++i) arguments->push_back(argv[i]);
    }
  }
  return true;
}
