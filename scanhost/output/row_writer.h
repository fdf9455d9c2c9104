// The writers of scan results: an aligned table, CSV, JSON and an HTML page.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "scanhost/output/row_change.h"
#include "scanhost/targets/address_set.h"

// What a run was, for the formats that carry it (JSON, JSON Lines, HTML).
struct ScanRecord {
  std::string version;
  std::string command;               // the command line as typed, quoted for a shell
  std::string title;                 // --title; empty: the page's own
  std::vector<std::string> targets;  // as given, the -iL lists' too
  uint64_t addresses = 0;            // in the scan
  std::string started;               // ISO 8601, UTC
  int64_t startedAt = 0;             // the same, in seconds since 1970
  // Known at the end only:
  std::string finished;
  double seconds = 0;  // the scan's duration, discovery included
  bool interrupted = false;
  std::vector<AddressInterval> unfinished;  // when interrupted: addresses never done
  // What the scan found, for the page's summary: `upKnown` under discovery
  // (not -Pn), with the addresses found up; addresses where a module
  // answered; where an SNMP column answered, where the agent said nothing
  // (TimeOut); the SNMP version asked with, when an SNMP column is shown.
  bool upKnown = false;
  uint64_t up = 0;
  uint64_t answered = 0;
  uint64_t snmpAnswered = 0;
  uint64_t snmpSilent = 0;
  std::string snmpVersion;
  // Each kind of SNMPv3 failure met (its key) and at how many addresses;
  // JSON writes the member only when there is one.
  std::vector<std::pair<std::string, uint64_t>> snmpv3Failures;
  // --compare: the earlier scan's file from the start (empty: no comparison),
  // the counts at the end.
  ComparisonTally compared;
};

class RowWriter {
 public:
  virtual ~RowWriter() = default;
  // The whole set of addresses of the scan, before Begin, for writers that
  // show the scanned range itself; the others ignore it.
  virtual void Targets(const AddressSet& /*scanned*/) {}
  // Called once, before any row, with the column names (address excluded)
  // and what is known of the run at its start.
  virtual void Begin(const std::vector<std::string>& columns, const ScanRecord& run) = 0;
  // One address (host order) and its texts, in ascending address order.
  void Row(uint32_t address, const std::vector<std::string>& texts) {
    MarkedRow(address, texts, RowChange{});
  }
  // A row of a compared scan: as Row, with how it differs from the earlier
  // scan (nothing, without --compare); a gone row's texts are its earlier
  // cells.
  virtual void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                         const RowChange& change) = 0;
  // Called once after the last row, with the run's end filled in.
  virtual void End(const ScanRecord& run) = 0;
};

struct WriterSettings {
  // Table cells wider than this are cut and end in "..."; 0: no limit.
  size_t maxWidth = 0;
  // Table lines longer than this shrink their widest columns; 0: no limit.
  size_t lineWidth = 0;
  // The output is a terminal: control bytes are shown escaped in every
  // format, so that no text from the network can act on the terminal.
  bool terminal = false;
  // CSV cells that a spreadsheet would take for a formula get a leading '.
  bool csvSafe = false;
  // Where the table says, once, which columns it left out to fit the line.
  std::function<void(const std::string&)> notice;
};

// The writers stream every row as it comes, except the table, which needs
// all rows to align its columns. JSON Lines writes one object per line; the
// HTML page is one self-contained file.
std::unique_ptr<RowWriter> MakeTableWriter(std::ostream& out, const WriterSettings& settings);
std::unique_ptr<RowWriter> MakeCsvWriter(std::ostream& out, const WriterSettings& settings);
std::unique_ptr<RowWriter> MakeJsonWriter(std::ostream& out, bool lines);
std::unique_ptr<RowWriter> MakeHtmlWriter(std::ostream& out);

// Writes every row to each of several writers (one per -o file).
std::unique_ptr<RowWriter> MakeFanOutWriter(std::vector<std::unique_ptr<RowWriter>> writers);
