// The ARP resolution steps on Linux: netlink route sockets, a packet socket
// for ARP, the UDP nudge. I/O only, reported as plain events.
#include "link_layer/arp_steps.h"

#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform_io/descriptor_posix.h"

namespace {

constexpr uint16_t kDiscardPort = 9;

LinkFailure FailureKind(int error) {
  switch (error) {
    case 0:
      return LinkFailure::None;
    case EPERM:
    case EACCES:
      return LinkFailure::NotPermitted;
    case ENOBUFS:
      return LinkFailure::NoBufferSpace;
    default:
      return LinkFailure::Other;
  }
}

LinkEvent Failed(int error) {
  return LinkEvent{IoEventKind::CallFailed, 0, FailureKind(error != 0 ? error : EIO)};
}

// One bounded wait on `socket`, then one non-blocking read; the sender's
// link address goes to *from when it is given.
LinkEvent ReceiveOne(int socket, int32_t waitMilliseconds, uint8_t* buffer, int32_t capacity,
                     sockaddr_ll* from = nullptr) {
  if (waitMilliseconds > 0) {
    pollfd waiting{socket, POLLIN, 0};
    const int ready = poll(&waiting, 1, waitMilliseconds);
    if (ready == 0) return LinkEvent{IoEventKind::WaitExpired, 0, LinkFailure::None};
    if (ready < 0)
      return errno == EINTR ? LinkEvent{IoEventKind::Interrupted, 0, LinkFailure::None}
                            : Failed(errno);
  }
  socklen_t fromLength = sizeof(sockaddr_ll);
  const ssize_t received =
      recvfrom(socket, buffer, static_cast<std::size_t>(capacity), MSG_DONTWAIT,
               reinterpret_cast<sockaddr*>(from), from != nullptr ? &fromLength : nullptr);
  if (received >= 0)
    return LinkEvent{IoEventKind::Datagram, static_cast<int32_t>(received), LinkFailure::None};
  if (errno == EAGAIN || errno == EWOULDBLOCK)
    return LinkEvent{waitMilliseconds > 0 ? IoEventKind::Interrupted : IoEventKind::WaitExpired, 0,
                     LinkFailure::None};
  if (errno == EINTR) return LinkEvent{IoEventKind::Interrupted, 0, LinkFailure::None};
  // ENOBUFS on a route socket: notifications were lost; the caller re-reads.
  return Failed(errno);
}

}  // namespace

int OpenRouteSocket(bool listenNeighbours) {
  const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
  if (fd < 0) return kNoLinkSocket;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  local.nl_groups = listenNeighbours ? RTMGRP_NEIGH : 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    close(fd);
    return kNoLinkSocket;
  }
  return fd;
}

LinkFailure SendRouteRequest(int socket, const uint8_t* bytes, uint32_t length) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(socket, bytes, length, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0)
    return Failed(errno).failure;
  return LinkFailure::None;
}

LinkEvent ReceiveRouteMessages(int socket, int32_t waitMilliseconds, uint8_t* buffer,
                               int32_t capacity) {
  return ReceiveOne(socket, waitMilliseconds, buffer, capacity);
}

int OpenArpSocket(int interfaceIndex, LinkFailure* failure) {
  // Protocol 0 at first: the socket receives nothing until it is bound to
  // the one interface (a socket opened for ARP would take every interface's
  // ARP at once, and re-binding it waits for the kernel to settle).
  const int fd = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *failure = Failed(errno).failure;
    return kNoLinkSocket;
  }
  sockaddr_ll link{};
  link.sll_family = AF_PACKET;
  link.sll_protocol = htons(ETH_P_ARP);
  link.sll_ifindex = interfaceIndex;
  if (bind(fd, reinterpret_cast<sockaddr*>(&link), sizeof link) != 0) {
    *failure = Failed(errno).failure;
    close(fd);
    return kNoLinkSocket;
  }
  return fd;
}

LinkFailure BroadcastArp(int socket, int interfaceIndex, const uint8_t* bytes, uint32_t length) {
  sockaddr_ll broadcast{};
  broadcast.sll_family = AF_PACKET;
  broadcast.sll_protocol = htons(ETH_P_ARP);
  broadcast.sll_ifindex = interfaceIndex;
  broadcast.sll_halen = 6;
  std::memset(broadcast.sll_addr, 0xFF, 6);
  if (sendto(socket, bytes, length, 0, reinterpret_cast<const sockaddr*>(&broadcast),
             sizeof broadcast) < 0)
    return Failed(errno).failure;
  return LinkFailure::None;
}

LinkEvent ReceiveArp(int socket, int32_t waitMilliseconds, uint8_t* buffer, int32_t capacity) {
  return ReceiveOne(socket, waitMilliseconds, buffer, capacity);
}

LinkEvent ReceiveArpFrom(int socket, int32_t waitMilliseconds, uint8_t* buffer, int32_t capacity,
                         uint8_t linkSource[6]) {
  sockaddr_ll from{};
  const LinkEvent event = ReceiveOne(socket, waitMilliseconds, buffer, capacity, &from);
  std::memset(linkSource, 0, 6);
  if (event.kind == IoEventKind::Datagram && from.sll_halen == 6)
    std::memcpy(linkSource, from.sll_addr, 6);
  return event;
}

bool NudgeNeighbour(uint32_t address) {
  const Descriptor udp(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (udp.get() < 0) return false;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(kDiscardPort);
  target.sin_addr.s_addr = address;
  sendto(udp.get(), "", 0, 0, reinterpret_cast<sockaddr*>(&target), sizeof target);
  return true;
}

void CloseLinkSocket(int socket) {
  if (socket != kNoLinkSocket) close(socket);
}
