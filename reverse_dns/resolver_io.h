// Platform steps of the alias column beyond the host entry: the resolver's
// configuration files and the reverse question asked of DNS directly.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ResolverFile { NameServiceSwitch, Hosts };

// Larger configuration files are taken as unreadable rather than read.
constexpr std::size_t kMostResolverFile = 1 << 20;

// The largest DNS message.
constexpr std::size_t kMostDnsReply = 65535;

enum class FileRead { Read, Missing, Failed };

// A whole file's bytes, on the heap; ReleaseResolverFile gives them back.
struct ResolverFileBytes {
  char* bytes;
  std::size_t size;
};

// Reads the whole file. Missing when it does not exist; Failed when it
// cannot be read or is larger than kMostResolverFile. Either way `file` is
// ready for ReleaseResolverFile.
FileRead ReadResolverFile(ResolverFile which, ResolverFileBytes* file);
void ReleaseResolverFile(ResolverFileBytes* file);

// Asks DNS, with the system resolver's settings, the PTR question for
// `name`; the reply's bytes go into `reply` (kMostDnsReply bytes). Returns
// their number, or 0 when no usable reply came (none, an error, or no such
// query on this platform).
std::size_t QueryReverseName(const char* name, unsigned char* reply);
