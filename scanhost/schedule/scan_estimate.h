// When a scan will be over at the latest, for the progress line's "left":
// calls to silent addresses end only when their wait runs out, so the rate of
// finished addresses says little while they wait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/schedule/scan_scheduler.h"

// The longest an SNMP call waits for its answer, in seconds, by the settings
// the SNMP modules read at Init (PROBE_SNMP_WAIT, PROBE_SNMP_RETRIES): the
// wait times the requests sent.
double SnmpCallBound();

// The second by which every call should be over: `waves` rounds of calls
// that wait `callBound` seconds, after the last address started (the
// addresses start at `startsPerSecond` at most). 0 when `callBound` is 0.
double FinishBySeconds(uint64_t addresses, uint64_t waves, double callBound,
                       double startsPerSecond);

// What the calls in flight (`inFlight`, per column of `names`) wait on, for
// the progress line's tail: "SNMP wait 10 s" once for the columns whose
// calls wait for SNMP (`snmpBound` seconds at most), "Name calls" for any
// other; joined by ", ".
std::string CallWaits(const std::vector<std::string>& names, const std::vector<uint64_t>& inFlight,
                      double snmpBound);

// When the scan will be over at the latest, for the progress line: known
// while SNMP calls wait for silent addresses (0 otherwise), each at most
// `snmpBound` seconds (SnmpCallBound). `names` are the scanned columns'.
double FinishBy(uint64_t scanned, const std::vector<std::string>& names,
                const ScanSettings& settings, uint64_t waves, double snmpBound);
