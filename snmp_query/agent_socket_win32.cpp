// The SNMP socket steps over Windows Sockets: one select, one recvfrom.
#include "snmp_query/agent_socket.h"

#include "snmp_query/winsock_calls_win32.h"

WinsockCalls winsockCalls{&::socket,      &::sendto,     &::select,    &::recvfrom,
                          &::closesocket, &::WSAStartup, &::WSACleanup};

AgentSocket OpenAgentSocket(int32_t* error) {
  const SOCKET handle = winsockCalls.openSocket(AF_INET, SOCK_DGRAM, 0);
  if (handle == INVALID_SOCKET) {
    *error = WSAGetLastError();
    return kNoAgentSocket;
  }
  return static_cast<AgentSocket>(handle);
}

int32_t SendAgentRequest(AgentSocket socket, uint32_t address, uint16_t port, const uint8_t* bytes,
                         int32_t length) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = address;
  if (winsockCalls.sendTo(static_cast<SOCKET>(socket), reinterpret_cast<const char*>(bytes), length,
                          0, reinterpret_cast<const sockaddr*>(&destination),
                          static_cast<int>(sizeof destination)) == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    return error != 0 ? error : WSAENETDOWN;
  }
  return 0;
}

IoEvent WaitForAgentEvent(AgentSocket socket, int32_t waitMilliseconds, uint8_t* buffer,
                          int32_t capacity) {
  const WinsockCalls calls = winsockCalls;
  const SOCKET handle = static_cast<SOCKET>(socket);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(handle, &readable);
  timeval wait{};
  wait.tv_sec = waitMilliseconds / 1000;
  wait.tv_usec = (waitMilliseconds % 1000) * 1000;
  // The first argument is ignored by Windows Sockets.
  const int ready = calls.selectReadable(0, &readable, nullptr, nullptr, &wait);
  if (ready == 0) return IoEvent{IoEventKind::WaitExpired, 0, 0};
  if (ready == SOCKET_ERROR) return IoEvent{IoEventKind::CallFailed, 0, WSAGetLastError()};

  // Windows has no IP_RECVERR: an ICMP error for the request is not queued
  // with its kind but makes recvfrom fail. Only port unreachable is reported
  // (as WSAECONNRESET), and without what it was about; any other failure is
  // one of the call itself, so this layer never reports OtherIcmpError or
  // Interrupted. A datagram larger than the buffer fails with WSAEMSGSIZE
  // after its first bytes and its sender were given: it is reported as the
  // datagram it was, cut to the buffer.
  sockaddr_in sender{};
  int senderLength = static_cast<int>(sizeof sender);
  int received = calls.receiveFrom(handle, reinterpret_cast<char*>(buffer), capacity, 0,
                                   reinterpret_cast<sockaddr*>(&sender), &senderLength);
  if (received == SOCKET_ERROR) {
    const int error = WSAGetLastError();
    if (error == WSAECONNRESET) return IoEvent{IoEventKind::PortUnreachable, 0, error};
    if (error != WSAEMSGSIZE) return IoEvent{IoEventKind::CallFailed, 0, error};
    received = capacity;
  }
  IoEvent event{IoEventKind::Datagram, received, 0};
  event.told = senderLength >= static_cast<int>(sizeof sender) && sender.sin_family == AF_INET;
  event.about = IoPeer{sender.sin_addr.s_addr, ntohs(sender.sin_port)};
  return event;
}

void CloseAgentSocket(AgentSocket socket) {
  if (socket != kNoAgentSocket) winsockCalls.closeSocket(static_cast<SOCKET>(socket));
}
