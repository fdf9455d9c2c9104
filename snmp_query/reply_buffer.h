// The agent's reply as received, and where its value lies.
#pragma once

#include <cstdint>
#include <optional>

#include "snmp_query/snmp_request.h"

constexpr int32_t kReplyCapacity = 1000;

// One reply datagram; only the first `received` bytes are ever read.
// `requestSize` is the size of the request it answers: a longer or shorter
// community moves the reply's fixed layout by as many bytes.
struct ReplyBuffer {
  uint8_t bytes[kReplyCapacity];
  int32_t received;
  int32_t requestSize = static_cast<int32_t>(kRequestSize);
};

// The content bytes of the reply's first variable binding value.
struct ReplyValue {
  const uint8_t* bytes;
  int32_t length;
};

// Finds the first binding's value. The BER structure (message, PDU, first
// binding, its value) is walked within the received bytes. A value where the
// fixed layout puts it (offset 40 with its length at 39, for the default
// community) is taken whatever the tags and error-status say; any other
// error reply (non-zero error-status) gives nothing. When the walk fails
// (a wrong outer length, say), the fixed layout is read instead, provided
// the outer length has the request's form and the whole value lies within
// the received bytes.
std::optional<ReplyValue> FindReplyValue(const ReplyBuffer& reply);
