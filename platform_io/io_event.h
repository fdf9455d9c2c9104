// What one bounded wait of a platform step saw, as plain data: the platform
// files report these, the modules' logic decides what they mean.
#pragma once

#include <cstdint>

// Only one of these comes back per wait; `received` is set for Datagram,
// `code` (the platform's error number) for CallFailed and OtherIcmpError.
enum class IoEventKind {
  Datagram,         // a datagram was received into the caller's buffer
  PortUnreachable,  // ICMP port unreachable: the host is up, nothing listens
  OtherIcmpError,   // another ICMP error for the request (host, network...)
  WaitExpired,      // the bound passed with nothing on the socket
  Interrupted,      // woke with nothing to report (a signal, a vanished datagram)
  CallFailed,       // a local call failed: no descriptor, bad socket...
};

struct IoEvent {
  IoEventKind kind;
  int32_t received;  // bytes in the buffer, for Datagram
  int32_t code;      // errno or WSAGetLastError(), where the platform gave one
};
