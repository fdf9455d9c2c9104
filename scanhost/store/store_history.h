// --history: when an address or a hardware address was first and last seen,
// and each change in between, from the store's observations.
#pragma once

#include <string>
#include <vector>

#include "scanhost/store/stored_observations.h"

struct HistoryChange {
  std::string when;  // the start of the scan that saw it
  std::string address;
  std::string what;  // "SysDescr", "restarted", "address", "down", "silent", "up", ...
  std::string before;
  std::string after;
};

struct History {
  std::string subject;    // as asked
  std::string firstSeen;  // "" when never seen
  std::string lastSeen;
  std::vector<HistoryChange> changes;
};

// An address's history from its observations in scan order: its hardware
// address, SysName and SysDescr changes, agent restarts (the uptime went
// back), and whether it went down (or silent) and came back.
History AddressHistory(const std::string& subject, const std::vector<StoredObservation>& seen);

// A hardware address's history: the addresses it had, in order.
History MacHistory(const std::string& subject, const std::vector<StoredObservation>& seen);

// The table (aligned, every stored text escaped for a terminal) and the
// JSON object of a history.
std::string HistoryTable(const History& history);
std::string HistoryJson(const History& history);
