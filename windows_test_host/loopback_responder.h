// A one-shot UDP responder inside the host: bound to a test address, it
// answers the first datagram that arrives with fixed bytes, for replies that
// no real agent sends (a datagram larger than the plug-ins' receive buffer).
#pragma once

#include <winsock2.h>

#include <cstdint>
#include <string>

class LoopbackResponder {
 public:
  // Binds address:port (in_addr form, host-order port) and starts waiting, at
  // most `waitMilliseconds`, for one datagram to answer with `reply`.
  LoopbackResponder(uint32_t address, uint16_t port, std::string reply,
                    unsigned long waitMilliseconds);
  ~LoopbackResponder();  // waits for the responder to end, then closes
  LoopbackResponder(const LoopbackResponder&) = delete;
  LoopbackResponder& operator=(const LoopbackResponder&) = delete;

  // Empty when bound and listening; otherwise why not.
  const std::string& problem() const { return problem_; }
  // Waits for the responder to end; then says what it received and whether
  // the whole reply went out.
  void Finish();
  const std::string& received() const { return received_; }
  bool answered() const { return answered_; }

 private:
  static DWORD WINAPI Respond(LPVOID self);

  SOCKET socket_ = INVALID_SOCKET;
  HANDLE thread_ = nullptr;
  std::string reply_;
  unsigned long waitMilliseconds_;
  std::string problem_;
  std::string received_;
  bool answered_ = false;
};
