// BuildArpRequest and ReadArpAnswer: the 28-byte Ethernet/IPv4 ARP body.
#include "link_layer/arp_packet.h"

#include <cstring>

#include "link_layer/format_hardware_address.h"
#include "plugin_api/byte_reader.h"

namespace {
// Hardware type Ethernet, protocol IPv4, lengths 6 and 4.
constexpr uint8_t kEthernetIpv4Header[6] = {0x00, 0x01, 0x08, 0x00, 6, 4};
constexpr uint8_t kRequest = 1;
constexpr uint8_t kReply = 2;
constexpr std::size_t kOperation = 7;  // low byte of the 16-bit operation
constexpr std::size_t kSenderHardware = 8;
constexpr std::size_t kSenderAddress = 14;
static_assert(kSenderAddress == kSenderHardware + 6, "fields follow one another");
constexpr std::size_t kTargetHardware = 18;
constexpr std::size_t kTargetAddress = 24;
}  // namespace

ArpPacket BuildArpRequest(const uint8_t senderHardware[6], uint32_t senderAddress,
                          uint32_t target) {
  ArpPacket packet{};
  std::memcpy(packet.data(), kEthernetIpv4Header, sizeof kEthernetIpv4Header);
  packet[kOperation] = kRequest;
  std::memcpy(packet.data() + kSenderHardware, senderHardware, 6);
  std::memcpy(packet.data() + kSenderAddress, &senderAddress, 4);
  std::memset(packet.data() + kTargetHardware, 0, 6);  // unknown: what is asked
  std::memcpy(packet.data() + kTargetAddress, &target, 4);
  return packet;
}

bool ReadArpSender(const uint8_t* bytes, std::size_t length, uint32_t* sender,
                   uint8_t hardware[6]) {
  ByteReader body(bytes, length);
  const uint8_t* header = nullptr;
  uint16_t operation = 0;
  uint8_t hardwareBytes[6];
  const uint8_t* senderAddress = nullptr;
  // The target's fields follow; a whole body must be there, padding may follow.
  if (!body.Take(sizeof kEthernetIpv4Header, &header) || !body.Be16(&operation) ||
      !body.Copy(hardwareBytes, sizeof hardwareBytes) || !body.Take(4, &senderAddress) ||
      !body.Skip(kArpPacketSize - kTargetHardware))
    return false;
  if (std::memcmp(header, kEthernetIpv4Header, sizeof kEthernetIpv4Header) != 0) return false;
  if (operation != kReply && operation != kRequest) return false;
  // A forged or broken answer names no host.
  if (!IsHostHardwareAddress(hardwareBytes)) return false;
  std::memcpy(sender, senderAddress, 4);
  std::memcpy(hardware, hardwareBytes, 6);
  return true;
}

bool ReadArpAnswer(const uint8_t* bytes, std::size_t length, uint32_t target,
                   uint8_t hardware[6]) {
  uint32_t sender = 0;
  uint8_t senderHardware[6];
  if (!ReadArpSender(bytes, length, &sender, senderHardware) || sender != target) return false;
  std::memcpy(hardware, senderHardware, 6);
  return true;
}
