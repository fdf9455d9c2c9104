// The SNMP socket steps over BSD sockets: what each call saw, as plain events.
#include "snmp_query/agent_socket.h"

#include <arpa/inet.h>
#include <linux/errqueue.h>
#include <netinet/in.h>

#include <cerrno>
#include <cstring>

#include "snmp_query/socket_calls_posix.h"

PosixSocketCalls posixSocketCalls{&::socket,   &::setsockopt, &::sendto,     &::poll,
                                  &::recvfrom, &::recvmsg,    &::getsockopt, &::close};

namespace {

IoEvent Event(IoEventKind kind, int32_t code = 0) { return IoEvent{kind, 0, code}; }

// Takes every ICMP error queued on the socket (IP_RECVERR) and names the
// weightiest: a port unreachable before any other. Interrupted when the
// queue held nothing.
IoEvent TakeQueuedErrors(const PosixSocketCalls& calls, int fd) {
  IoEvent seen = Event(IoEventKind::Interrupted);
  for (int i = 0; i < 16; ++i) {
    char control[256];
    msghdr message{};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (calls.receiveMessage(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) break;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
         header = CMSG_NXTHDR(&message, header)) {
      if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR) continue;
      sock_extended_err error;
      std::memcpy(&error, CMSG_DATA(header), sizeof error);
      if (error.ee_errno == ECONNREFUSED) return Event(IoEventKind::PortUnreachable);
      seen = Event(IoEventKind::OtherIcmpError, static_cast<int32_t>(error.ee_errno));
    }
  }
  if (seen.kind != IoEventKind::Interrupted) return seen;
  // Nothing on the queue: take the pending error itself so that the next
  // poll does not report it again.
  int pending = 0;
  socklen_t length = sizeof pending;
  calls.getOption(fd, SOL_SOCKET, SO_ERROR, &pending, &length);
  if (pending == ECONNREFUSED) return Event(IoEventKind::PortUnreachable);
  if (pending != 0) return Event(IoEventKind::OtherIcmpError, pending);
  return seen;
}

// What a failed recvfrom says: the errors of ICMP messages for the request,
// nothing at all, or a failure of the call itself.
IoEvent ReceiveError(int error) {
  // Nothing to read after all (EWOULDBLOCK may be EAGAIN's other name).
  if (error == EAGAIN || error == EWOULDBLOCK || error == EINTR)
    return Event(IoEventKind::Interrupted);
  if (error == ECONNREFUSED) return Event(IoEventKind::PortUnreachable);
  if (error == EHOSTUNREACH || error == ENETUNREACH)
    return Event(IoEventKind::OtherIcmpError, error);
  return Event(IoEventKind::CallFailed, error);
}

}  // namespace

AgentSocket OpenAgentSocket(int32_t* error) {
  const PosixSocketCalls calls = posixSocketCalls;
  const int fd = calls.openSocket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = errno;
    return kNoAgentSocket;
  }
  // ICMP errors for the request are queued on the socket, so a closed port
  // is told from a host that is merely slow or unreachable.
  const int on = 1;
  calls.setOption(fd, IPPROTO_IP, IP_RECVERR, &on, sizeof on);
  return fd;
}

int32_t SendAgentRequest(AgentSocket socket, uint32_t address, uint16_t port,
                         const uint8_t* bytes, int32_t length) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = address;
  if (posixSocketCalls.sendTo(static_cast<int>(socket), bytes, static_cast<std::size_t>(length),
                              0, reinterpret_cast<sockaddr*>(&destination),
                              sizeof destination) < 0)
    return errno != 0 ? errno : EIO;
  return 0;
}

IoEvent WaitForAgentEvent(AgentSocket socket, int32_t waitMilliseconds, uint8_t* buffer,
                          int32_t capacity) {
  const PosixSocketCalls calls = posixSocketCalls;
  const int fd = static_cast<int>(socket);
  // poll, not select: a busy host's descriptors may lie beyond FD_SETSIZE.
  pollfd waiting{fd, POLLIN, 0};
  const int ready = calls.pollSockets(&waiting, 1, waitMilliseconds);
  if (ready == 0) return Event(IoEventKind::WaitExpired);
  if (ready < 0)
    return errno == EINTR ? Event(IoEventKind::Interrupted) : Event(IoEventKind::CallFailed, errno);
  if (waiting.revents & POLLNVAL) return Event(IoEventKind::CallFailed, EBADF);
  if (waiting.revents & POLLERR) {
    const IoEvent queued = TakeQueuedErrors(calls, fd);
    if (queued.kind != IoEventKind::Interrupted) return queued;
  }
  if (waiting.revents & POLLIN) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received =
        calls.receiveFrom(fd, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT,
                          reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received < 0) return ReceiveError(errno);
    return IoEvent{IoEventKind::Datagram, static_cast<int32_t>(received), 0};
  }
  return Event(IoEventKind::Interrupted);
}

void CloseAgentSocket(AgentSocket socket) {
  if (socket != kNoAgentSocket) posixSocketCalls.closeSocket(static_cast<int>(socket));
}
