// The POSIX socket steps under AgentQuery and SnmpScan, with stand-ins in
// their table of system calls for what a real peer can't be made to do on
// demand: a failed send or poll, an interrupted poll, an ICMP error on the
// queue. The rows are the ones the Windows test host runs too.
#include <gtest/gtest.h>

#include <linux/errqueue.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "snmp_query/snmp_scan.h"
#include "snmp_query/socket_calls_posix.h"
#include "snmp_query/system_columns.h"
#include "tests/support/snmp_request.h"
#include "tests/support/socket_event_cases.h"

namespace {

constexpr int kStandInFd = 4321;
constexpr uint32_t kAgent = 0x0100007Fu;  // 127.0.0.1

// What the stand-ins do in one row, and what they were handed.
struct StandIn {
  Happening happening = Happening::Answer;
  int opens = 0, sends = 0, closes = 0, receives = 0, queueReads = 0;
  int closedFd = -1;
  bool recvErrOn = false;
  std::vector<int> pollBounds;
  std::string faults;
};

StandIn standIn;

void Fault(bool holds, const char* what) {
  if (!holds) standIn.faults += std::string(what) + "; ";
}

int OpenStandIn(int family, int type, int protocol) noexcept {
  ++standIn.opens;
  Fault(family == AF_INET && type == (SOCK_DGRAM | SOCK_CLOEXEC) && protocol == 0,
        "socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0) expected");
  if (standIn.happening == Happening::NoSocket) {
    errno = EMFILE;
    return -1;
  }
  return kStandInFd;
}

int SetOptionStandIn(int fd, int level, int name, const void* value, socklen_t length) noexcept {
  Fault(fd == kStandInFd, "setsockopt on another descriptor");
  if (level == IPPROTO_IP && name == IP_RECVERR && length == sizeof(int))
    standIn.recvErrOn = *static_cast<const int*>(value) == 1;
  return 0;
}

ssize_t SendStandIn(int fd, const void* bytes, size_t length, int flags, const sockaddr* to,
                    socklen_t toLength) noexcept {
  ++standIn.sends;
  const SnmpRequest request = BuildRequest(kSysDescr.arc);
  Fault(fd == kStandInFd, "sendto on another descriptor");
  Fault(length == 39 && std::memcmp(bytes, request.data(), 39) == 0,
        "sendto not handed the 39 request bytes");
  Fault(flags == 0 && toLength == sizeof(sockaddr_in), "sendto flags or length");
  const auto* destination = reinterpret_cast<const sockaddr_in*>(to);
  Fault(destination->sin_family == AF_INET && destination->sin_port == htons(161) &&
            destination->sin_addr.s_addr == kAgent,
        "sendto destination not 127.0.0.1:161");
  if (standIn.happening == Happening::SendFails) {
    errno = ENETUNREACH;
    return -1;
  }
  return static_cast<ssize_t>(length);
}

int PollStandIn(pollfd* fds, nfds_t count, int timeout) noexcept {
  standIn.pollBounds.push_back(timeout);
  Fault(count == 1 && fds[0].fd == kStandInFd && fds[0].events == POLLIN,
        "poll not on the socket alone for POLLIN");
  const bool first = standIn.pollBounds.size() == 1;
  fds[0].revents = 0;
  switch (standIn.happening) {
    case Happening::WaitFails:
      errno = ENOMEM;
      return -1;
    case Happening::WaitExpires:
      return 0;
    case Happening::InterruptedThenExpires:
      if (!first) return 0;
      errno = EINTR;
      return -1;
    case Happening::PortUnreachable:
      fds[0].revents = POLLERR;
      return 1;
    case Happening::PendingPortError:
      if (!first) return 0;
      fds[0].revents = POLLERR;
      return 1;
    case Happening::OtherIcmpThenAnswer:
    case Happening::ForgedPortUnreachableThenAnswer:
    case Happening::ForeignPortUnreachableThenAnswer:
      fds[0].revents = first ? POLLERR : POLLIN;
      return 1;
    case Happening::ReceiveUnreachableThenExpires:
      if (!first) return 0;
      fds[0].revents = POLLIN;
      return 1;
    default:
      fds[0].revents = POLLIN;
      return 1;
  }
}

ssize_t ReceiveStandIn(int fd, void* buffer, size_t length, int flags, sockaddr* from,
                       socklen_t* fromLength) noexcept {
  ++standIn.receives;
  Fault(fd == kStandInFd && length == 1000, "recvfrom not given the socket and 1000 bytes");
  Fault((flags & MSG_DONTWAIT) != 0, "recvfrom might block");
  Fault(from != nullptr && fromLength != nullptr && *fromLength == sizeof(sockaddr_in),
        "recvfrom not given a sender record");
  if (standIn.happening == Happening::ReceiveFails) {
    errno = ENOMEM;
    return -1;
  }
  if (standIn.receives == 1 && standIn.happening == Happening::VanishedThenAnswer) {
    errno = EAGAIN;
    return -1;
  }
  if (standIn.happening == Happening::ReceiveUnreachableThenExpires) {
    errno = EHOSTUNREACH;
    return -1;
  }
  // The first datagram of some rows is not the agent's answer.
  const bool first = standIn.receives == 1;
  sockaddr_in sender{};
  sender.sin_family = AF_INET;
  sender.sin_port = htons(161);
  sender.sin_addr.s_addr = kAgent;
  if (first && standIn.happening == Happening::StrangerThenAnswer)
    sender.sin_addr.s_addr = kSeamStranger;
  if (first && standIn.happening == Happening::OtherPortThenAnswer) sender.sin_port = htons(162);
  std::memcpy(from, &sender, sizeof sender);
  *fromLength = sizeof sender;
  if (first && standIn.happening == Happening::GarbageThenAnswer) {
    std::memcpy(buffer, kSeamGarbage, sizeof kSeamGarbage);
    return static_cast<ssize_t>(sizeof kSeamGarbage);
  }
  std::memcpy(buffer, kSeamReply, sizeof kSeamReply);
  return static_cast<ssize_t>(sizeof kSeamReply);
}

sockaddr_in Ipv4Address(uint32_t address, uint16_t port) {
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = address;
  return where;
}

// The error queue: one ICMP error for the first read, then empty. Its
// message names the destination of the datagram it quotes, and the
// offender follows the extended error, as the kernel writes them.
ssize_t ReceiveMessageStandIn(int fd, msghdr* message, int flags) noexcept {
  Fault(fd == kStandInFd && (flags & MSG_ERRQUEUE) != 0 && (flags & MSG_DONTWAIT) != 0,
        "recvmsg not a non-blocking read of the error queue");
  const Happening h = standIn.happening;
  const bool queued = (h == Happening::PortUnreachable || h == Happening::OtherIcmpThenAnswer ||
                       h == Happening::ForgedPortUnreachableThenAnswer ||
                       h == Happening::ForeignPortUnreachableThenAnswer) &&
                      standIn.queueReads == 0;
  ++standIn.queueReads;
  if (!queued) {
    errno = EAGAIN;
    return -1;
  }
  sock_extended_err error{};
  error.ee_origin = SO_EE_ORIGIN_ICMP;
  error.ee_errno = h == Happening::OtherIcmpThenAnswer ? EHOSTUNREACH : ECONNREFUSED;
  const sockaddr_in quoted = Ipv4Address(
      h == Happening::ForeignPortUnreachableThenAnswer ? kSeamOtherDestination : kAgent, 161);
  const sockaddr_in offender =
      Ipv4Address(h == Happening::ForgedPortUnreachableThenAnswer ? kSeamStranger : kAgent, 0);
  Fault(message->msg_name != nullptr && message->msg_namelen >= sizeof quoted,
        "recvmsg not given room for the quoted destination");
  std::memcpy(message->msg_name, &quoted, sizeof quoted);
  message->msg_namelen = sizeof quoted;
  Fault(message->msg_controllen >= CMSG_SPACE(sizeof error + sizeof offender),
        "no room for the control message");
  cmsghdr* header = reinterpret_cast<cmsghdr*>(message->msg_control);
  header->cmsg_level = IPPROTO_IP;
  header->cmsg_type = IP_RECVERR;
  header->cmsg_len = CMSG_LEN(sizeof error + sizeof offender);
  std::memcpy(CMSG_DATA(header), &error, sizeof error);
  std::memcpy(CMSG_DATA(header) + sizeof error, &offender, sizeof offender);
  message->msg_controllen = CMSG_SPACE(sizeof error + sizeof offender);
  return 0;
}

int GetOptionStandIn(int fd, int level, int name, void* value, socklen_t* length) noexcept {
  Fault(fd == kStandInFd && level == SOL_SOCKET && name == SO_ERROR && *length == sizeof(int),
        "getsockopt not SO_ERROR of the socket");
  *static_cast<int*>(value) = standIn.happening == Happening::PendingPortError ? ECONNREFUSED : 0;
  return 0;
}

int CloseStandIn(int fd) noexcept {
  ++standIn.closes;
  standIn.closedFd = fd;
  return 0;
}

class SocketEventTest : public ::testing::TestWithParam<SocketEventCase> {
 protected:
  void SetUp() override {
    real_ = posixSocketCalls;
    posixSocketCalls = {OpenStandIn,    SetOptionStandIn,      SendStandIn,      PollStandIn,
                        ReceiveStandIn, ReceiveMessageStandIn, GetOptionStandIn, CloseStandIn};
    standIn = StandIn{};
    standIn.happening = GetParam().happening;
  }
  void TearDown() override { posixSocketCalls = real_; }

  // What every row expects of the calls, whichever way it ended.
  void ExpectCalls(const SocketEventCase& row) {
    EXPECT_EQ(standIn.opens, 1);
    EXPECT_EQ(standIn.sends, row.sends);
    EXPECT_EQ(static_cast<int>(standIn.pollBounds.size()), row.waits);
    if (!standIn.pollBounds.empty()) {
      EXPECT_EQ(standIn.pollBounds[0], 10000);
    }
    for (int bound : standIn.pollBounds) EXPECT_TRUE(bound > 0 && bound <= 10000) << bound;
    const bool opened = row.happening != Happening::NoSocket;
    EXPECT_EQ(standIn.closes, opened ? 1 : 0);
    if (opened) {
      EXPECT_EQ(standIn.closedFd, kStandInFd);
      EXPECT_TRUE(standIn.recvErrOn);
    }
    EXPECT_EQ(standIn.faults, "");
  }

 private:
  PosixSocketCalls real_{};
};

TEST_P(SocketEventTest, AgentQueryReportsTheDecidingEvent) {
  const SocketEventCase& row = GetParam();
  ReplyBuffer reply;
  IoEvent deciding{};
  EXPECT_EQ(AgentQuery(kAgent, kSysDescr, reply, AgentEndpoint{}, &deciding), row.outcome);
  EXPECT_EQ(deciding.kind, row.deciding);
  EXPECT_EQ(reply.received,
            row.outcome == QueryOutcome::Answered ? static_cast<int32_t>(sizeof kSeamReply) : 0);
  // Local failures keep their error number, though the column can't show it.
  const int expectedCode = row.happening == Happening::NoSocket       ? EMFILE
                           : row.happening == Happening::SendFails    ? ENETUNREACH
                           : row.happening == Happening::WaitFails    ? ENOMEM
                           : row.happening == Happening::ReceiveFails ? ENOMEM
                                                                      : deciding.code;
  EXPECT_EQ(deciding.code, expectedCode);
  ExpectCalls(row);
}

TEST_P(SocketEventTest, ScanShowsTheOutcome) {
  const SocketEventCase& row = GetParam();
  char text[256] = "ab";
  EXPECT_EQ(SnmpScan(kAgent, text, sizeof text, kDescriptionColumn), 1);
  EXPECT_STREQ(text, row.text);
  ExpectCalls(row);
}

INSTANTIATE_TEST_SUITE_P(Rows, SocketEventTest, ::testing::ValuesIn(kSocketEventCases),
                         [](const ::testing::TestParamInfo<SocketEventCase>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
