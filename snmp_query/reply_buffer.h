// The agent's reply: the buffer it is received into, and the view of the
// received bytes that the readers take.
#pragma once

#include <cstdint>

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

// The bytes of one reply as received: readers see exactly `received` bytes
// from `bytes` on and nothing past them.
struct ReceivedReply {
  const uint8_t* bytes;
  int32_t received;
  int32_t requestSize;

  ReceivedReply(const uint8_t* replyBytes, int32_t receivedBytes,
                int32_t requestBytes = static_cast<int32_t>(kRequestSize))
      : bytes(replyBytes), received(receivedBytes), requestSize(requestBytes) {}
  // The received part of a reply buffer (never more than its capacity).
  ReceivedReply(const ReplyBuffer& reply)  // NOLINT: a buffer is read as what it received
      : bytes(reply.bytes),
        received(reply.received < 0 ? 0 : (reply.received > kReplyCapacity ? kReplyCapacity
                                                                            : reply.received)),
        requestSize(reply.requestSize) {}
};
