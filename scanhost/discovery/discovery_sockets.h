// Platform steps of host discovery: the machine's interfaces, raw and ping
// sockets, non-blocking connections, one wait over many sockets and the
// kernel's delay before it checks a neighbour. They only do I/O and report
// plain data (a failed send as a SendResult); what to send and what an
// answer means is decided in the probes and readers above them. Addresses
// are host order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_plan.h"

constexpr int kNoSocket = -1;

// How a send, or the start of a connection, went: the platform's error
// number turned into what discovery tells apart, with the system's own
// words for a failure, to be said.
enum class SendOutcome {
  Sent,
  NoRoom,   // a full queue or no free descriptor for now: ask again
  Refused,  // a connection refused at once: the host answered
  Failed,   // nothing went out (no route, a down interface, ...)
};
struct SendResult {
  SendOutcome outcome = SendOutcome::Sent;
  std::string reason;  // Failed: why, as the system says it
};

// The IPv4 addresses of the interfaces that are up. False with the reason
// when they cannot be read.
bool ListInterfaces(std::vector<LocalInterface>* interfaces, std::string* error);

enum class ProbeSocketKind {
  RawIcmp,   // every ICMP message to this machine, IPv4 header first
  RawTcp,    // every TCP segment to this machine, IPv4 header first
  PingIcmp,  // an unprivileged ping socket (net.ipv4.ping_group_range)
  RawIp,     // sends whole IPv4 packets, header included; receives nothing
  Route,     // a UDP socket that is only connected, to learn sources
};

// A non-blocking socket of that kind, bound to `device` when it is not
// empty; kNoSocket with the error number in *error.
int OpenProbeSocket(ProbeSocketKind kind, const std::string& device, int* error);

// A TCP socket bound to a free port, never listening: SYNs go out from that
// port, so no connection of this machine meets their answers. kNoSocket
// with *error when none could be had.
int ReserveTcpPort(uint16_t* port, int* error);

// The source address this machine sends from toward `destination`, by the
// route the kernel takes to it (connects the Route socket there). 0 with why
// in *failure when there is none, or it is unreachable, prohibited or a
// blackhole.
uint32_t SourceToward(int routeSocket, uint32_t destination, SendResult* failure);

// Sends `length` bytes to `address` (port 0 for raw and ping sockets).
SendResult SendProbe(int socket, uint32_t address, const uint8_t* bytes, uint32_t length);

// One packet of a batch.
struct ProbePacket {
  const uint8_t* bytes;
  uint32_t length;
};

// Sends the `count` packets to `address` (port 0: raw sockets) in one call:
// how many went out from the first. When none did, *unsent says how the
// first went; when some did, the next call tells why the rest did not.
size_t SendProbes(int socket, uint32_t address, const ProbePacket* packets, size_t count,
                  SendResult* unsent);

// Takes one queued datagram without waiting: its length and sender, 0 when
// nothing is queued, -1 with *error for a failed call.
int32_t ReceiveProbeAnswer(int socket, uint8_t* buffer, int32_t capacity, uint32_t* sender,
                           int* error);

// Starts a non-blocking connection to address:port (from `device` when
// given). The socket, or kNoSocket with how it went in *result (Refused
// is an answer too).
int StartConnection(uint32_t address, uint16_t port, const std::string& device, SendResult* result);

// How a started connection ended: Sent when it connected, Refused, or
// another outcome for an error, as a send's.
SendOutcome ConnectionOutcome(int socket);

// One socket to wait on.
struct SocketWatch {
  int socket;
  bool writable;       // wait until it can be written (a connection's end)
  bool ready = false;  // set by WaitForSockets
};

// Waits at most `waitMilliseconds` until one of `watches` is ready and
// marks those that are. The number ready, 0 when the wait ran out, -1 with
// *error for a failed wait (EINTR included).
int WaitForSockets(std::vector<SocketWatch>* watches, int32_t waitMilliseconds, int* error);

void CloseProbeSocket(int socket);

// How long the kernel lets a neighbour entry that was not confirmed lately
// (STALE) carry traffic before it checks the entry (delay_first_probe_time
// of `interfaceName`), in microseconds; -1 when that cannot be read.
int64_t NeighbourCheckDelayMicros(const std::string& interfaceName);
