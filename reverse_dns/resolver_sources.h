// Which source the system resolver took a reverse answer from, read from the
// bytes of its configuration files (nsswitch.conf's hosts line, the hosts file).
#pragma once

#include <cstddef>
#include <cstdint>

// A configuration file's bytes as read, or `present` false when it could
// not be read (missing, unreadable, too large).
struct FileBytes {
  const char* bytes;
  std::size_t size;
  bool present;
};

struct HostsOrder {
  bool dnsListed = false;       // "dns" is one of the hosts sources
  bool filesBeforeDns = false;  // "files" comes before "dns"
};

// Reads the "hosts:" line. Without a file or a hosts line the C library's
// own default holds: "dns [!UNAVAIL=return] files".
HostsOrder ParseHostsOrder(FileBytes nsswitch);

// True when a line of the hosts file names `address` (in_addr form) with at
// least one host name, the address written as the C library reads it
// (inet_aton forms: a.b.c.d, a.b.c, a.b, a; decimal, 0octal, 0xhex).
bool HostsFileHasAddress(FileBytes hosts, uint32_t address);

// The decision: whether a host entry for `address` came from DNS, so that
// DNS may be asked for the names the entry left out. A hosts file that
// cannot be read while it comes first counts as "it may have answered".
bool EntryCameFromDns(FileBytes nsswitch, FileBytes hosts, uint32_t address);
