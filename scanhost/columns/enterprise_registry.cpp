// Reading IANA's registry of private enterprise numbers and naming the
// maker of a SysObjectID.
#include "scanhost/columns/enterprise_registry.h"

#include <sstream>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal number of 1 to 10 digits without a leading zero (but "0"),
// within 32 bits.
bool ParseNumber(const std::string& text, uint32_t* number) {
  if (text.empty() || text.size() > 10 || (text[0] == '0' && text.size() > 1)) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  if (value > 0xFFFFFFFFULL) return false;
  *number = static_cast<uint32_t>(value);
  return true;
}

// The length of the UTF-8 sequence at `at` of a printable character (no C0,
// DEL or C1 control, no surrogate, no overlong form), or 0.
size_t PrintableUtf8At(const std::string& text, size_t at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x20 || lead == 0x7F) return 0;
  if (lead < 0x80) return 1;
  size_t length = 0;
  uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (byte(at + i) & 0x3Fu);
  }
  const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ||
      (code >= 0x80 && code <= 0x9F))
    return 0;
  return length;
}

// The organisation as the column shows it: runs of blanks made one space;
// "" when the text is not printable UTF-8 or too long.
std::string CheckedName(const std::string& text) {
  std::string name;
  for (size_t at = 0; at < text.size();) {
    if (IsBlank(text[at])) {
      while (at < text.size() && IsBlank(text[at])) ++at;
      name += ' ';
      continue;
    }
    const size_t length = PrintableUtf8At(text, at);
    if (length == 0) return "";
    name.append(text, at, length);
    at += length;
  }
  return name.size() > kMostEnterpriseName ? "" : name;
}

constexpr const char kEnterprisesArc[] = "1.3.6.1.4.1.";

}  // namespace

size_t EnterpriseRegistry::Read(std::istream& in) {
  size_t added = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits == 0 || digits == line.size() || !IsBlank(line[digits])) continue;
    uint32_t number = 0;
    if (!ParseNumber(line.substr(0, digits), &number)) continue;
    // A tab then '#' starts a remark ("# formerly 'Draeger ...'").
    for (size_t tab = line.find('\t', digits); tab != std::string::npos;
         tab = line.find('\t', tab + 1)) {
      const size_t next = line.find_first_not_of(" \t", tab);
      if (next != std::string::npos && line[next] == '#') {
        line.resize(tab);
        break;
      }
    }
    const size_t first = line.find_first_not_of(" \t", digits);
    if (first == std::string::npos) continue;
    const size_t last = line.find_last_not_of(" \t");
    const std::string name = CheckedName(line.substr(first, last - first + 1));
    if (!name.empty() && names_.emplace(number, name).second) ++added;
  }
  return added;
}

bool EnterpriseRegistry::ReadFile(const std::string& path, size_t* added, std::string* error) {
  std::string text;
  if (!ReadRegistryText(path, &text, error)) return false;
  std::istringstream in(text);
  *added = Read(in);
  return true;
}

std::string EnterpriseRegistry::Find(uint32_t number) const {
  const auto found = names_.find(number);
  return found == names_.end() ? "" : found->second;
}

std::string EnterpriseRegistry::Words(const std::string& objectId) const {
  uint32_t number = 0;
  if (names_.empty() || !EnterpriseNumberOf(objectId, &number)) return "";
  const std::string name = Find(number);
  const std::string digits = std::to_string(number);
  return name.empty() ? "enterprise " + digits + " (unregistered)" : name + " (" + digits + ")";
}

bool EnterpriseNumberOf(const std::string& objectId, uint32_t* number) {
  const size_t start = !objectId.empty() && objectId[0] == '.' ? 1 : 0;
  const size_t arc = sizeof kEnterprisesArc - 1;
  if (objectId.compare(start, arc, kEnterprisesArc) != 0) return false;
  const size_t end = objectId.find('.', start + arc);
  const std::string digits = objectId.substr(
      start + arc, end == std::string::npos ? std::string::npos : end - start - arc);
  // The arcs after it: dotted numbers, none empty.
  if (end != std::string::npos) {
    const std::string rest = objectId.substr(end);
    if (rest.back() == '.' || rest.find("..") != std::string::npos ||
        rest.find_first_not_of(".0123456789") != std::string::npos)
      return false;
  }
  return ParseNumber(digits, number);
}

bool EnterpriseNumberInMaker(const std::string& makerText, uint32_t* number) {
  static const char kPrefix[] = "enterprise ";
  static const char kUnlisted[] = " (unregistered)";
  const size_t prefix = sizeof kPrefix - 1;
  const size_t unlisted = sizeof kUnlisted - 1;
  if (makerText.size() > prefix + unlisted && makerText.compare(0, prefix, kPrefix) == 0 &&
      makerText.compare(makerText.size() - unlisted, unlisted, kUnlisted) == 0)
    return ParseNumber(makerText.substr(prefix, makerText.size() - prefix - unlisted), number);
  // "NAME (8072)": the last parenthesis holds the number.
  const size_t open = makerText.rfind(" (");
  if (open == std::string::npos || open == 0 || makerText.back() != ')') return false;
  return ParseNumber(makerText.substr(open + 2, makerText.size() - open - 3), number);
}

std::string DefaultEnterpriseFile() { return "/usr/share/wireshark/enterprises.tsv"; }

bool LoadEnterpriseRegistry(const std::string& given, EnterpriseRegistry* registry,
                            std::string* error, std::string* note) {
  size_t added = 0;
  std::string why;
  if (!given.empty()) {
    if (!registry->ReadFile(given, &added, &why)) {
      *error = "--enterprise-file: cannot read " + given + ": " + why;
      return false;
    }
    if (added == 0) {
      *error = "--enterprise-file: " + given +
               " holds no registry entries (lines such as \"8072<TAB>net-snmp\": a number, "
               "blanks, the organisation)";
      return false;
    }
    return true;
  }
  if (!registry->ReadFile(DefaultEnterpriseFile(), &added, &why))
    why = "cannot read " + DefaultEnterpriseFile() + ": " + why;
  else if (added == 0)
    why = DefaultEnterpriseFile() + " holds no registry entries";
  else
    return true;
  *note = "Maker: " + why +
          "; the column stays blank (Debian's libwireshark-data package installs the "
          "registry, --enterprise-file names a copy)";
  return true;
}
