// The discovery probes as bytes: ICMP echo requests and TCP SYNs, and the
// reading of the answers that a raw or ping socket hands back. Pure code;
// addresses are host-order numbers, as everywhere in scanhost.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// An echo request: the 8-byte header and an 8-byte payload holding the
// probe's cookie and pass, so that an answer proves whom it answers.
constexpr std::size_t kEchoRequestSize = 16;
using EchoRequest = std::array<uint8_t, kEchoRequestSize>;
EchoRequest BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t cookie);

struct EchoReply {
  uint16_t identifier;
  uint16_t sequence;
  uint32_t cookie;
};
// Reads an echo reply; `withIpHeader` for a raw socket's datagram (IPv4
// header first), without it for a ping socket's. False for anything else.
bool ReadEchoReply(const uint8_t* bytes, std::size_t length, bool withIpHeader, EchoReply* reply);

// A SYN without options (20 bytes), its checksum over the pseudo-header of
// `source` and `destination`.
constexpr std::size_t kTcpSynSize = 20;
using TcpSyn = std::array<uint8_t, kTcpSynSize>;
TcpSyn BuildTcpSyn(uint32_t source, uint32_t destination, uint16_t sourcePort,
                   uint16_t destinationPort, uint32_t sequence);

constexpr uint8_t kTcpSyn = 0x02;
constexpr uint8_t kTcpReset = 0x04;
constexpr uint8_t kTcpAck = 0x10;

struct TcpSegment {
  uint32_t source;  // from the IPv4 header
  uint16_t sourcePort;
  uint16_t destinationPort;
  uint32_t acknowledgement;
  uint8_t flags;
};
// Reads the IPv4 and TCP headers of a raw TCP socket's datagram.
bool ReadTcpSegment(const uint8_t* bytes, std::size_t length, TcpSegment* segment);

// A number that only this run can tie to `address`: the echo payload and
// the SYN's sequence number carry it.
uint32_t ProbeCookie(uint32_t address, uint32_t secret);

// The internet checksum (RFC 1071) of `length` bytes, added to `sum`.
uint16_t InternetChecksum(const uint8_t* bytes, std::size_t length, uint32_t sum = 0);
