// DnsNamesScan: LookupAliases; when DNS gave an entry without aliases, the
// further PTR names from DNS; then FormatAliases.
#include "dnsnames/dnsnames_scan.h"

#include "dnsnames/alias_lookup.h"
#include "dnsnames/format_aliases.h"
#include "dnsnames/ptr_answer.h"
#include "dnsnames/resolver_io.h"
#include "dnsnames/resolver_sources.h"

namespace {

FileBytes Bytes(FileRead read, const std::vector<char>& bytes) {
  // A missing file is an empty one: it holds no hosts line and no address.
  return {bytes.data(), read == FileRead::Read ? bytes.size() : 0, read != FileRead::Failed};
}

struct PtrNames {
  const std::string* entryName;
  bool entryNameSeen;
  std::vector<std::string>* further;
};

// Host names compare without regard to ASCII case.
bool SameText(const char* a, const char* b) {
  for (;; ++a, ++b) {
    const char x = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
    const char y = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

bool Contains(const std::vector<std::string>& names, const char* name) {
  for (const std::string& known : names)
    if (SameText(known.c_str(), name)) return true;
  return false;
}

void TakePtrName(const char* name, void* context) {
  PtrNames& names = *static_cast<PtrNames*>(context);
  if (SameText(name, names.entryName->c_str())) {
    names.entryNameSeen = true;
    return;
  }
  if (!Contains(*names.further, name)) names.further->emplace_back(name);
}

// The resolver builds its entry from the first PTR name of a reverse answer
// and drops the others; these are asked of DNS again, but only when DNS is
// where the entry came from: the hosts file's answer is the whole answer.
void AddFurtherDnsNames(uint32_t address, const std::string& entryName,
                        std::vector<std::string>& aliases) {
  std::vector<char> nsswitch;
  std::vector<char> hosts;
  const FileRead nsswitchRead = ReadResolverFile(ResolverFile::NameServiceSwitch, nsswitch);
  const FileRead hostsRead = ReadResolverFile(ResolverFile::Hosts, hosts);
  if (!EntryCameFromDns(Bytes(nsswitchRead, nsswitch), Bytes(hostsRead, hosts), address)) return;

  char question[32];
  ReverseQueryName(address, question, sizeof question);
  std::vector<unsigned char> reply;
  const std::size_t length = QueryReverseName(question, reply);
  std::vector<std::string> further;
  PtrNames names{&entryName, false, &further};
  ReadPtrAnswer(reply.data(), length, address, TakePtrName, &names);
  // DNS's answer must be the one the entry was built from.
  if (names.entryNameSeen) aliases = further;
}

}  // namespace

int32_t DnsNamesScan(uint32_t address, char* text, int32_t textSize) noexcept {
  try {
    AliasLookup lookup = LookupAliases(address);
    if (!lookup.found) return 0;
    // An entry with aliases of its own sends no query.
    if (lookup.aliases.empty() && !lookup.name.empty())
      AddFurtherDnsNames(address, lookup.name, lookup.aliases);
    if (lookup.aliases.empty()) return 0;
    FormatAliases(lookup.aliases, text, textSize);
    return 1;
  } catch (...) {
    // Out of memory while collecting the names: as if nothing was found.
    return 0;
  }
}
