// What every discovery probe does alike with its sockets: how many answers
// one wake-up reads, and how the sends to one address are kept count of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "scanhost/discovery/discovery_sockets.h"

// Reads of one socket per wake: a burst of answers is taken in one go, a
// flood of other traffic does not hold the sends back.
constexpr int kReadsPerWake = 4096;

// The sends of the address being asked, over all its probes: how many went
// out, and why the last one that failed did (empty while none failed).
struct SendRecord {
  uint64_t sent = 0;
  std::string failure;
};

// Notes how one send went; false when it found no room now (a full queue,
// no descriptor), not for a fault of the address: it is asked again.
inline bool NoteSend(const SendResult& result, SendRecord* record) {
  switch (result.outcome) {
    case SendOutcome::NoRoom:
      return false;
    case SendOutcome::Failed:
      record->failure = result.reason;
      break;
    case SendOutcome::Sent:
    case SendOutcome::Refused:
      ++record->sent;
      break;
  }
  return true;
}

// Hands each datagram queued on `socket` (at most kReadsPerWake) to
// `each(bytes, length, sender)`.
template <typename Each>
void TakeQueuedAnswers(int socket, Each each) {
  for (int reads = 0; reads < kReadsPerWake; ++reads) {
    uint8_t buffer[1500];
    uint32_t sender = 0;
    int error = 0;
    const int32_t got = ReceiveProbeAnswer(socket, buffer, sizeof buffer, &sender, &error);
    if (got <= 0) return;
    each(buffer, static_cast<size_t>(got), sender);
  }
}
