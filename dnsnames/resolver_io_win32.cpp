// On Windows the host entry from Windows Sockets carries every name itself:
// no configuration files to read and no second question to ask.
#include "dnsnames/resolver_io.h"

FileRead ReadResolverFile(ResolverFile, std::vector<char>& bytes) {
  bytes.clear();
  return FileRead::Failed;
}

std::size_t QueryReverseName(const char*, std::vector<unsigned char>& reply) {
  reply.clear();
  return 0;
}
