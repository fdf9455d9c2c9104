// Reading the IEEE registry's text files and looking hardware addresses up.
#include "scanhost/columns/vendor_registry.h"

#include <cstring>
#include <sstream>

#include "scanhost/columns/registry_file.h"

namespace {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Exactly `digits` hexadecimal digits, with `separator` (or none when 0)
// after every second one.
bool ParseHex(const std::string& text, size_t digits, char separator, uint64_t* value) {
  const size_t length = separator != 0 ? digits + digits / 2 - 1 : digits;
  if (text.size() != length) return false;
  uint64_t number = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (separator != 0 && i % 3 == 2) {
      if (text[i] != separator) return false;
      continue;
    }
    const int digit = HexDigit(text[i]);
    if (digit < 0) return false;
    number = number << 4 | static_cast<uint64_t>(digit);
  }
  *value = number;
  return true;
}

// The text of a line before `marker` and after it, trimmed.
bool SplitAt(const std::string& line, const char* marker, std::string* before, std::string* after) {
  const size_t at = line.find(marker);
  if (at == std::string::npos) return false;
  *before = Trimmed(line.substr(0, at));
  *after = Trimmed(line.substr(at + std::strlen(marker)));
  return true;
}

}  // namespace

size_t VendorRegistry::Read(std::istream& in) {
  size_t added = 0;
  bool pending = false;  // a "(hex)" line waits for its "(base 16)" line
  uint64_t prefix = 0;
  std::string organisation;
  std::string line;
  while (std::getline(in, line)) {
    std::string before;
    std::string after;
    if (SplitAt(line, "(hex)", &before, &after)) {
      pending = ParseHex(before, 6, '-', &prefix) && !after.empty();
      organisation = after;
      continue;
    }
    if (!SplitAt(line, "(base 16)", &before, &after)) continue;
    if (!pending) continue;
    pending = false;
    // The block under the 24-bit prefix: all of it (MA-L), or a range of
    // the lower 24 bits whose low `hostBits` run from all 0 to all 1.
    uint64_t start = 0;
    uint64_t end = 0;
    unsigned hostBits = 24;
    uint64_t whole = 0;
    if (ParseHex(before, 6, 0, &whole)) {
      if (whole != prefix) continue;
    } else {
      const size_t dash = before.find('-');
      if (dash == std::string::npos || !ParseHex(before.substr(0, dash), 6, 0, &start) ||
          !ParseHex(Trimmed(before.substr(dash + 1)), 6, 0, &end))
        continue;
      const uint64_t span = start ^ end;
      // A block: the free bits are the low ones, all 0 at its start, all 1 at its end.
      if ((span & (span + 1)) != 0 || (start & span) != 0 || span == 0xFFFFFF) continue;
      hostBits = 0;
      while ((span >> hostBits) != 0) ++hostBits;
    }
    const unsigned bits = 48 - hostBits;
    const uint64_t key = ((prefix << 24) | start) >> hostBits;
    if (blocks_[bits].emplace(key, organisation).second) {
      ++added;
      ++size_;
    }
  }
  return added;
}

bool VendorRegistry::ReadFile(const std::string& path, size_t* added, std::string* error) {
  std::string text;
  if (!ReadRegistryText(path, &text, error)) return false;
  std::istringstream in(text);
  *added = Read(in);
  return true;
}

std::string VendorRegistry::Find(const std::string& hardwareAddress) const {
  uint64_t address = 0;
  if (!ParseHex(hardwareAddress, 12, ':', &address) &&
      !ParseHex(hardwareAddress, 12, '-', &address))
    return "";
  // Bit 1 of the first byte: set by the owner of the address, not the
  // manufacturer, so no registry entry speaks for it.
  if ((address >> 40) & 0x02) return "";
  for (const auto& [bits, block] : blocks_) {
    const auto found = block.find(address >> (48 - bits));
    if (found != block.end()) return found->second;
  }
  return "";
}

std::string VendorRegistry::Words(const std::string& hardwareAddress) const {
  uint64_t address = 0;
  if (size_ == 0 || (!ParseHex(hardwareAddress, 12, ':', &address) &&
                     !ParseHex(hardwareAddress, 12, '-', &address)))
    return "";
  // Bit 0 of the first byte: a group address, which no device answers from.
  if ((address >> 40) & 0x01) return "";
  if ((address >> 40) & 0x02) return kLocallyAdministered;
  const std::string found = Find(hardwareAddress);
  return found.empty() ? kUnregistered : found;
}

bool LoadVendorRegistry(const std::vector<std::string>& given, VendorRegistry* registry,
                        std::string* error, std::string* note) {
  for (const std::string& path : given) {
    size_t added = 0;
    std::string why;
    if (!registry->ReadFile(path, &added, &why)) {
      *error = "--vendor-file: cannot read " + path + ": " + why;
      return false;
    }
    if (added == 0) {
      *error = "--vendor-file: " + path +
               " holds no registry entries (lines such as \"00-00-0C   (hex)  NAME\", each "
               "followed by its \"(base 16)\" line)";
      return false;
    }
  }
  if (!given.empty()) return true;
  std::string unread;
  for (const std::string& path : DefaultVendorFiles()) {
    size_t added = 0;
    std::string why;
    if (!registry->ReadFile(path, &added, &why))
      unread += (unread.empty() ? "" : "; ") + path + ": " + why;
  }
  if (!unread.empty())
    *note = std::string("Vendor: cannot read ") + unread +
            (registry->Size() == 0 ? "; the column stays blank (Debian's ieee-data package "
                                     "installs the registry, --vendor-file names a copy)"
                                   : "; those blocks are left out");
  return true;
}

std::vector<std::string> DefaultVendorFiles() {
  return {"/usr/share/ieee-data/oui36.txt", "/usr/share/ieee-data/mam.txt",
          "/usr/share/ieee-data/oui.txt"};
}
