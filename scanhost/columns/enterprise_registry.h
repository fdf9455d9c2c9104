// The Maker column: the organisation that IANA's registry of private
// enterprise numbers lists for the number in a SysObjectID
// (1.3.6.1.4.1.NUMBER...), read from the registry as Debian's
// libwireshark-data installs it (enterprises.tsv).
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <unordered_map>

#include "scanhost/columns/registry_file.h"

// The longest organisation taken; the registry's are under 200 bytes.
constexpr size_t kMostEnterpriseName = 256;

class EnterpriseRegistry {
 public:
  // Adds the entries of a registry text: lines of a decimal number (at most
  // 2^32-1, no leading zeros), spaces or tabs, and the organisation. Lines
  // starting with '#', blank lines and malformed ones are skipped (a tab
  // then '#' ends the entry: a remark), and so is
  // an organisation that is not printable UTF-8 or longer than
  // kMostEnterpriseName; tabs inside a name become one space. The first entry
  // of a number is kept. Returns the entries added.
  size_t Read(std::istream& in);
  // Read from a file; false with the reason when it cannot be read, is no
  // regular file, or exceeds kMostRegistryBytes or kMostRegistryLine.
  bool ReadFile(const std::string& path, size_t* added, std::string* error);

  // The organisation registered for `number`, or "".
  std::string Find(uint32_t number) const;

  // The Maker column's text for a SysObjectID as the column writes it:
  // "net-snmp (8072)", or "enterprise 99999 (unregistered)" for a number the
  // registry does not list; "" for a text that is no object identifier under
  // 1.3.6.1.4.1, and for any while the registry holds nothing (-v says why).
  std::string Words(const std::string& objectId) const;

  size_t Size() const { return names_.size(); }

 private:
  std::unordered_map<uint32_t, std::string> names_;
};

// The enterprise number of a SysObjectID ("1.3.6.1.4.1.8072.3.2.10" or with
// a leading dot): the arc after 1.3.6.1.4.1; false for any other text.
bool EnterpriseNumberOf(const std::string& objectId, uint32_t* number);

// The number a Maker text carries, as Words writes it; false for any other text.
bool EnterpriseNumberInMaker(const std::string& makerText, uint32_t* number);

// The registry file libwireshark-data installs.
std::string DefaultEnterpriseFile();

// Reads the file named with --enterprise-file (`given`), which must be
// readable and hold entries (else false and a one-line `error`), or, with
// none given, the default file, where a file that cannot be read leaves the
// registry empty and `note` says why (for -v).
bool LoadEnterpriseRegistry(const std::string& given, EnterpriseRegistry* registry,
                            std::string* error, std::string* note);
