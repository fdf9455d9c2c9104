// Building and reading the 28-byte Ethernet/IPv4 ARP body.
#include "link_layer/arp_packet.h"

#include <cstring>

#include "link_layer/format_hardware_address.h"
#include "plugin_api/byte_reader.h"

namespace {
// Hardware type Ethernet, protocol IPv4, lengths 6 and 4.
constexpr uint8_t kEthernetIpv4Header[6] = {0x00, 0x01, 0x08, 0x00, 6, 4};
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
  packet[kOperation] = static_cast<uint8_t>(kArpRequest);
  std::memcpy(packet.data() + kSenderHardware, senderHardware, 6);
  std::memcpy(packet.data() + kSenderAddress, &senderAddress, 4);
  std::memset(packet.data() + kTargetHardware, 0, 6);  // unknown: what is asked
  std::memcpy(packet.data() + kTargetAddress, &target, 4);
  return packet;
}

bool ReadArpBody(const uint8_t* bytes, std::size_t length, ArpBody* body) {
  ByteReader reader(bytes, length);
  const uint8_t* header = nullptr;
  const uint8_t* senderAddress = nullptr;
  const uint8_t* targetAddress = nullptr;
  if (!reader.Take(sizeof kEthernetIpv4Header, &header) || !reader.Be16(&body->operation) ||
      !reader.Copy(body->senderHardware, 6) || !reader.Take(4, &senderAddress) ||
      !reader.Copy(body->targetHardware, 6) || !reader.Take(4, &targetAddress))
    return false;
  if (std::memcmp(header, kEthernetIpv4Header, sizeof kEthernetIpv4Header) != 0) return false;
  std::memcpy(&body->senderAddress, senderAddress, 4);
  std::memcpy(&body->targetAddress, targetAddress, 4);
  return true;
}

bool ReadArpAnswer(const uint8_t* bytes, std::size_t length, uint32_t target, uint8_t hardware[6]) {
  ArpBody body{};
  if (!ReadArpBody(bytes, length, &body)) return false;
  if (body.operation != kArpReply && body.operation != kArpRequest) return false;
  // A forged or broken answer names no host.
  if (!IsHostHardwareAddress(body.senderHardware) || body.senderAddress != target) return false;
  std::memcpy(hardware, body.senderHardware, 6);
  return true;
}
