// Asking by ICMP echo: over a raw socket with the right to open one, else
// over an unprivileged ping socket. Each request carries the address's
// cookie and the pass; a reply counts only when it gives the cookie back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/probe_cookie.h"
#include "scanhost/discovery/probe_packets.h"
#include "scanhost/discovery/probe_socket_rules.h"
#include "scanhost/discovery/sweep_tally.h"

class EchoProbe {
 public:
  EchoProbe(uint16_t identifier, const CookieKey& key) : identifier_(identifier), key_(key) {}
  ~EchoProbe();
  EchoProbe(const EchoProbe&) = delete;
  EchoProbe& operator=(const EchoProbe&) = delete;

  // Opens the socket (bound to `device` when given); false with the error
  // number in *error.
  bool OpenRaw(const std::string& device, int* error);
  bool OpenPing(const std::string& device, int* error);
  bool IsOpen() const { return socket_ != kNoSocket; }

  // The echo request of `pass` to `address`.
  EchoRequest Request(uint32_t address, int pass) const;

  // Sends the echo request of `pass` to `address`, noted in `sends`. False
  // when the queue is full (ask again); a send that failed otherwise is
  // given up.
  bool Send(uint32_t address, int pass, SendRecord* sends);

  void AddWatches(std::vector<SocketWatch>* watches) const;
  // Takes this probe's watch at *at and, when it is ready, the replies
  // queued, as heard at `now`.
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  const uint16_t identifier_;
  const CookieKey key_;
  int socket_ = kNoSocket;
  bool raw_ = false;  // replies come with their IPv4 header
};
