// The -iL and --exclude-file lists: read as a stream, target by target.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "scanhost/targets/target_grammar.h"

// Reads `file` to its end through a TargetSplitter. False with errno's
// message in `error` when the file cannot be read; true (and the reading
// stopped) when `each` asked to stop.
bool ReadTargets(std::FILE* file, const TargetSplitter::Handler& each, std::string* error);

// Each target of a list file and where it stands ("-iL hosts.txt:3");
// returns false to stop.
using ListedTarget = std::function<bool(const std::string& target, const std::string& where)>;

// Reads the list file at `path` ("-": standard input) for `option`. False
// with a message naming the option and the file when it cannot be read;
// true (and the reading stopped) when `each` asked to stop.
bool ReadTargetFile(const std::string& path, const char* option, const ListedTarget& each,
                    std::string* error);
