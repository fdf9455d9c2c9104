// The discovery probes as bytes: ICMP echo requests and TCP SYNs. Pure
// code; addresses are host-order numbers, as everywhere in scanhost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// IPv4's protocol numbers and ICMP's echo types.
constexpr uint8_t kEchoReplyType = 0;
constexpr uint8_t kEchoRequestType = 8;
constexpr uint8_t kProtocolIcmp = 1;
constexpr uint8_t kProtocolTcp = 6;

// An echo request: the 8-byte header and an 8-byte payload holding the
// probe's cookie and pass, so that an answer proves whom it answers.
constexpr std::size_t kEchoRequestSize = 16;
using EchoRequest = std::array<uint8_t, kEchoRequestSize>;
EchoRequest BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t cookie);

// A SYN without options (20 bytes), its checksum over the pseudo-header of
// `source` and `destination`.
constexpr std::size_t kTcpSynSize = 20;
using TcpSyn = std::array<uint8_t, kTcpSynSize>;
TcpSyn BuildTcpSyn(uint32_t source, uint32_t destination, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t sequence);

// A probe behind its IPv4 header (20 bytes, no options, not to be
// fragmented, TTL 64), for a raw socket that takes whole packets. A source
// of 0 leaves it to the kernel, which fills it in by the route.
constexpr std::size_t kIpv4HeaderSize = 20;
using EchoPacket = std::array<uint8_t, kIpv4HeaderSize + kEchoRequestSize>;
using SynPacket = std::array<uint8_t, kIpv4HeaderSize + kTcpSynSize>;
EchoPacket WrapEchoRequest(uint32_t destination, uint16_t identification,
                           const EchoRequest& request);
SynPacket WrapTcpSyn(uint32_t source, uint32_t destination, uint16_t identification,
                     const TcpSyn& syn);

constexpr uint8_t kTcpSyn = 0x02;
constexpr uint8_t kTcpReset = 0x04;
constexpr uint8_t kTcpAck = 0x10;

// The internet checksum (RFC 1071) of `length` bytes, added to `sum`.
uint16_t InternetChecksum(const uint8_t* bytes, std::size_t length, uint32_t sum = 0);
