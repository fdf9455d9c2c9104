// The channel through which the SNMP modules tell scanhost of each SNMPv3
// failure: an anonymous file whose descriptor PROBE_SNMP_FAILURE_FD names,
// to which they append records during the scan and which scanhost reads
// once, at the end.
#pragma once

#include <cstdint>
#include <vector>

class V3FailureChannel {
 public:
  // Opens the file and names it in the environment: before the modules' Init.
  // Without it (no anonymous file to be had) nothing is counted.
  V3FailureChannel();
  ~V3FailureChannel();
  V3FailureChannel(const V3FailureChannel&) = delete;
  V3FailureChannel& operator=(const V3FailureChannel&) = delete;

  // Every byte the modules wrote so far.
  std::vector<uint8_t> Records() const;

 private:
  int descriptor_ = -1;
};
