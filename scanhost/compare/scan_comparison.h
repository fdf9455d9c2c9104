// --compare: each row of this scan beside the same address's row of an
// earlier one. Only the columns both scans have are compared. Whether a host
// is there comes from discovery (up or down); under -Pn, where nobody asked,
// from whether a compared cell answered. An up host whose agent went silent
// has changed, not gone. A row is moved when its hardware address was seen
// before at a set of addresses that did not hold this one. A round trip
// differs every scan and is compared only as answered or not; an uptime
// counts as changed only when it went back (the agent restarted). Addresses
// the earlier scan never finished (it was interrupted) are not judged.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "scanhost/compare/old_scan.h"
#include "scanhost/discovery/discovery_result.h"
#include "scanhost/output/row_change.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/targets/address_set.h"

// Whether the cells `old` and `now` of the column titled `title` differ.
bool CellsDiffer(const std::string& title, const std::string& old, const std::string& now);

// Where each hardware address (upper case) was seen, ascending.
using HardwarePlaces = std::unordered_map<std::string, std::vector<uint32_t>>;

// How a row that is there now differs from `old` (null: the address was not
// there before). `columns` are this scan's; `compared[i]` says whether
// column i is compared, and `old` holds the earlier cells in this scan's
// order.
RowChange CompareRow(const std::vector<std::string>& columns, const std::vector<bool>& compared,
                     const std::vector<std::string>* old, const std::vector<std::string>& now,
                     uint32_t address, const HardwarePlaces& macsBefore);

class ScanComparison {
 public:
  // `targets`: the addresses this scan covers; only those can be gone.
  // `found`: discovery's result, null under -Pn. `old` outlives this.
  ScanComparison(const OldScan& old, const std::string& file,
                 const std::vector<std::string>& columns, const AddressSet& targets,
                 const DiscoveryResult* found);

  // Writes the gone rows before `address`, then the row with its mark when
  // `listed` (the row filter shows it) or when it differs in presence.
  // `unknown`: the cells whose call lacked a local resource, never compared
  // (a row with no answer but those is not judged).
  void Row(uint32_t address, const std::vector<std::string>& texts, bool listed, RowWriter& writer,
           const std::vector<bool>& unknown = {});
  // After the last row of a scan that ran to its end: the gone rows left.
  void Finish(RowWriter& writer);

  // Lists only the rows with one of these marks (--only changed); all
  // rows are still judged and counted.
  void ListOnly(const std::vector<RowMark>& marks) { onlyMarks_ = marks; }

  const ComparisonTally& Tally() const { return tally_; }
  // "SysContact only in the earlier scan, not compared" when the columns
  // differ, else "".
  std::string ColumnNote() const;

 private:
  void WriteGoneBefore(uint64_t end, RowWriter& writer);
  void Count(RowMark mark);
  // Writes the row unless --only leaves its mark out.
  void Write(uint32_t address, const std::vector<std::string>& texts, const RowChange& change,
             RowWriter& writer) const;
  bool UpNow(uint32_t address, const std::vector<std::string>* texts) const;
  bool WasThere(const std::vector<std::string>& cells) const;
  bool OldUnfinished(uint32_t address) const;
  // The earlier row `index`'s time, and the columns compared with it.
  std::string LastSeen(size_t index) const;
  std::vector<bool> ComparedWith(size_t index) const;
  std::vector<std::string> OldCells(const std::vector<std::string>& cells) const;
  // The earlier cells as a gone row shows them, its round trip left out.
  std::vector<std::string> GoneCells(const std::vector<std::string>& cells) const;
  std::string MacNow(const std::vector<std::string>& texts) const;

  const OldScan& old_;
  AddressSet unfinished_;  // the addresses the earlier scan never finished
  std::vector<std::string> columns_;
  std::vector<bool> compared_;  // per column of this scan: the earlier scan has it
  std::vector<size_t> from_;    // its index among the earlier columns
  std::vector<std::string> onlyOld_;
  size_t oldPing_ = static_cast<size_t>(-1);  // the earlier Ping column, if any
  const AddressSet& targets_;
  const DiscoveryResult* found_;
  size_t next_ = 0;  // the first earlier row not yet met
  HardwarePlaces macsBefore_;
  // Hardware addresses of this scan and where, as far as known: discovery's
  // ARP answers, then the rows as they come.
  HardwarePlaces macsNow_;
  // Gone rows counted whose hardware address may yet turn up elsewhere.
  std::set<uint32_t> goneWithMac_;
  ComparisonTally tally_;
  std::vector<RowMark> onlyMarks_;
};
