// What every discovery probe does alike with its sockets: how many answers
// one wake-up reads, and which failed sends mean "no room now, ask again".
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "scanhost/discovery/discovery_sockets.h"

// Reads of one socket per wake: a burst of answers is taken in one go, a
// flood of other traffic does not hold the sends back.
constexpr int kReadsPerWake = 4096;

// A send that failed for want of room now (a full queue), not for a fault
// of the address: the address is asked again.
inline bool QueueFull(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS; }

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
