// LoopbackResponder: one socket, one thread, one datagram in and one out.
#include "windows_test_host/loopback_responder.h"

#include <utility>

LoopbackResponder::LoopbackResponder(uint32_t address, uint16_t port, std::string reply,
                                     unsigned long waitMilliseconds)
    : reply_(std::move(reply)), waitMilliseconds_(waitMilliseconds) {
  socket_ = socket(AF_INET, SOCK_DGRAM, 0);
  if (socket_ == INVALID_SOCKET) {
    problem_ = "no socket, error " + std::to_string(WSAGetLastError());
    return;
  }
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(port);
  where.sin_addr.s_addr = address;
  if (bind(socket_, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) {
    problem_ = "bind to port " + std::to_string(port) + " failed, error " +
               std::to_string(WSAGetLastError());
    return;
  }
  thread_ = CreateThread(nullptr, 0, Respond, this, 0, nullptr);
  if (thread_ == nullptr) problem_ = "no thread, error " + std::to_string(GetLastError());
}

LoopbackResponder::~LoopbackResponder() {
  Finish();
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
}

void LoopbackResponder::Finish() {
  if (thread_ == nullptr) return;
  WaitForSingleObject(thread_, INFINITE);
  CloseHandle(thread_);
  thread_ = nullptr;
}

DWORD WINAPI LoopbackResponder::Respond(LPVOID self) {
  auto* responder = static_cast<LoopbackResponder*>(self);
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(responder->socket_, &readable);
  timeval wait{};
  wait.tv_sec = static_cast<long>(responder->waitMilliseconds_ / 1000);
  wait.tv_usec = static_cast<long>(responder->waitMilliseconds_ % 1000 * 1000);
  if (select(0, &readable, nullptr, nullptr, &wait) != 1) return 0;
  char request[1500];
  sockaddr_in asker{};
  int askerLength = sizeof asker;
  const int length = recvfrom(responder->socket_, request, sizeof request, 0,
                              reinterpret_cast<sockaddr*>(&asker), &askerLength);
  if (length <= 0) return 0;
  responder->received_.assign(request, static_cast<std::size_t>(length));
  const int sent = sendto(responder->socket_, responder->reply_.data(),
                          static_cast<int>(responder->reply_.size()), 0,
                          reinterpret_cast<sockaddr*>(&asker), askerLength);
  responder->answered_ = sent == static_cast<int>(responder->reply_.size());
  return 0;
}
