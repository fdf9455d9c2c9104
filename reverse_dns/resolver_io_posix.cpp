// The resolver's files and a direct PTR question through glibc's resolver.
#include "reverse_dns/resolver_io.h"

#include <arpa/nameser.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <resolv.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform_io/descriptor_posix.h"

FileRead ReadResolverFile(ResolverFile which, ResolverFileBytes* file) {
  const char* path = which == ResolverFile::Hosts ? "/etc/hosts" : "/etc/nsswitch.conf";
  file->bytes = nullptr;
  file->size = 0;
  const Descriptor descriptor(open(path, O_RDONLY | O_CLOEXEC));
  if (descriptor.get() < 0) return errno == ENOENT ? FileRead::Missing : FileRead::Failed;
  std::size_t room = 0;
  for (;;) {
    if (file->size == room) {
      if (room == kMostResolverFile) {
        // Full: only an end of file right here keeps it readable.
        char probe;
        ssize_t more;
        do more = read(descriptor.get(), &probe, 1);
        while (more < 0 && errno == EINTR);
        return more == 0 ? FileRead::Read : FileRead::Failed;
      }
      room = room == 0 ? 4096 : (room * 2 < kMostResolverFile ? room * 2 : kMostResolverFile);
      char* larger = static_cast<char*>(std::realloc(file->bytes, room));
      if (larger == nullptr) return FileRead::Failed;
      file->bytes = larger;
    }
    const ssize_t count = read(descriptor.get(), file->bytes + file->size, room - file->size);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return FileRead::Failed;
    if (count == 0) return FileRead::Read;
    file->size += static_cast<std::size_t>(count);
  }
}

void ReleaseResolverFile(ResolverFileBytes* file) {
  std::free(file->bytes);
  file->bytes = nullptr;
  file->size = 0;
}

std::size_t QueryReverseName(const char* name, unsigned char* reply) {
  struct __res_state state;  // per call: nothing shared between threads
  std::memset(&state, 0, sizeof state);
  if (res_ninit(&state) != 0) return 0;
  const int length =
      res_nquery(&state, name, ns_c_in, ns_t_ptr, reply, static_cast<int>(kMostDnsReply));
  res_nclose(&state);
  if (length <= 0 || length > static_cast<int>(kMostDnsReply)) return 0;
  return static_cast<std::size_t>(length);
}
