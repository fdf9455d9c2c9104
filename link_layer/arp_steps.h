// Platform steps of ARP resolution where the platform has no SendARP of its
// own (Linux): a route socket to the kernel's tables, a packet socket on one
// interface, and a nudge that makes the kernel ask. They only do I/O; what
// to ask, when, and what the answers mean is decided by SendArp above them.
#pragma once

#include <cstdint>

#include "platform_io/io_event.h"

constexpr int kNoLinkSocket = -1;

// Why a step failed, as the resolution needs to know it; the platform's own
// error numbers stay in the platform file.
enum class LinkFailure {
  None,
  NotPermitted,   // the process may not open or use the socket
  NoBufferSpace,  // the kernel dropped messages for want of room
  Other,
};

// What one bounded wait saw: an IoEvent with a failure kind instead of an
// error number (`failure` set for CallFailed).
struct LinkEvent {
  IoEventKind kind;
  int32_t received;
  LinkFailure failure;
};

// A netlink route socket; `listenNeighbours` also subscribes it to changes
// of the neighbour table. kNoLinkSocket when it can't be opened.
int OpenRouteSocket(bool listenNeighbours);

// Sends one request to the kernel.
LinkFailure SendRouteRequest(int socket, const uint8_t* bytes, uint32_t length);

// Waits at most `waitMilliseconds` (0: takes only what is queued) for one
// datagram of messages from the kernel.
LinkEvent ReceiveRouteMessages(int socket, int32_t waitMilliseconds, uint8_t* buffer,
                               int32_t capacity);

// A packet socket that receives the ARP of one interface; kNoLinkSocket
// with the reason in *failure when it can't be opened or bound.
int OpenArpSocket(int interfaceIndex, LinkFailure* failure);

// Broadcasts one ARP body on the interface.
LinkFailure BroadcastArp(int socket, int interfaceIndex, const uint8_t* bytes, uint32_t length);

// Waits at most `waitMilliseconds` (0: takes only what is queued) for one
// ARP body seen on the interface.
LinkEvent ReceiveArp(int socket, int32_t waitMilliseconds, uint8_t* buffer, int32_t capacity);
// The same, also giving the Ethernet source of the frame that carried the
// body (all zero when the link did not say).
LinkEvent ReceiveArpFrom(int socket, int32_t waitMilliseconds, uint8_t* buffer, int32_t capacity,
                         uint8_t linkSource[6]);

// Sends a zero-length UDP datagram to the discard port of `address`, which
// makes the kernel resolve the neighbour. False only when no socket could
// be opened for it; whether the datagram went out does not matter, the
// neighbour table tells how the asking went.
bool NudgeNeighbour(uint32_t address);

void CloseLinkSocket(int socket);
