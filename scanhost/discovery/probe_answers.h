// Readers of the answers to discovery's echo requests and SYNs, as a raw or
// ping socket hands them back: the headers read through the checked
// reader, then what the answer says of its sender. Pure code; addresses
// are host-order numbers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanhost/discovery/discovery_plan.h"
#include "scanhost/discovery/probe_cookie.h"

struct EchoReply {
  uint16_t identifier;
  uint16_t sequence;
  uint32_t cookie;
};
// Reads an echo reply; `withIpHeader` for a raw socket's datagram (IPv4
// header first), without it for a ping socket's. False for anything else.
bool ReadEchoReply(const uint8_t* bytes, std::size_t length, bool withIpHeader, EchoReply* reply);

struct TcpSegment {
  uint32_t source;  // from the IPv4 header
  uint16_t sourcePort;
  uint16_t destinationPort;
  uint32_t acknowledgement;
  uint8_t flags;
};
// Reads the IPv4 and TCP headers of a raw TCP socket's datagram.
bool ReadTcpSegment(const uint8_t* bytes, std::size_t length, TcpSegment* segment);

// An address that answered, and how; an ARP body's sender also gives its
// hardware address (all zeros for every other answer).
struct HeardAnswer {
  uint32_t address;
  ProbeAnswer answer;
  uint8_t hardware[6] = {};
};

// An echo reply from `sender` that carries its cookie under `key` (and, on
// a raw socket, which sees every reply, our `identifier`).
bool ReadEchoAnswer(const uint8_t* bytes, std::size_t length, uint32_t sender, bool withIpHeader,
                    uint16_t identifier, const CookieKey& key, HeardAnswer* heard);

// A SYN-ACK or RST to our SYN from `sourcePort`: only an answer to it
// acknowledges the cookie of the sender's address and port, and one more.
bool ReadSynAnswer(const uint8_t* bytes, std::size_t length, uint16_t sourcePort,
                   const CookieKey& key, HeardAnswer* heard);
