// Asking by TCP SYN over a raw socket: a SYN to each discovery port from a
// reserved source port, its sequence number the address's cookie; a
// SYN-ACK or RST that acknowledges it means a host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/probe_cookie.h"
#include "scanhost/discovery/probe_socket_rules.h"
#include "scanhost/discovery/sweep_tally.h"

class SynProbe {
 public:
  explicit SynProbe(const CookieKey& key) : key_(key) {}
  ~SynProbe();
  SynProbe(const SynProbe&) = delete;
  SynProbe& operator=(const SynProbe&) = delete;

  // Opens the raw TCP socket, the socket that learns sources and the
  // reserved port; false with the error number in *error when one of them
  // could not be had.
  bool Open(const std::string& device, int* error);

  // Sends `address` the SYNs of `pass` (every discovery port on the first,
  // kRetryPorts on the next), going on after the *portsAsked already sent,
  // each noted in `sends`. False when the queue is full (ask again from
  // *portsAsked); true once done, or when nothing can be sent there (no
  // route, an unreachable or prohibited one, no socket): then none is sent.
  bool Send(uint32_t address, int pass, size_t* portsAsked, SendRecord* sends);

  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  const CookieKey key_;
  int tcp_ = kNoSocket;
  int route_ = kNoSocket;  // to learn the source of each SYN
  int reservedPort_ = kNoSocket;
  uint16_t sourcePort_ = 0;
  uint32_t source_ = 0;  // of the address at hand; 0: no route there
};
