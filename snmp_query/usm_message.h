// SNMPv3 messages of the user-based security model: the request written
// and the agent's message read, as bytes; no keys and no crypto here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "snmp_query/ber_tags.h"
#include "snmp_query/v3_failure_kind.h"

constexpr uint8_t kV3FlagAuth = 0x01;
constexpr uint8_t kV3FlagPriv = 0x02;
constexpr uint8_t kV3FlagReportable = 0x04;
constexpr uint32_t kUserSecurityModel = 3;
// The most we tell the agent we can receive: the reply buffer.
constexpr uint32_t kV3MaxMessageSize = 1000;

struct ByteView {
  const uint8_t* bytes = nullptr;
  std::size_t length = 0;
};

// A scoped PDU: 2 + 34 for the context engine, 2 for the name, at most 40
// for the PDU; room for DES's padding after it.
constexpr std::size_t kMostScopedPdu = 96;
// The whole message, with the longest user, digest and scoped PDU.
constexpr std::size_t kMostV3Message = 384;

struct ScopedPdu {
  uint8_t bytes[kMostScopedPdu];
  std::size_t size;
};

// The scoped PDU of a request: GetNextRequest for 1.3.6.1.2.1.1.<systemArc>
// with a NULL value, or (`discovery`) a GetRequest without bindings, under
// the context engine `contextEngineId` and the empty context name.
bool BuildScopedPdu(ByteView contextEngineId, uint32_t requestId, bool discovery, uint8_t systemArc,
                    ScopedPdu& pdu);

struct V3Header {
  uint32_t msgId;
  uint8_t flags;
  ByteView engineId;
  uint32_t boots;
  uint32_t time;
  ByteView user;
  std::size_t authParamsSize;  // written as zeros, for the HMAC to fill
  ByteView privParams;
};

struct V3Message {
  uint8_t bytes[kMostV3Message];
  std::size_t size;
  std::size_t authOffset;  // where msgAuthenticationParameters' bytes start
};

// The whole message around `data`: the scoped PDU itself, or (`encrypted`)
// its ciphertext as an OCTET STRING. False when it would not fit.
bool BuildV3Message(const V3Header& header, ByteView data, bool encrypted, V3Message& message);

// What an agent's message says, as views into the received bytes.
struct V3Reply {
  uint32_t msgId = 0;
  uint8_t flags = 0;
  ByteView engineId;
  uint32_t boots = 0;
  uint32_t time = 0;
  ByteView user;
  std::size_t authOffset = 0;  // within the received bytes
  std::size_t authLength = 0;
  ByteView privParams;
  bool encrypted = false;
  ByteView data;  // the scoped PDU, or its ciphertext when encrypted
};

// Reads a version-3 message of the user-based security model. False for
// anything else or for bytes that do not hold together.
bool ReadV3Message(const uint8_t* bytes, std::size_t size, V3Reply* reply);

struct ScopedPduReply {
  ByteView whole;  // the scoped PDU's own bytes, without padding after it
  ByteView contextEngineId;
  uint8_t pduTag = 0;
  uint32_t requestId = 0;
  V3Failure report = V3Failure::None;  // for a Report: the counter it names
};

// Reads a scoped PDU (trailing padding allowed) and, for a Report, which
// counter its first binding names.
bool ReadScopedPdu(const uint8_t* bytes, std::size_t size, ScopedPduReply* reply);
