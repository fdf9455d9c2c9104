// Feeds arbitrary buffers to the rtnetlink message readers as the kernel's
// answer: every message of the buffer goes through each reader, and nothing
// may be read past the bytes received.
#include <cstdint>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "link_layer/netlink_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const uint8_t* const buffer = received.get();
  const uint8_t target[4] = {198, 18, 0, 10};
  uint32_t address;
  std::memcpy(&address, target, 4);
  SubnetChoice choice;
  ByteReader messages(buffer, size);
  NetlinkMessage message;
  while (NextNetlinkMessage(&messages, &message)) {
    ClassifyNetlinkReply(message);
    NeighbourState state;
    uint8_t hardware[6];
    ReadNeighbourMessage(message, 3, address, &state, hardware);
    ReadLinkHardware(message, 3, hardware);
    AddressEntry entry;
    if (ReadAddressMessage(message, &entry)) ConsiderSubnet(entry, address, 0, &choice);
  }
  return 0;
}
