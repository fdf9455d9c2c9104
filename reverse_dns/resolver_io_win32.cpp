// On Windows the host entry from Windows Sockets carries every name itself:
// no configuration files to read and no second question to ask.
#include "reverse_dns/resolver_io.h"

FileRead ReadResolverFile(ResolverFile, ResolverFileBytes* file) {
  file->bytes = nullptr;
  file->size = 0;
  return FileRead::Failed;
}

void ReleaseResolverFile(ResolverFileBytes* file) {
  file->bytes = nullptr;
  file->size = 0;
}

std::size_t QueryReverseName(const char*, unsigned char*) { return 0; }
