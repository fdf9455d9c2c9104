// The discovery steps on Linux: getifaddrs, raw, ping and UDP
// sockets, non-blocking connect(), poll() and the neighbour settings under
// /proc/sys. I/O only.
#include "scanhost/discovery/discovery_sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Room for the answers of a sweep that come while it is still sending.
constexpr int kReceiveBufferBytes = 4 << 20;

int PrefixLength(uint32_t mask) {
  int length = 0;
  while (length < 32 && (mask & (0x80000000u >> length)) != 0) ++length;
  return length;
}

sockaddr_in SocketAddress(uint32_t address, uint16_t port) {
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(port);
  target.sin_addr.s_addr = htonl(address);
  return target;
}

// What discovery makes of a failed send's error number.
SendResult SendFailure(int error) {
  if (error == EAGAIN || error == EWOULDBLOCK || error == ENOBUFS || error == EMFILE ||
      error == ENFILE)
    return {SendOutcome::NoRoom, ""};
  if (error == ECONNREFUSED) return {SendOutcome::Refused, ""};
  return {SendOutcome::Failed, std::strerror(error)};
}

bool BindToDevice(int fd, const std::string& device, int* error) {
  if (device.empty()) return true;
  if (setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(),
                 static_cast<socklen_t>(device.size())) == 0)
    return true;
  *error = errno;
  return false;
}

}  // namespace

bool ListInterfaces(std::vector<LocalInterface>* interfaces, std::string* error) {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    *error = std::string("cannot list the interfaces: ") + std::strerror(errno);
    return false;
  }
  // The hardware addresses come in AF_PACKET entries of their own.
  std::map<std::string, const sockaddr_ll*> links;
  for (const ifaddrs* each = list; each != nullptr; each = each->ifa_next)
    if (each->ifa_addr != nullptr && each->ifa_addr->sa_family == AF_PACKET)
      links[each->ifa_name] = reinterpret_cast<const sockaddr_ll*>(each->ifa_addr);
  for (const ifaddrs* each = list; each != nullptr; each = each->ifa_next) {
    if (each->ifa_addr == nullptr || each->ifa_addr->sa_family != AF_INET) continue;
    if ((each->ifa_flags & IFF_UP) == 0) continue;
    LocalInterface entry;
    entry.name = each->ifa_name;
    entry.index = static_cast<int>(if_nametoindex(each->ifa_name));
    entry.local = ntohl(reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr);
    entry.prefixLength =
        each->ifa_netmask == nullptr
            ? 32
            : PrefixLength(
                  ntohl(reinterpret_cast<const sockaddr_in*>(each->ifa_netmask)->sin_addr.s_addr));
    const auto link = links.find(entry.name);
    entry.arp = (each->ifa_flags & (IFF_NOARP | IFF_LOOPBACK | IFF_POINTOPOINT)) == 0 &&
                link != links.end() && link->second->sll_hatype == ARPHRD_ETHER &&
                link->second->sll_halen == 6;
    if (entry.arp) std::memcpy(entry.hardware, link->second->sll_addr, 6);
    interfaces->push_back(entry);
  }
  // Interfaces that are up but hold no IPv4 address can still be named by -e.
  for (const auto& link : links) {
    bool listed = false;
    for (const LocalInterface& each : *interfaces) listed = listed || each.name == link.first;
    if (listed) continue;
    LocalInterface entry;
    entry.name = link.first;
    entry.index = static_cast<int>(if_nametoindex(link.first.c_str()));
    entry.local = 0;
    interfaces->push_back(entry);
  }
  freeifaddrs(list);
  return true;
}

int OpenProbeSocket(ProbeSocketKind kind, const std::string& device, int* error) {
  int type = SOCK_RAW;
  int protocol = IPPROTO_ICMP;
  switch (kind) {
    case ProbeSocketKind::RawIcmp:
      break;
    case ProbeSocketKind::RawTcp:
      protocol = IPPROTO_TCP;
      break;
    case ProbeSocketKind::PingIcmp:
      type = SOCK_DGRAM;
      break;
    case ProbeSocketKind::RawIp:
      protocol = IPPROTO_RAW;
      break;
    case ProbeSocketKind::Route:
      type = SOCK_DGRAM;
      protocol = 0;
      break;
  }
  const int fd = socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    *error = errno;
    return kNoSocket;
  }
  if (!BindToDevice(fd, device, error)) {
    close(fd);
    return kNoSocket;
  }
  if (kind != ProbeSocketKind::Route) {
    // A smaller buffer than asked for only means answers may be lost.
    const int size = kReceiveBufferBytes;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  }
  return fd;
}

int ReserveTcpPort(uint16_t* port, int* error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = errno;
    return kNoSocket;
  }
  sockaddr_in any = SocketAddress(INADDR_ANY, 0);
  socklen_t length = sizeof any;
  if (bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&any), &length) != 0) {
    *error = errno;
    close(fd);
    return kNoSocket;
  }
  *port = ntohs(any.sin_port);
  return fd;
}

uint32_t SourceToward(int routeSocket, uint32_t destination, SendResult* failure) {
  // The first connect binds the socket to its source; dissolving the
  // association first frees it, so that each route gives its own. Its
  // result is not needed: the connect below reports what went wrong.
  sockaddr none{};
  none.sa_family = AF_UNSPEC;
  (void)connect(routeSocket, &none, sizeof none);
  // The discard port: connecting a UDP socket sends nothing.
  const sockaddr_in target = SocketAddress(destination, 9);
  if (connect(routeSocket, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
    *failure = SendFailure(errno);
    return 0;
  }
  sockaddr_in local{};
  socklen_t length = sizeof local;
  if (getsockname(routeSocket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
    *failure = SendFailure(errno);
    return 0;
  }
  return ntohl(local.sin_addr.s_addr);
}

SendResult SendProbe(int socket, uint32_t address, const uint8_t* bytes, uint32_t length) {
  const sockaddr_in target = SocketAddress(address, 0);
  if (sendto(socket, bytes, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) >=
      0)
    return {};
  return SendFailure(errno != 0 ? errno : EIO);
}

size_t SendProbes(int socket, uint32_t address, const ProbePacket* packets, size_t count,
                  SendResult* unsent) {
  constexpr size_t kMostAtOnce = 8;
  sockaddr_in target = SocketAddress(address, 0);
  iovec pieces[kMostAtOnce];
  mmsghdr messages[kMostAtOnce];
  const size_t batch = count < kMostAtOnce ? count : kMostAtOnce;
  for (size_t i = 0; i < batch; ++i) {
    pieces[i].iov_base = const_cast<uint8_t*>(packets[i].bytes);
    pieces[i].iov_len = packets[i].length;
    messages[i] = mmsghdr{};
    messages[i].msg_hdr.msg_name = &target;
    messages[i].msg_hdr.msg_namelen = sizeof target;
    messages[i].msg_hdr.msg_iov = &pieces[i];
    messages[i].msg_hdr.msg_iovlen = 1;
  }
  const int sent = sendmmsg(socket, messages, static_cast<unsigned>(batch), 0);
  if (sent > 0) return static_cast<size_t>(sent);
  *unsent = SendFailure(sent == 0 ? EIO : (errno != 0 ? errno : EIO));
  return 0;
}

int32_t ReceiveProbeAnswer(int socket, uint8_t* buffer, int32_t capacity, uint32_t* sender,
                           int* error) {
  for (;;) {
    sockaddr_in from{};
    socklen_t length = sizeof from;
    const ssize_t got = recvfrom(socket, buffer, static_cast<size_t>(capacity), MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&from), &length);
    if (got >= 0) {
      *sender =
          length >= sizeof from && from.sin_family == AF_INET ? ntohl(from.sin_addr.s_addr) : 0;
      return static_cast<int32_t>(got);
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    *error = errno;
    return -1;
  }
}

int StartConnection(uint32_t address, uint16_t port, const std::string& device,
                    SendResult* result) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *result = SendFailure(errno);
    return kNoSocket;
  }
  int error = 0;
  if (!BindToDevice(fd, device, &error)) {
    *result = SendFailure(error);
    close(fd);
    return kNoSocket;
  }
  const sockaddr_in target = SocketAddress(address, port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 ||
      errno == EINPROGRESS) {
    *result = {};
    return fd;
  }
  *result = SendFailure(errno);
  close(fd);
  return kNoSocket;
}

SendOutcome ConnectionOutcome(int socket) {
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
  return error == 0 ? SendOutcome::Sent : SendFailure(error).outcome;
}

int WaitForSockets(std::vector<SocketWatch>* watches, int32_t waitMilliseconds, int* error) {
  std::vector<pollfd> polled(watches->size());
  for (size_t i = 0; i < watches->size(); ++i)
    polled[i] = pollfd{(*watches)[i].socket,
                       static_cast<short>((*watches)[i].writable ? POLLOUT : POLLIN), 0};
  const int ready = poll(polled.data(), polled.size(), waitMilliseconds);
  if (ready < 0) {
    *error = errno;
    return -1;
  }
  for (size_t i = 0; i < watches->size(); ++i) (*watches)[i].ready = polled[i].revents != 0;
  return ready;
}

void CloseProbeSocket(int socket) {
  if (socket != kNoSocket) close(socket);
}

int64_t NeighbourCheckDelayMicros(const std::string& interfaceName) {
  const std::string path = "/proc/sys/net/ipv4/neigh/" + interfaceName + "/delay_first_probe_time";
  std::FILE* file = std::fopen(path.c_str(), "re");
  if (file == nullptr) return -1;
  long seconds = -1;
  const bool read = std::fscanf(file, "%ld", &seconds) == 1;
  std::fclose(file);
  return read && seconds >= 0 ? static_cast<int64_t>(seconds) * 1000000 : -1;
}
