// One table of what the platform's socket calls can report during an SNMP
// exchange and what AgentQuery and the column make of it. The POSIX tests
// (tests/agent_socket_posix_test.cpp) and the Windows test host
// (windows_test_host/seam_cases.cpp) each bring the rows about with stand-ins in their
// table of system calls, and check the same expectations.
#pragma once

#include "snmp_query/agent_query.h"

// What the stand-ins make happen, in the platform's own terms.
enum class Happening {
  Answer,                  // the wait sees a datagram: the reply "seam"
  NoSocket,                // socket() fails: no descriptor left
  SendFails,               // sendto fails
  WaitFails,               // poll/select fails
  WaitExpires,             // poll/select returns 0
  PortUnreachable,         // POSIX: IP_RECVERR with ECONNREFUSED; Windows: WSAECONNRESET
  ReceiveFails,            // readable, then recvfrom fails for a local reason
  OtherIcmpThenAnswer,     // a host-unreachable first, then the reply
  InterruptedThenExpires,  // a signal cuts the wait short, then the rest passes
  PendingPortError,        // POSIX: empty error queue, ECONNREFUSED in SO_ERROR
  VanishedThenAnswer,      // POSIX: readable, recvfrom finds nothing (EAGAIN), then the reply
  ReceiveUnreachableThenExpires,     // POSIX: recvfrom reports EHOSTUNREACH, then the wait ends
  StrangerThenAnswer,                // the reply from 127.0.0.99:161 first, then from the agent
  OtherPortThenAnswer,               // the reply from the agent's address, port 162, first
  GarbageThenAnswer,                 // a datagram from the agent that is no SNMP, then the reply
  ForgedPortUnreachableThenAnswer,   // POSIX: ECONNREFUSED queued, sent by 127.0.0.99
  ForeignPortUnreachableThenAnswer,  // POSIX: ECONNREFUSED quoting a datagram to 127.0.0.98
};

struct SocketEventCase {
  const char* name;
  Happening happening;
  QueryOutcome outcome;
  IoEventKind deciding;  // the event that settled the outcome
  const char* text;      // after SnmpScan on the text "ab" with textSize 256
  int sends;
  int waits;  // calls of poll or select
  // False where Windows has no such event to give: it queues no ICMP error
  // but port unreachable (shown by recvfrom as WSAECONNRESET), and a signal
  // does not cut its select short.
  bool onWindows;
};

inline constexpr SocketEventCase kSocketEventCases[] = {
    {"Answer", Happening::Answer, QueryOutcome::Answered, IoEventKind::Datagram, "abseam", 1, 1,
     true},
    {"NoSocket", Happening::NoSocket, QueryOutcome::Failed, IoEventKind::CallFailed, "ab", 0, 0,
     true},
    {"SendFails", Happening::SendFails, QueryOutcome::Failed, IoEventKind::CallFailed, "ab", 1, 0,
     true},
    {"WaitFails", Happening::WaitFails, QueryOutcome::Failed, IoEventKind::CallFailed, "ab", 1, 1,
     true},
    {"WaitExpires", Happening::WaitExpires, QueryOutcome::TimedOut, IoEventKind::WaitExpired,
     "abTimeOut", 1, 1, true},
    {"PortUnreachable", Happening::PortUnreachable, QueryOutcome::Failed,
     IoEventKind::PortUnreachable, "ab", 1, 1, true},
    {"ReceiveFails", Happening::ReceiveFails, QueryOutcome::Failed, IoEventKind::CallFailed, "ab",
     1, 1, true},
    {"OtherIcmpThenAnswer", Happening::OtherIcmpThenAnswer, QueryOutcome::Answered,
     IoEventKind::Datagram, "abseam", 1, 2, false},
    {"InterruptedThenExpires", Happening::InterruptedThenExpires, QueryOutcome::TimedOut,
     IoEventKind::WaitExpired, "abTimeOut", 1, 2, false},
    {"VanishedThenAnswer", Happening::VanishedThenAnswer, QueryOutcome::Answered,
     IoEventKind::Datagram, "abseam", 1, 2, false},
    {"ReceiveUnreachableThenExpires", Happening::ReceiveUnreachableThenExpires,
     QueryOutcome::TimedOut, IoEventKind::WaitExpired, "abTimeOut", 1, 2, false},
    // An error without its message on the queue: nobody can say what it
    // was about, so it ends nothing.
    {"PendingPortErrorEndsNothing", Happening::PendingPortError, QueryOutcome::TimedOut,
     IoEventKind::WaitExpired, "abTimeOut", 1, 2, false},
    {"StrangerThenAnswer", Happening::StrangerThenAnswer, QueryOutcome::Answered,
     IoEventKind::Datagram, "abseam", 1, 2, true},
    {"OtherPortThenAnswer", Happening::OtherPortThenAnswer, QueryOutcome::Answered,
     IoEventKind::Datagram, "abseam", 1, 2, true},
    {"GarbageThenAnswer", Happening::GarbageThenAnswer, QueryOutcome::Answered,
     IoEventKind::Datagram, "abseam", 1, 2, true},
    {"ForgedPortUnreachableThenAnswer", Happening::ForgedPortUnreachableThenAnswer,
     QueryOutcome::Answered, IoEventKind::Datagram, "abseam", 1, 2, false},
    {"ForeignPortUnreachableThenAnswer", Happening::ForeignPortUnreachableThenAnswer,
     QueryOutcome::Answered, IoEventKind::Datagram, "abseam", 1, 2, false},
};

// Who sends what in the rows: a stranger, and the destination another
// datagram went to (in_addr form).
inline constexpr uint32_t kSeamStranger = 0x6300007Fu;          // 127.0.0.99
inline constexpr uint32_t kSeamOtherDestination = 0x6200007Fu;  // 127.0.0.98

// A datagram from the agent that is no SNMP message.
inline constexpr unsigned char kSeamGarbage[] = {'S', 'S', 'H', '-', '2', '.', '0', '\r', '\n'};

// A sysDescr reply in the fixed layout with the value "seam".
inline constexpr unsigned char kSeamReply[] = {
    0x30, 0x2A, 0x02, 0x01, 0x00, 0x04, 0x06, 'v',  'a',  'r',  'n',  'e',  'k',  0xA2, 0x1D,
    0x02, 0x01, 0x01, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x12, 0x30, 0x10, 0x06, 0x08,
    0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, 0x04, 0x04, 's',  'e',  'a',  'm'};
