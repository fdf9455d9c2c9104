// Feeds arbitrary frames to the ARP answer reader: nothing may be read past
// the bytes received, and a hardware address is taken only from a whole
// answer sent by the address asked about, and only a host's address.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "link_layer/arp_packet.h"
#include "link_layer/format_hardware_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const uint8_t* const frame = received.get();
  const uint8_t target[4] = {198, 18, 0, 10};
  uint32_t address;
  std::memcpy(&address, target, 4);
  uint8_t hardware[6] = {};
  if (ReadArpAnswer(frame, size, address, hardware)) {
    // Accepted: a whole body whose sender address is the one asked about.
    if (size < kArpPacketSize || std::memcmp(frame + 14, target, 4) != 0 ||
        std::memcmp(hardware, frame + 8, 6) != 0 || !IsHostHardwareAddress(hardware))
      std::abort();
  }
  return 0;
}
