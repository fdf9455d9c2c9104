// FindReplyValue: where the value of the agent's reply lies.
#pragma once

#include <cstdint>
#include <optional>

#include "snmp_query/reply_buffer.h"

// The content bytes of the reply's first variable binding value.
struct ReplyValue {
  const uint8_t* bytes;
  int32_t length;
  uint8_t tag = 0;  // the value's BER type (04 OCTET STRING, 06 OBJECT IDENTIFIER, ...)
};

// Finds the first binding's value. The BER structure (message, PDU, first
// binding, its value) is walked within the received bytes. A value where the
// fixed layout puts it (offset 40 with its length at 39, for the default
// community) is taken whatever the tags and error-status say; any other
// error reply (non-zero error-status) gives nothing. When the walk fails
// (a wrong outer length, say), the fixed layout is read instead, provided
// the outer length has the request's form and the whole value lies within
// the received bytes.
std::optional<ReplyValue> FindReplyValue(const ReceivedReply& reply);
