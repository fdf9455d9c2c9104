// Scripted socket steps and clock: the core tests choose what each wait
// sees and record what the exchange asked of the platform.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "snmp_query/agent_socket.h"
#include "snmp_query/failure_channel.h"

// One wait's event; a Datagram's bytes are copied into the caller's buffer.
// `elapsed` is how far the clock moves during the wait (-1: the whole wait).
// A Datagram whose event names no sender comes from where the last request
// went.
struct ScriptedEvent {
  IoEvent event;
  std::vector<uint8_t> datagram;
  int64_t elapsed = 0;
};

struct SentRequest {
  uint32_t address;
  uint16_t port;
  std::vector<uint8_t> bytes;
};

struct ScriptedSocket {
  int32_t openError = 0;              // non-zero: OpenAgentSocket fails with it
  int32_t sendError = 0;              // non-zero: every send fails with it
  std::vector<ScriptedEvent> events;  // taken in order; then WaitExpired
  // What the exchange did.
  int opens = 0;
  int closes = 0;
  AgentSocket closed = kNoAgentSocket;
  std::vector<SentRequest> sends;
  std::vector<int32_t> waits;  // the bound handed to each wait
  int64_t now = 1000000;       // the scripted clock
  int socketLayerStarts = 0;
  int socketLayerStops = 0;
  // The environment that ReadSettingVariable sees: name and value.
  std::vector<std::pair<std::string, std::string>> variables;
  // What WriteScanNote was given.
  std::string notes;
  // What RandomBytes hands out, taken in order; once used up, bytes of a
  // counter, different on every call.
  std::vector<uint8_t> random;
  // What KindOfFailureChannel says of every descriptor (fake_failure_channel).
  FailureChannelKind failureChannelKind = FailureChannelKind::File;
  // What WriteFailureRecord was given: the descriptor and the record.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> failureRecords;
};

constexpr AgentSocket kScriptedSocket = 7;

extern ScriptedSocket scriptedSocket;

// A datagram event carrying `bytes`.
ScriptedEvent DatagramEvent(const std::vector<uint8_t>& bytes);
// A datagram event carrying `bytes` from `sender`.
ScriptedEvent DatagramFrom(const IoPeer& sender, const std::vector<uint8_t>& bytes,
                           int64_t elapsed = 0);
// An event of any other kind.
ScriptedEvent KindEvent(IoEventKind kind, int32_t code = 0, int64_t elapsed = 0);
// An ICMP error of `kind` quoting a datagram to `about`, sent by `offender`.
ScriptedEvent IcmpEvent(IoEventKind kind, const IoPeer& about, uint32_t offender,
                        int64_t elapsed = 0);
