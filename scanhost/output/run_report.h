// What the run tells on standard error: how discovery asked, each column's
// answers (-v), the waits and shortages of the scan, and the closing line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanhost/columns/scan_columns.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/modules/v3_failure_tally.h"
#include "scanhost/options/snmp_options.h"
#include "scanhost/schedule/concurrency_plan.h"
#include "scanhost/schedule/scan_scheduler.h"
#include "scanhost/schedule/scan_settings.h"

// Now, in ISO 8601 (UTC, to the second).
std::string IsoTimeNow();
// Now, in seconds since 1970.
int64_t UnixTimeNow();
// A time in the local time zone, for people: "2026-12-13 19:40:12 CET
// (UTC+01:00)".
std::string LocalTimeText(int64_t unixTime);

// After the scan: how many calls waited for descriptors and how long, when
// any did, and the workers when their bound was reached: what happened,
// not a forecast. `threadsGiven`: --threads set the workers.
void ReportWaits(const ScanSummary& summary, const ScanChoice& choice, bool threadsGiven);

// Local shortages after the scan: each module's count, once. True if any.
bool ReportLocalFailures(const ScanSummary& summary, const std::vector<ScanColumn>& columns);

// After the scan, -v or not: one line per kind of SNMPv3 failure met, with
// the number of addresses and the likely cause ("SNMPv3: unknown user name
// 'ops' at 3 addresses"); `user` shown safe for the terminal.
void ReportV3Failures(const std::vector<V3FailureCount>& counts, const std::string& user);

// -v: each column's answers and the time its calls took.
void ReportColumns(const std::vector<std::string>& names, const std::vector<uint64_t>& answers,
                   const ScanSummary& summary);

// -v: what discovery found and how it asked.
void ReportDiscovery(const DiscoveryResult& found, uint64_t targets, double seconds);

// Addresses discovery could send no probe to (a down interface, no route),
// with the reason: said whether -v or not. True when not one probe went
// out, so that the run fails rather than report an empty network.
bool ReportUnprobed(const DiscoveryResult& found, uint64_t targets);

// -v under -Pn: the ARP MAC column's module asks the kernel's neighbour
// table without raw-socket rights.
void NoteArpByKernel(const std::vector<ChosenColumn>& columns);

// What the closing line adds when no column answered: with nothing found
// up, that -Pn calls the modules anyway; with SNMP columns among `columns`,
// the settings they asked with; under -Pn without --all, that --all lists
// the addresses (`listsAll`: --all was given). `up` is discovery's count,
// null under -Pn.
std::string SilenceHint(const SnmpOptions& snmp, bool listsAll,
                        const std::vector<std::string>& columns, const uint64_t* up,
                        uint64_t answered);

// The closing line: how many addresses, how long, how many were found up
// (`up`, as "45 up, "; empty under -Pn), how many answered and, when SNMP
// columns asked, how many were SNMP agents (`agents`, else null), then
// `hint`, then what the table left out (`leftOut`), said again here since
// the first saying scrolled away above the table.
void SayHowItEnded(const ScanSummary& summary, uint64_t targets, double seconds,
                   const std::string& up, uint64_t answered, const uint64_t* agents,
                   const std::string& hint, const std::string& leftOut);
