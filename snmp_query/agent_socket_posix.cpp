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

IoPeer PeerOf(const sockaddr_in& address) {
  return IoPeer{address.sin_addr.s_addr, ntohs(address.sin_port)};
}

// Takes one error from the socket's error queue (IP_RECVERR) and reports
// it with what it is about: the destination of the datagram it quotes
// (msg_name) and the host that sent it (SO_EE_OFFENDER). Only ICMP errors
// are reported; a local notice on the queue is taken and is no event.
// Interrupted when the queue held no ICMP error.
IoEvent TakeQueuedError(const PosixSocketCalls& calls, int fd) {
  sockaddr_in quoted{};
  // Room for the extended error and its offender's address.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(sock_extended_err) + sizeof(sockaddr_in))];
  msghdr message{};
  message.msg_name = &quoted;
  message.msg_namelen = sizeof quoted;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  if (calls.receiveMessage(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT) < 0) {
    // Nothing on the queue: take the pending error itself so that the next
    // poll does not report it again. Without its message nobody can tell
    // what it was about, so it is no event.
    int pending = 0;
    socklen_t length = sizeof pending;
    calls.getOption(fd, SOL_SOCKET, SO_ERROR, &pending, &length);
    return Event(IoEventKind::Interrupted);
  }
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != IPPROTO_IP || header->cmsg_type != IP_RECVERR) continue;
    if (header->cmsg_len < CMSG_LEN(sizeof(sock_extended_err))) continue;
    sock_extended_err error;
    std::memcpy(&error, CMSG_DATA(header), sizeof error);
    if (error.ee_origin != SO_EE_ORIGIN_ICMP) continue;
    IoEvent event = error.ee_errno == ECONNREFUSED
                        ? Event(IoEventKind::PortUnreachable)
                        : Event(IoEventKind::OtherIcmpError, static_cast<int32_t>(error.ee_errno));
    event.told = message.msg_namelen >= sizeof quoted && quoted.sin_family == AF_INET;
    event.about = PeerOf(quoted);
    // SO_EE_OFFENDER: the address right after the extended error.
    if (header->cmsg_len >= CMSG_LEN(sizeof error + sizeof(sockaddr_in))) {
      sockaddr_in offender;
      std::memcpy(&offender, CMSG_DATA(header) + sizeof error, sizeof offender);
      if (offender.sin_family == AF_INET) event.offender = offender.sin_addr.s_addr;
    }
    return event;
  }
  return Event(IoEventKind::Interrupted);
}

// What a failed recvfrom says. An ICMP error for the socket makes it fail
// with the error's number, while the error itself, with what it is about,
// waits on the error queue for the next wake-up: nothing to report yet.
IoEvent ReceiveError(int error) {
  switch (error) {
    case EAGAIN:  // nothing to read after all (EWOULDBLOCK is its other name)
    case EINTR:
    case ECONNREFUSED:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case EHOSTDOWN:
    case ENONET:
    case ENOPROTOOPT:
    case EACCES:
    case EMSGSIZE:
    case EOPNOTSUPP:
    case EPROTO:
      return Event(IoEventKind::Interrupted);
    default:
      return Event(IoEventKind::CallFailed, error);
  }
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

int32_t SendAgentRequest(AgentSocket socket, uint32_t address, uint16_t port, const uint8_t* bytes,
                         int32_t length) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = address;
  if (posixSocketCalls.sendTo(static_cast<int>(socket), bytes, static_cast<std::size_t>(length), 0,
                              reinterpret_cast<sockaddr*>(&destination), sizeof destination) < 0)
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
  // The error queue first: a pending error would make recvfrom fail
  // before it gave the datagram.
  if (waiting.revents & POLLERR) {
    const IoEvent queued = TakeQueuedError(calls, fd);
    if (queued.kind != IoEventKind::Interrupted) return queued;
  }
  if (waiting.revents & POLLIN) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t received =
        calls.receiveFrom(fd, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT,
                          reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (received < 0) return ReceiveError(errno);
    IoEvent event{IoEventKind::Datagram, static_cast<int32_t>(received), 0};
    event.told = senderLength >= sizeof sender && sender.sin_family == AF_INET;
    event.about = PeerOf(sender);
    return event;
  }
  return Event(IoEventKind::Interrupted);
}

void CloseAgentSocket(AgentSocket socket) {
  if (socket != kNoAgentSocket) posixSocketCalls.closeSocket(static_cast<int>(socket));
}
