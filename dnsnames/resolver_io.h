// Platform steps of the alias column beyond the host entry: the resolver's
// configuration files and the reverse question asked of DNS directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class ResolverFile { NameServiceSwitch, Hosts };

// Larger configuration files are taken as unreadable rather than read.
constexpr std::size_t kMostResolverFile = 1 << 20;

enum class FileRead { Read, Missing, Failed };

// Reads the whole file into `bytes`. Missing when it does not exist; Failed
// when it cannot be read or is larger than kMostResolverFile.
FileRead ReadResolverFile(ResolverFile file, std::vector<char>& bytes);

// Asks DNS, with the system resolver's settings, the PTR question for
// `name`; the reply's bytes go into `reply`. Returns their number, or 0 when
// no usable reply came (none, an error, or no such query on this platform).
std::size_t QueryReverseName(const char* name, std::vector<unsigned char>& reply);
