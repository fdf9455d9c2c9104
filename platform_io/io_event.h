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
  // The platform never reports these three: the exchange's logic gives them
  // to a Datagram or an ICMP error once it has looked at who it is about.
  DatagramFromStranger,      // a datagram from another address or port than the peer's
  DatagramNotAnAnswer,       // from the peer, but no answer to our request
  IcmpAboutAnotherDatagram,  // an ICMP error about another datagram, or from a stranger
};

// An IPv4 address in in_addr form and a port in host order.
struct IoPeer {
  uint32_t address = 0;
  uint16_t port = 0;
};

struct IoEvent {
  IoEventKind kind;
  int32_t received;  // bytes in the buffer, for Datagram
  int32_t code;      // errno or WSAGetLastError(), where the platform gave one
  // Who the event is about, where the platform can tell: a Datagram's
  // sender; for an ICMP error the destination of the datagram it quotes
  // (`about`) and the host that sent it (`offender`). `told` is false where
  // the platform says no more than the kind (Windows' WSAECONNRESET).
  bool told = false;
  IoPeer about{};
  uint32_t offender = 0;
};
