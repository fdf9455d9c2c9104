// ReadRoutingTables: the two dumps over link_layer's route socket.
#include "scanhost/discovery/route_reading.h"

#include <cstdint>
#include <vector>

#include "link_layer/arp_steps.h"

namespace {

constexpr uint32_t kRouteSequence = 1;
constexpr uint32_t kRuleSequence = 2;
// Bounds of one dump: datagrams read, and the wait for each.
constexpr int kMostDatagrams = 1 << 16;
constexpr int32_t kDatagramWaitMilliseconds = 1000;
// Larger than any datagram of a dump (the kernel fills at most 32 KiB): a
// datagram as long as the buffer may have been cut.
constexpr int32_t kBufferBytes = 1 << 16;

// Sends `request` and hands each datagram of the answer to `read` (true
// once the dump ended). False with why when the dump did not end whole.
template <typename Read>
bool Dump(int socket, const NetlinkRequest& request, const char* what, std::vector<uint8_t>* buffer,
          std::string* why, Read read) {
  if (SendRouteRequest(socket, request.bytes, request.length) != LinkFailure::None) {
    *why = std::string("the kernel refused the request for its ") + what;
    return false;
  }
  for (int datagrams = 0; datagrams < kMostDatagrams; ++datagrams) {
    const LinkEvent event =
        ReceiveRouteMessages(socket, kDatagramWaitMilliseconds, buffer->data(), kBufferBytes);
    if (event.kind == IoEventKind::Interrupted) continue;
    if (event.kind != IoEventKind::Datagram || event.received >= kBufferBytes) break;
    bool failed = false;
    if (read(static_cast<size_t>(event.received), &failed)) {
      if (failed) *why = std::string("the kernel's answer for its ") + what + " was not whole";
      return !failed;
    }
    if (failed) {
      *why = std::string("an entry of the ") + what + " could not be read";
      return false;
    }
  }
  *why = std::string("the kernel's ") + what + " did not come whole";
  return false;
}

}  // namespace

bool ReadRoutingTables(RoutingTables* tables, std::string* why) {
  const int socket = OpenRouteSocket(false);
  if (socket == kNoLinkSocket) {
    *why = "no netlink route socket";
    return false;
  }
  std::vector<uint8_t> buffer(kBufferBytes);
  const bool read =
      Dump(socket, RouteDumpRequest(kRouteSequence), "routes", &buffer, why,
           [&](size_t length, bool* failed) {
             return ReadRouteDump(buffer.data(), length, kRouteSequence, &tables->routes, failed);
           }) &&
      Dump(socket, RuleDumpRequest(kRuleSequence), "rules", &buffer, why,
           [&](size_t length, bool* failed) {
             return ReadRuleDump(buffer.data(), length, kRuleSequence, &tables->rules, failed);
           });
  CloseLinkSocket(socket);
  return read;
}
