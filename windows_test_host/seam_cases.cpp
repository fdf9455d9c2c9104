// AgentQuery over the Windows Sockets steps, linked into the host, with
// stand-ins in their call table for the faults no real agent shows under
// Wine: a failed send or select, WSAECONNRESET from recvfrom after an ICMP
// port-unreachable. The rows are the table that the POSIX tests run too
// (tests/support/socket_event_cases.h); each also checks the arguments of
// every call made. One more row uses the real calls against a silent socket.
#include <winsock2.h>

#include <cstring>
#include <string>

#include "snmp_query/snmp_scan.h"
#include "snmp_query/system_columns.h"
#include "snmp_query/winsock_calls_win32.h"
#include "tests/support/snmp_request.h"
#include "tests/support/socket_event_cases.h"
#include "windows_test_host/host_cases.h"
#include "windows_test_host/test_network.h"

namespace {

constexpr SOCKET kStandInSocket = 0x1234;

// What the stand-ins do in one row, and what they were handed.
struct StandIn {
  Happening happening = Happening::Answer;
  int opens = 0, sends = 0, selects = 0, receives = 0, closes = 0;
  SOCKET closedSocket = INVALID_SOCKET;
  std::string argumentFaults;
};

StandIn standIn;

void ArgumentFault(bool holds, const char* what) {
  if (!holds) standIn.argumentFaults += std::string(what) + "; ";
}

SOCKET WSAAPI OpenStandIn(int family, int type, int protocol) {
  ++standIn.opens;
  ArgumentFault(family == AF_INET && type == SOCK_DGRAM && protocol == 0,
                "socket(AF_INET, SOCK_DGRAM, 0) expected");
  if (standIn.happening == Happening::NoSocket) {
    WSASetLastError(WSAEMFILE);
    return INVALID_SOCKET;
  }
  return kStandInSocket;
}

int WSAAPI SendStandIn(SOCKET handle, const char* bytes, int length, int flags, const sockaddr* to,
                       int toLength) {
  ++standIn.sends;
  const SnmpRequest request = BuildRequest(kSysDescr.arc);
  ArgumentFault(handle == kStandInSocket, "sendto on another socket");
  ArgumentFault(length == 39 && std::memcmp(bytes, request.data(), 39) == 0,
                "sendto not handed the 39 request bytes");
  ArgumentFault(flags == 0, "sendto flags not 0");
  ArgumentFault(toLength == 16, "sendto length of the destination not 16");
  const auto* destination = reinterpret_cast<const sockaddr_in*>(to);
  ArgumentFault(destination->sin_family == AF_INET && destination->sin_port == htons(161) &&
                    destination->sin_addr.s_addr == kAgentAddress,
                "sendto destination not AF_INET 127.0.0.1:161");
  if (standIn.happening == Happening::SendFails) {
    WSASetLastError(WSAENETUNREACH);
    return SOCKET_ERROR;
  }
  return length;
}

int WSAAPI SelectStandIn(int count, fd_set* readable, fd_set* writable, fd_set* failed,
                         const PTIMEVAL wait) {
  ++standIn.selects;
  ArgumentFault(count == 0, "select's first argument not 0");
  ArgumentFault(
      readable != nullptr && readable->fd_count == 1 && readable->fd_array[0] == kStandInSocket,
      "select's read set does not hold just the socket");
  ArgumentFault(writable == nullptr && failed == nullptr, "select given more than a read set");
  // The first wait is the whole 10 s; one after a datagram that was not
  // the answer, what is left of them.
  ArgumentFault(wait != nullptr &&
                    (standIn.selects == 1 ? wait->tv_sec == 10 && wait->tv_usec == 0
                                          : wait->tv_sec * 1000000 + wait->tv_usec <= 10000000),
                "select's timeout not 10 s 0 us, or not what was left of them");
  if (standIn.happening == Happening::WaitFails) {
    WSASetLastError(WSAENOBUFS);
    return SOCKET_ERROR;
  }
  return standIn.happening == Happening::WaitExpires ? 0 : 1;
}

int WSAAPI ReceiveStandIn(SOCKET handle, char* bytes, int length, int flags, sockaddr* from,
                          int* fromLength) {
  ++standIn.receives;
  ArgumentFault(handle == kStandInSocket, "recvfrom on another socket");
  ArgumentFault(length == 1000 && flags == 0, "recvfrom not given 1000 bytes and flags 0");
  ArgumentFault(from != nullptr && fromLength != nullptr && *fromLength == 16,
                "recvfrom not given a 16-byte sender record");
  if (standIn.happening == Happening::PortUnreachable ||
      standIn.happening == Happening::ReceiveFails) {
    WSASetLastError(standIn.happening == Happening::PortUnreachable ? WSAECONNRESET : WSAENETDOWN);
    return SOCKET_ERROR;
  }
  // The first datagram of some rows is not the agent's answer.
  const bool first = standIn.receives == 1;
  sockaddr_in sender{};
  sender.sin_family = AF_INET;
  sender.sin_port = htons(161);
  sender.sin_addr.s_addr = kAgentAddress;
  if (first && standIn.happening == Happening::StrangerThenAnswer)
    sender.sin_addr.s_addr = kSeamStranger;
  if (first && standIn.happening == Happening::OtherPortThenAnswer) sender.sin_port = htons(162);
  std::memcpy(from, &sender, sizeof sender);
  *fromLength = static_cast<int>(sizeof sender);
  if (first && standIn.happening == Happening::GarbageThenAnswer) {
    std::memcpy(bytes, kSeamGarbage, sizeof kSeamGarbage);
    return static_cast<int>(sizeof kSeamGarbage);
  }
  std::memcpy(bytes, kSeamReply, sizeof kSeamReply);
  return static_cast<int>(sizeof kSeamReply);
}

int WSAAPI CloseStandIn(SOCKET handle) {
  ++standIn.closes;
  standIn.closedSocket = handle;
  return 0;
}

const char* OutcomeName(QueryOutcome outcome) {
  switch (outcome) {
    case QueryOutcome::Answered:
      return "Answered";
    case QueryOutcome::TimedOut:
      return "TimedOut";
    case QueryOutcome::Failed:
      return "Failed";
  }
  return "?";
}

// The error number a local failure must keep in the deciding event.
int ExpectedCode(Happening happening, int seen) {
  switch (happening) {
    case Happening::NoSocket:
      return WSAEMFILE;
    case Happening::SendFails:
      return WSAENETUNREACH;
    case Happening::WaitFails:
      return WSAENOBUFS;
    case Happening::ReceiveFails:
      return WSAENETDOWN;
    default:
      return seen;
  }
}

// Runs AgentQuery, then SnmpScan, with the stand-ins set for `row`.
void RunSeamCase(const SocketEventCase& row, CaseReport& report) {
  CaseCheck check(std::string("AgentQuery seam, ") + row.name);
  const WinsockCalls real = winsockCalls;
  winsockCalls = {OpenStandIn,  SendStandIn,  SelectStandIn, ReceiveStandIn,
                  CloseStandIn, real.startUp, real.cleanUp};
  for (int pass = 0; pass < 2; ++pass) {
    standIn = StandIn{};
    standIn.happening = row.happening;
    const char* step = pass == 0 ? "AgentQuery: " : "SnmpScan: ";
    if (pass == 0) {
      ReplyBuffer reply;
      IoEvent deciding{};
      const QueryOutcome outcome =
          AgentQuery(kAgentAddress, kSysDescr, reply, AgentEndpoint{}, &deciding);
      check.Expect(outcome == row.outcome, std::string(step) + OutcomeName(outcome));
      check.Expect(deciding.kind == row.deciding, std::string(step) + "another deciding event");
      check.Expect(deciding.code == ExpectedCode(row.happening, deciding.code),
                   std::string(step) + "error number " + std::to_string(deciding.code));
      if (outcome == QueryOutcome::Answered)
        check.Expect(reply.received == static_cast<int32_t>(sizeof kSeamReply),
                     "received " + std::to_string(reply.received));
    } else {
      char text[256] = "ab";
      const int32_t result = SnmpScan(kAgentAddress, text, sizeof text, kDescriptionColumn);
      check.Expect(result == 1, std::string(step) + "returned " + std::to_string(result));
      check.Expect(std::string(text) == row.text, std::string(step) + "text " + Quoted(text));
    }
    const bool opened = row.happening != Happening::NoSocket;
    check.Expect(standIn.opens == 1 && standIn.sends == row.sends,
                 std::string(step) + std::to_string(standIn.sends) + " send(s)");
    check.Expect(standIn.selects == row.waits,
                 std::string(step) + std::to_string(standIn.selects) + " select(s)");
    check.Expect(
        standIn.closes == (opened ? 1 : 0) && (!opened || standIn.closedSocket == kStandInSocket),
        std::string(step) + "the socket was not closed exactly once");
    check.Expect(standIn.argumentFaults.empty(), std::string(step) + standIn.argumentFaults);
  }
  winsockCalls = real;
  report.Record(check);
}

// With the real calls: a silent peer on a port of the host's own, which also
// shows the request on the wire.
void RunRealSocketCases(CaseReport& report) {
  CaseCheck check("AgentQuery, silent peer on a test port: the request arrives, TimedOut");
  const SOCKET peer = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(40161);
  where.sin_addr.s_addr = kAgentAddress;
  const bool bound = bind(peer, reinterpret_cast<sockaddr*>(&where), sizeof where) == 0;
  check.Expect(bound, "could not bind 127.0.0.1:40161");
  if (bound) {
    ReplyBuffer reply;
    AgentEndpoint endpoint;
    endpoint.port = 40161;
    endpoint.waitMilliseconds = 500;
    const QueryOutcome outcome = AgentQuery(kAgentAddress, kSysUpTime, reply, endpoint);
    check.Expect(outcome == QueryOutcome::TimedOut, OutcomeName(outcome));
    u_long available = 0;
    ioctlsocket(peer, FIONREAD, &available);
    char got[64] = {};
    const int length = available > 0 ? recv(peer, got, sizeof got, 0) : 0;
    const SnmpRequest request = BuildRequest(3);
    check.Expect(length == 39 && std::memcmp(got, request.data(), 39) == 0,
                 "the peer did not get the 39-byte request for arc 3 (" + std::to_string(length) +
                     " bytes)");
  }
  closesocket(peer);
  report.Record(check);
}

// Start-ups and releases of Windows Sockets seen through the stand-ins.
struct SocketLayerCalls {
  int startUps = 0;
  int cleanUps = 0;
  bool startUpFails = false;
};
SocketLayerCalls layerCalls;

int WSAAPI StartUpStandIn(WORD version, LPWSADATA record) {
  ++layerCalls.startUps;
  if (layerCalls.startUpFails || version != 0x0101 || record == nullptr) return WSASYSNOTREADY;
  return 0;
}

int WSAAPI CleanUpStandIn() {
  ++layerCalls.cleanUps;
  return 0;
}

// Finalize gives back only the reference that Init took: after a failed
// start-up it calls no WSACleanup, which would release the host's own.
void RunSocketLayerCases(CaseReport& report) {
  const WinsockCalls real = winsockCalls;
  winsockCalls.startUp = StartUpStandIn;
  winsockCalls.cleanUp = CleanUpStandIn;
  for (const bool fails : {false, true}) {
    CaseCheck check(fails ? "Init whose WSAStartup fails, then Finalize: no WSACleanup"
                          : "Init, then Finalize: one WSAStartup 1.1, one WSACleanup");
    layerCalls = SocketLayerCalls{};
    layerCalls.startUpFails = fails;
    SnmpInit();
    SnmpFinalize();
    SnmpFinalize();  // a second Finalize has nothing left to give back
    check.Expect(layerCalls.startUps == 1, std::to_string(layerCalls.startUps) + " WSAStartup");
    check.Expect(layerCalls.cleanUps == (fails ? 0 : 1),
                 std::to_string(layerCalls.cleanUps) + " WSACleanup");
    report.Record(check);
  }
  winsockCalls = real;
}

}  // namespace

void RunSeamCases(CaseReport& report) {
  for (const SocketEventCase& row : kSocketEventCases)
    if (row.onWindows) RunSeamCase(row, report);
  RunRealSocketCases(report);
  RunSocketLayerCases(report);
}
