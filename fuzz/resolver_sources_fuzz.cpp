// Feeds arbitrary bytes to the readers of the resolver's files, as
// nsswitch.conf and as the hosts file: nothing may be read past the bytes
// read from the file, whatever lines, words and numbers they hold.
#include <cstdint>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "reverse_dns/resolver_sources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const FileBytes file{reinterpret_cast<const char*>(received.get()), size, true};
  const uint8_t octets[4] = {198, 18, 0, 13};
  uint32_t address;
  std::memcpy(&address, octets, 4);
  ParseHostsOrder(file);
  HostsFileHasAddress(file, address);
  EntryCameFromDns(file, file, address);
  return 0;
}
