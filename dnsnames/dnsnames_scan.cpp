// DnsNamesScan: LookupAliases; when DNS gave an entry without aliases, the
// further PTR names from DNS; then FormatAliases.
#include "dnsnames/dnsnames_scan.h"

#include "dnsnames/alias_lookup.h"
#include "dnsnames/format_aliases.h"
#include "dnsnames/ptr_answer.h"
#include "dnsnames/resolver_io.h"
#include "dnsnames/resolver_sources.h"

#include <cstdlib>

namespace {

// A file as read, closed over for the reader of the resolver's sources; a
// missing file is an empty one: it holds no hosts line and no address.
class ResolverFileView {
 public:
  explicit ResolverFileView(ResolverFile which) : read_(ReadResolverFile(which, &file_)) {}
  ~ResolverFileView() { ReleaseResolverFile(&file_); }
  ResolverFileView(const ResolverFileView&) = delete;
  ResolverFileView& operator=(const ResolverFileView&) = delete;
  FileBytes bytes() const {
    return {file_.bytes, read_ == FileRead::Read ? file_.size : 0, read_ != FileRead::Failed};
  }

 private:
  ResolverFileBytes file_{};
  FileRead read_;
};

struct PtrNames {
  const char* entryName;
  bool entryNameSeen;
  NameList* further;
};

void TakePtrName(const char* name, void* context) {
  PtrNames& names = *static_cast<PtrNames*>(context);
  if (SameHostName(name, names.entryName)) {
    names.entryNameSeen = true;
    return;
  }
  if (!HasName(*names.further, name)) AddName(names.further, name);
}

// The resolver builds its entry from the first PTR name of a reverse answer
// and drops the others; these are asked of DNS again, but only when DNS is
// where the entry came from: the hosts file's answer is the whole answer.
void AddFurtherDnsNames(uint32_t address, const char* entryName, NameList* aliases) {
  {
    const ResolverFileView nsswitch(ResolverFile::NameServiceSwitch);
    const ResolverFileView hosts(ResolverFile::Hosts);
    if (!EntryCameFromDns(nsswitch.bytes(), hosts.bytes(), address)) return;
  }
  char question[32];
  ReverseQueryName(address, question, sizeof question);
  // The largest DNS message is too much for a thread's stack.
  auto* reply = static_cast<unsigned char*>(std::malloc(kMostDnsReply));
  if (reply == nullptr) return;
  const std::size_t length = QueryReverseName(question, reply);
  NameList further;
  ClearNames(&further);
  PtrNames names{entryName, false, &further};
  ReadPtrAnswer(reply, length, address, TakePtrName, &names);
  std::free(reply);
  // DNS's answer must be the one the entry was built from.
  if (names.entryNameSeen) *aliases = further;
}

}  // namespace

int32_t DnsNamesScan(uint32_t address, char* text, int32_t textSize) noexcept {
  AliasLookup lookup;
  LookupAliases(address, &lookup);
  if (!lookup.found) return 0;
  // An entry with aliases of its own sends no query.
  if (lookup.aliases.count == 0 && lookup.name[0] != '\0')
    AddFurtherDnsNames(address, lookup.name, &lookup.aliases);
  if (lookup.aliases.count == 0) return 0;
  FormatAliases(lookup.aliases, text, textSize);
  return 1;
}
