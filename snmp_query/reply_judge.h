// What a judge makes of one datagram from the agent's address and port:
// the exchange hands each such datagram to the judge of its request.
#pragma once

#include <cstddef>
#include <cstdint>

enum class ReplyVerdict {
  NotOurs,  // no answer to our request (another request, PDU, community; not SNMP)
  NoValue,  // our answer, without the value asked for (an error, another object or type)
  Value,    // our answer, and the value asked for
};

// A value's BER type and its content, inside the datagram.
struct SnmpValue {
  uint8_t type;
  const uint8_t* bytes;
  int32_t length;
};

struct ReplyJudgement {
  ReplyVerdict verdict;
  SnmpValue value;  // for Value only
};

// A judge and what it knows of the request (`context`), given exactly the
// received bytes.
using ReplyJudge = ReplyJudgement (*)(const void* context, const uint8_t* bytes,
                                      std::size_t received);
