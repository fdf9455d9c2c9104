// The run's report on standard error.
#include "scanhost/output/run_report.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "scanhost/modules/column_facts.h"
#include "scanhost/output/text_escaping.h"
#include "util/diagnostics.h"

std::string IsoTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

int64_t UnixTimeNow() { return static_cast<int64_t>(std::time(nullptr)); }

std::string LocalTimeText(int64_t unixTime) {
  const auto when = static_cast<std::time_t>(unixTime);
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %Z", &parts);
  // %z is +hhmm; people read UTC+hh:mm.
  char offset[8];
  std::strftime(offset, sizeof offset, "%z", &parts);
  const std::string zone = offset;
  if (zone.size() != 5) return text;
  return std::string(text) + " (UTC" + zone.substr(0, 3) + ':' + zone.substr(3) + ')';
}

void ReportWaits(const ScanSummary& summary, const ScanChoice& choice, bool threadsGiven) {
  const GateFigures& gate = summary.gate;
  if (gate.callsHeldForDescriptors > 0) {
    char figures[320];
    std::snprintf(figures, sizeof figures,
                  "descriptors ran short (%llu free for calls under the open-file limit), so "
                  "calls ran in waves: the next call waited for a descriptor %.1f s of the "
                  "%.1f s scan; at most %llu calls ran at once",
                  static_cast<unsigned long long>(choice.freeDescriptors),
                  std::chrono::duration<double>(gate.heldForDescriptors).count(), summary.seconds,
                  static_cast<unsigned long long>(gate.mostCallsAtOnce));
    Complain(figures);
  }
  const ConcurrencyChoice& workers = choice.concurrency;
  if (!threadsGiven && !workers.limitedBy.empty() && workers.limitedBy != "descriptors" &&
      summary.threads >= summary.threadLimit)
    Complain("the workers reached their bound, " + std::to_string(summary.threadLimit) +
             " (bound by " + workers.limitedBy + "): further calls waited for a free worker");
}

bool ReportLocalFailures(const ScanSummary& summary, const std::vector<ScanColumn>& columns) {
  bool any = false;
  for (size_t i = 0; i < columns.size() && i < summary.columns.size(); ++i) {
    const ColumnFigures& figures = summary.columns[i];
    if (figures.localShortages == 0) continue;
    any = true;
    Complain(columns[i].module + ": " + std::to_string(figures.localShortages) +
             " calls lacked a local resource (" + std::strerror(figures.firstShortage) +
             "); their cells are not answers from the network");
  }
  return any;
}

void ReportV3Failures(const std::vector<V3FailureCount>& counts, const std::string& user) {
  for (const V3FailureCount& count : counts) {
    const V3FailureKind& kind = *count.kind;
    Complain(std::string("SNMPv3: ") + kind.what +
             (kind.namesUser ? " '" + TerminalText(user) + "'" : "") + " at " +
             std::to_string(count.addresses) + (count.addresses == 1 ? " address" : " addresses") +
             kind.hint);
  }
}

void ReportColumns(const std::vector<std::string>& names, const std::vector<uint64_t>& answers,
                   const ScanSummary& summary) {
  for (size_t i = 0; i < names.size() && i < summary.columns.size(); ++i) {
    const ColumnFigures& timing = summary.columns[i];
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  ": %llu of %llu addresses answered; %llu calls, %.3f s in all, longest %.3f s",
                  static_cast<unsigned long long>(answers[i]),
                  static_cast<unsigned long long>(summary.rows),
                  static_cast<unsigned long long>(timing.calls), timing.seconds, timing.longest);
    // Texts the scan had without a call: discovery's ARP replies.
    const std::string known =
        timing.known == 0 ? "" : "; " + std::to_string(timing.known) + " from discovery";
    Complain("column " + names[i] + figures + known);
  }
  Complain("workers: " + std::to_string(summary.threads) + " started of up to " +
           std::to_string(summary.threadLimit) + "; at most " +
           std::to_string(summary.gate.mostCallsAtOnce) + " calls at once, holding " +
           std::to_string(summary.gate.mostDescriptorsHeld) + " descriptors");
}

void ReportDiscovery(const DiscoveryResult& found, uint64_t targets, double seconds) {
  for (const std::string& note : found.notes) Complain(note);
  char figures[160];
  std::snprintf(
      figures, sizeof figures, "discovery: %llu of %llu addresses up; %llu probes, %.3f s",
      static_cast<unsigned long long>(found.up.Count()), static_cast<unsigned long long>(targets),
      static_cast<unsigned long long>(found.probes), seconds);
  const std::string how = std::string(found.askedOnLink == 0 ? " ("
                                      : found.arpByKernel    ? " (ARP by the kernel; "
                                                             : " (ARP by packet sockets; ") +
                          (found.rawSockets   ? "ICMP echo and TCP SYNs by raw sockets)"
                           : found.pingSocket ? "ICMP echo by a ping socket, TCP by connect())"
                                              : "TCP by connect())");
  Complain(figures + how);
}

bool ReportUnprobed(const DiscoveryResult& found, uint64_t targets) {
  if (found.unprobed == 0) return false;
  Complain("discovery: " + std::to_string(found.unprobed) + " of " + std::to_string(targets) +
           (targets == 1 ? " address" : " addresses") +
           " could not be probed: " + found.sendFailure);
  return found.probes == 0;
}

void NoteArpByKernel(const std::vector<ChosenColumn>& columns) {
  for (const ChosenColumn& column : columns)
    if (column.name == kHardwareAddressColumn && !MayOpenRawSockets()) {
      Complain("no raw-socket right (CAP_NET_RAW): ARP goes through the kernel's neighbour table");
      return;
    }
}

std::string SilenceHint(const SnmpOptions& snmp, bool listsAll,
                        const std::vector<std::string>& columns, const uint64_t* up,
                        uint64_t answered) {
  if (answered > 0) return "";
  if (up != nullptr && *up == 0)
    return "; nothing was found up (-Pn calls the modules for every address)";
  std::string hint;
  for (const std::string& column : columns)
    if (WaitsForSnmp(column)) {
      hint = "; no SNMP agent answered (" + SnmpSettingsText(snmp) + ")";
      break;
    }
  // Under discovery every address found up is listed already.
  if (up == nullptr && !listsAll) hint += "; --all lists every address scanned";
  return hint;
}

void SayHowItEnded(const ScanSummary& summary, uint64_t targets, double seconds,
                   const std::string& up, uint64_t answered, const uint64_t* agents,
                   const std::string& hint, const std::string& leftOut) {
  // "N of M" only when some addresses could not be scanned at all.
  const std::string scanned =
      summary.rows == summary.addresses
          ? std::to_string(targets)
          : std::to_string(summary.rows) + " of " + std::to_string(summary.addresses);
  char closing[240];
  std::snprintf(closing, sizeof closing, "%s %s scanned in %.1f s, %s%llu answered",
                scanned.c_str(), targets == 1 ? "address" : "addresses", seconds, up.c_str(),
                static_cast<unsigned long long>(answered));
  // None: the hint, when there is one, says so.
  const std::string agentCount =
      agents == nullptr || (*agents == 0 && !hint.empty())
          ? ""
          : ", " + std::to_string(*agents) + (*agents == 1 ? " SNMP agent" : " SNMP agents");
  Complain(std::string(closing) + agentCount + hint + (leftOut.empty() ? "" : "; " + leftOut));
}
