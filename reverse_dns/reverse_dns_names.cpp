// ReverseDnsNames: the resolver's sources, then the PTR question asked of
// DNS directly and its names put in canonical order.
#include "reverse_dns/reverse_dns_names.h"

#include <cstdlib>

#include "reverse_dns/ptr_answer.h"
#include "reverse_dns/resolver_io.h"
#include "reverse_dns/resolver_sources.h"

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
  NameList* names;
};

void TakePtrName(const char* name, void* context) {
  PtrNames& found = *static_cast<PtrNames*>(context);
  if (SameHostName(name, found.entryName)) found.entryNameSeen = true;
  if (!HasName(*found.names, name)) AddNameInCanonicalOrder(found.names, name);
}

}  // namespace

bool ReverseDnsNames(uint32_t address, const char* entryName, NameList* names) {
  ClearNames(names);
  {
    const ResolverFileView nsswitch(ResolverFile::NameServiceSwitch);
    const ResolverFileView hosts(ResolverFile::Hosts);
    // The hosts file's answer is the whole answer.
    if (!EntryCameFromDns(nsswitch.bytes(), hosts.bytes(), address)) return false;
  }
  char question[32];
  ReverseQueryName(address, question, sizeof question);
  // The largest DNS message is too much for a thread's stack.
  auto* reply = static_cast<unsigned char*>(std::malloc(kMostDnsReply));
  if (reply == nullptr) return false;
  const std::size_t length = QueryReverseName(question, reply);
  PtrNames found{entryName, false, names};
  ReadPtrAnswer(reply, length, address, TakePtrName, &found);
  std::free(reply);
  // DNS's answer must be the one the entry was built from.
  if (!found.entryNameSeen) ClearNames(names);
  return found.entryNameSeen;
}
