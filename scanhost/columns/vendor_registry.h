// The Vendor column: the organisation that the IEEE registry lists for the
// prefix of a hardware address (MA-L, MA-M and MA-S blocks), read from the
// registry's text files as Debian's ieee-data package installs them.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "scanhost/columns/registry_file.h"

// The Vendor column's words where the registry names no organisation.
constexpr const char* kLocallyAdministered = "(locally administered)";
constexpr const char* kUnregistered = "(unregistered)";

class VendorRegistry {
 public:
  // Adds the entries of one registry text: a "(hex)" line with the 24-bit
  // prefix and the organisation, then a "(base 16)" line with the same
  // prefix (MA-L) or the range of the block under it (000000-0FFFFF for an
  // MA-M block, 000000-000FFF for an MA-S one). Other lines are skipped, and
  // so is an entry whose lines do not agree. Returns the entries added.
  size_t Read(std::istream& in);
  // Read from a file; false with the reason when it cannot be read, is no
  // regular file, or exceeds kMostRegistryBytes or kMostRegistryLine.
  bool ReadFile(const std::string& path, size_t* added, std::string* error);

  // The organisation for a hardware address written as the ARP MAC column
  // writes it ("00:00:0C:12:34:56"), the longest registered prefix first;
  // empty for a locally administered address, an unknown prefix or a text
  // that is not a hardware address.
  std::string Find(const std::string& hardwareAddress) const;

  // The Vendor column's text: the organisation, else words that tell an
  // unknown maker from one not asked for: kLocallyAdministered for an
  // address its owner set, kUnregistered for a unicast address no entry
  // covers. "" for a text that is no unicast hardware address, and for any
  // address while the registry holds nothing (-v says why).
  std::string Words(const std::string& hardwareAddress) const;

  size_t Size() const { return size_; }

 private:
  // Per prefix length in bits, longest first: the prefix's value to its
  // organisation.
  std::map<unsigned, std::unordered_map<uint64_t, std::string>, std::greater<unsigned>> blocks_;
  size_t size_ = 0;
};

// The registry files that ieee-data installs: MA-S, MA-M and MA-L.
std::vector<std::string> DefaultVendorFiles();

// Reads the files named with --vendor-file (`given`), each of which must be
// readable and hold entries (else false and a one-line `error`), or, with
// none given, the default files, where a file that cannot be read leaves
// its blocks out and `note` says why (for -v).
bool LoadVendorRegistry(const std::vector<std::string>& given, VendorRegistry* registry,
                        std::string* error, std::string* note);
