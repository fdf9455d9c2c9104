// Asking by TCP SYN over a raw socket: a SYN to each discovery port from a
// reserved source port, its sequence number the address's cookie; a
// SYN-ACK or RST that acknowledges it means a host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/probe_cookie.h"
#include "scanhost/discovery/probe_packets.h"
#include "scanhost/discovery/probe_socket_rules.h"
#include "scanhost/discovery/route_choice.h"
#include "scanhost/discovery/sweep_tally.h"

class SynProbe {
 public:
  explicit SynProbe(const CookieKey& key) : key_(key) {}
  ~SynProbe();
  SynProbe(const SynProbe&) = delete;
  SynProbe& operator=(const SynProbe&) = delete;

  // Opens the raw TCP socket, the socket that learns sources and the
  // reserved port; false with the error number in *error when one of them
  // could not be had. Reads the routing tables, so that the kernel is asked
  // the source of each route rather than of each address; when they cannot
  // be read (or a device is given, which the tables do not show), each
  // address is asked, and *note says why.
  bool Open(const std::string& device, int* error, std::string* note);

  // How many times the kernel was asked a source, and for how many
  // addresses in all.
  uint64_t SourceAsks() const { return asks_; }
  uint64_t SourcesFound() const { return found_; }

  // Sends `address` the SYNs of `pass` (every discovery port on the first,
  // kRetryPorts on the next), going on after the *portsAsked already sent,
  // each noted in `sends`. False when the queue is full (ask again from
  // *portsAsked); true once done, or when nothing can be sent there (no
  // route, an unreachable or prohibited one, no socket): then none is sent.
  bool Send(uint32_t address, int pass, size_t* portsAsked, SendRecord* sends);

  // Whether it sends whole packets over a raw IP socket, so that an
  // address's echo request may go out in the same call as its SYNs.
  bool SendsWhole() const { return whole_ != kNoSocket; }

  // As Send, the echo request `echo` going out first in the same call
  // unless *echoDone (or `echo` is null); *echoDone is set once it went or
  // failed for good.
  bool SendWithEcho(uint32_t address, int pass, const EchoRequest* echo, bool* echoDone,
                    size_t* portsAsked, SendRecord* sends);

  void AddWatches(std::vector<SocketWatch>* watches) const;
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  // The kernel's answer for `address`: its source, or 0 with *failure.
  uint32_t SourceOf(uint32_t address, SendResult* failure);
  // The source of `address` on `pass`, asked once per address and pass.
  uint32_t SourceOnPass(uint32_t address, int pass, SendResult* failure);

  // The kernel's answer on one route, once asked.
  struct RouteAnswer {
    bool asked = false;
    uint32_t source = 0;
    SendResult failure;
  };

  const CookieKey key_;
  std::unique_ptr<RouteChooser> routes_;  // null: each address is asked
  std::vector<RouteAnswer> answers_;      // per route, and last for no route
  uint64_t asks_ = 0;
  uint64_t found_ = 0;
  int tcp_ = kNoSocket;
  int route_ = kNoSocket;  // to learn the source of each SYN
  int reservedPort_ = kNoSocket;
  uint16_t sourcePort_ = 0;
  // Of the address at hand of the first asks and of the second; 0: no
  // route there, and why.
  struct PassSource {
    bool known = false;
    uint32_t address = 0;
    uint32_t source = 0;
    SendResult failure;
  };
  PassSource sources_[2];
  int whole_ = kNoSocket;  // takes whole IPv4 packets; kNoSocket: tcp_ alone
};
