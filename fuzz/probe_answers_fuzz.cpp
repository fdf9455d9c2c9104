// Feeds arbitrary datagrams to the readers of discovery's answers (echo
// replies with and without their IPv4 header, TCP segments, and what they
// say of their sender): nothing may be read past the bytes received, and
// only a whole answer is accepted.
#include <cstdint>
#include <cstdlib>

#include "fuzz/exact_bytes.h"
#include "scanhost/discovery/probe_answers.h"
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
  // An answer heard is a whole reply or segment, from its sender.
  HeardAnswer heard{};
  const CookieKey key{{0x5E, 0xC2, 0xE7}};
  if (ReadEchoAnswer(bytes, size, 0xC6120001, true, 0x1234, key, &heard) &&
      (!ReadEchoReply(bytes, size, true, &reply) || heard.address != 0xC6120001))
    std::abort();
  if (ReadSynAnswer(bytes, size, 40000, key, &heard) &&
      (!ReadTcpSegment(bytes, size, &segment) || heard.address != segment.source))
    std::abort();
  return 0;
}
