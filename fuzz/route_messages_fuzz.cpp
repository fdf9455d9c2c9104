// Feeds arbitrary buffers to the routing dumps' readers as the kernel's
// answer, and chooses routes over whatever they read: nothing may be read
// past the bytes received, and a choice is a route read, none, or "ask".
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_bytes.h"
#include "scanhost/discovery/route_choice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  RoutingTables tables;
  bool failed = false;
  ReadRouteDump(received.get(), size, 1, &tables.routes, &failed);
  ReadRuleDump(received.get(), size, 2, &tables.rules, &failed);
  const RouteChooser chooser(tables);
  for (uint32_t destination : {0xC6123C01u, 0xC6124A01u, 0xC612FFFFu, 0x0A000001u, 0u}) {
    const size_t route = chooser.Choose(destination);
    if (route != kNoRoute && route != kAskAlone && route >= tables.routes.size()) std::abort();
  }
  return 0;
}
