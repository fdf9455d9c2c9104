// The SNMPv3 failures of a scan, from the records the SNMP modules wrote:
// for each kind of failure, how many addresses met it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One kind of failure as the run reports it. Kinds the modules tell apart
// may share one (a Report of the time window, and an answer we found
// outside it).
struct V3FailureKind {
  const char* key;   // its member in the JSON `snmpv3_failures` object
  const char* what;  // "unknown user name", ...
  bool namesUser;    // the user's name follows `what`
  const char* hint;  // after the count: the likely cause, or ""
};

struct V3FailureCount {
  const V3FailureKind* kind;
  uint64_t addresses;  // each address once, however many of its columns met it
};

// The kinds met, in the order the run reports them; whole records only,
// anything else in `records` is passed over.
std::vector<V3FailureCount> CountV3Failures(const std::vector<uint8_t>& records);

// Whether some failures were met and every one was an agent's refusal (a
// Report: unknown user, wrong password, ...), none a silence after discovery.
bool OnlyRefusals(const std::vector<V3FailureCount>& counts);
