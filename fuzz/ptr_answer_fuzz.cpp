// Feeds arbitrary DNS messages to the PTR answer reader as the reply to the
// reverse question for 198.18.0.13: nothing may be read past the bytes
// received, and every name given is a host name of the resolver's letters.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "reverse_dns/ptr_answer.h"

namespace {

void CheckName(const char* name, void* context) {
  const std::size_t length = std::strlen(name);
  if (length == 0 || length >= kHostNameText || name[0] == '.' || name[length - 1] == '.')
    std::abort();
  for (const char* at = name; *at != '\0'; ++at) {
    const char c = *at;
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                    c == '-' || c == '_' || c == '.';
    if (!ok) std::abort();
  }
  ++*static_cast<int*>(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const uint8_t octets[4] = {198, 18, 0, 13};
  uint32_t address;
  std::memcpy(&address, octets, 4);
  int names = 0;
  const int given = ReadPtrAnswer(received.get(), size, address, CheckName, &names);
  if (given != names) std::abort();
  return 0;
}
