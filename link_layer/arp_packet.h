// ARP over Ethernet for IPv4: the request that asks for an address, and the
// reading of what comes back. Pure bytes, no I/O.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t kArpPacketSize = 28;
using ArpPacket = std::array<uint8_t, kArpPacketSize>;

// ARP's operations.
constexpr uint16_t kArpRequest = 1;
constexpr uint16_t kArpReply = 2;

// A who-has request for `target` from `sender` (addresses in in_addr form).
ArpPacket BuildArpRequest(const uint8_t senderHardware[6], uint32_t senderAddress, uint32_t target);

// True when `bytes` hold an Ethernet/IPv4 ARP reply or request sent by
// `target` with a host's hardware address (not broadcast, zero or a group);
// that address is then copied to `hardware`. Reads no further than `length`.
bool ReadArpAnswer(const uint8_t* bytes, std::size_t length, uint32_t target, uint8_t hardware[6]);

// Every field of an Ethernet/IPv4 ARP body, addresses in in_addr form.
struct ArpBody {
  uint16_t operation;
  uint8_t senderHardware[6];
  uint32_t senderAddress;
  uint8_t targetHardware[6];
  uint32_t targetAddress;
};

// True when `bytes` begin with a whole Ethernet/IPv4 ARP body (padding may
// follow), of any operation; its fields are then copied to *body.
bool ReadArpBody(const uint8_t* bytes, std::size_t length, ArpBody* body);
