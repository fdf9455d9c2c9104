// Asking by TCP without raw sockets: a non-blocking connect() to each
// discovery port. A connection made or refused means a host; the kernel
// sends the SYN again itself, so one try per address is enough.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/discovery/discovery_sockets.h"
#include "scanhost/discovery/probe_socket_rules.h"
#include "scanhost/discovery/sweep_tally.h"

// Connections in flight at once (descriptors).
constexpr size_t kMaxConnections = 1024;
// A connection is given up after this: the kernel sends its SYN again after
// one second, which is the connection's one retry.
constexpr int64_t kConnectionWaitMicros = 1500000;

class ConnectProbe {
 public:
  explicit ConnectProbe(const std::string& device) : device_(device) {}
  ~ConnectProbe();
  ConnectProbe(const ConnectProbe&) = delete;
  ConnectProbe& operator=(const ConnectProbe&) = delete;

  // Starts the connections to the target at `index` on the first pass,
  // going on after the *portsAsked already started, at `now`, each noted in
  // `sends`; stops once it is up. False when they wait for room
  // (descriptors, a full queue): ask again from *portsAsked. The next
  // passes start none.
  bool Send(uint64_t index, int pass, size_t* portsAsked, int64_t now, SweepTally* tally,
            SendRecord* sends);

  size_t InFlight() const { return connections_.size(); }
  bool Full() const { return connections_.size() >= kMaxConnections; }
  // The soonest a connection in flight is given up; INT64_MAX with none.
  int64_t FirstDeadline() const;

  void AddWatches(std::vector<SocketWatch>* watches) const;
  // Ends the connections whose watch (from *at on) is ready, whose time is
  // up at `now` or whose address is up by now.
  void TakeAnswers(const std::vector<SocketWatch>& watches, size_t* at, int64_t now,
                   SweepTally* tally);

 private:
  // A connection attempt in flight.
  struct Connection {
    int socket;
    uint64_t index;
    int64_t deadline;
  };

  const std::string device_;
  std::vector<Connection> connections_;
};
