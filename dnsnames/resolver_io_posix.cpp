// The resolver's files and a direct PTR question through glibc's resolver.
#include "dnsnames/resolver_io.h"

#include <arpa/nameser.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <resolv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform_io/descriptor_posix.h"

FileRead ReadResolverFile(ResolverFile which, std::vector<char>& bytes) {
  const char* path = which == ResolverFile::Hosts ? "/etc/hosts" : "/etc/nsswitch.conf";
  bytes.clear();
  const Descriptor file(open(path, O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  char chunk[4096];
  for (;;) {
    const ssize_t count = read(file.get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 || bytes.size() + static_cast<std::size_t>(count) > kMostResolverFile)
      return FileRead::Failed;
    if (count == 0) return FileRead::Read;
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
}

std::size_t QueryReverseName(const char* name, std::vector<unsigned char>& reply) {
  struct __res_state state;  // per call: nothing shared between threads
  std::memset(&state, 0, sizeof state);
  if (res_ninit(&state) != 0) return 0;
  reply.assign(NS_PACKETSZ * 8, 0);
  int length = res_nquery(&state, name, ns_c_in, ns_t_ptr, reply.data(), static_cast<int>(reply.size()));
  if (length > static_cast<int>(reply.size()) && length <= NS_MAXMSG) {
    // The reply did not fit: ask once more with room for all of it.
    reply.assign(static_cast<std::size_t>(length), 0);
    length = res_nquery(&state, name, ns_c_in, ns_t_ptr, reply.data(), static_cast<int>(reply.size()));
  }
  res_nclose(&state);
  if (length <= 0 || length > static_cast<int>(reply.size())) return 0;
  return static_cast<std::size_t>(length);
}
