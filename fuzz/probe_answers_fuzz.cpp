// Feeds arbitrary datagrams to the readers of discovery's answers (echo
// replies with and without their IPv4 header, TCP segments): nothing may be
// read past the bytes received, and only a whole answer is accepted.
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_bytes.h"
#include "scanhost/discovery/probe_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const uint8_t* const bytes = received.get();
  EchoReply reply{};
  // A ping socket's datagram: the echo reply's 16 bytes at least, type 0.
  if (ReadEchoReply(bytes, size, false, &reply) && (size < kEchoRequestSize || bytes[0] != 0))
    std::abort();
  // A raw socket's: an IPv4 header of at least 20 bytes first.
  if (ReadEchoReply(bytes, size, true, &reply) &&
      (size < 20 + kEchoRequestSize || (bytes[0] >> 4) != 4 || (bytes[0] & 0x0F) < 5))
    std::abort();
  TcpSegment segment{};
  if (ReadTcpSegment(bytes, size, &segment) &&
      (size < 20 + 14 || (bytes[0] >> 4) != 4 || bytes[9] != 6))
    std::abort();
  return 0;
}
