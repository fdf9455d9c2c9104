// --compare: each row of this scan beside the same address's row of an
// earlier one. Rows are matched by address; a row is there when some cell
// answered. A hardware address found at another address than before marks
// its row moved. A round trip differs every scan and is compared only as
// answered or not; an uptime counts as changed only when it went back (the
// agent restarted).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scanhost/compare/old_scan.h"
#include "scanhost/output/row_change.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/targets/address_set.h"

// Whether the cells `old` and `now` of the column titled `title` differ.
bool CellsDiffer(const std::string& title, const std::string& old, const std::string& now);

// How `now` differs from `old` (null: the address was not listed before).
// `columns` are this scan's; `oldHas[i]` says whether the earlier scan had
// column i, and `old` holds its cells in this scan's order. `macsBefore`
// gives, for each hardware address of the earlier scan (upper case), where
// it was.
RowChange CompareRow(const std::vector<std::string>& columns, const std::vector<bool>& oldHas,
                     const std::vector<std::string>* old, const std::vector<std::string>& now,
                     uint32_t address, const std::map<std::string, uint32_t>& macsBefore);

class ScanComparison {
 public:
  // `targets`: the addresses this scan covers; only those can be gone.
  ScanComparison(const OldScan& old, const std::string& file,
                 const std::vector<std::string>& columns, const AddressSet& targets);

  // Writes the gone rows before `address`, then the row with its mark.
  void Row(uint32_t address, const std::vector<std::string>& texts, RowWriter& writer);
  // After the last row of a scan that ran to its end: the gone rows left.
  void Finish(RowWriter& writer);

  const ComparisonTally& Tally() const { return tally_; }
  // "SysContact only in the earlier scan; ..." when the columns differ, else "".
  std::string ColumnNote() const;

 private:
  void WriteGoneBefore(uint64_t end, RowWriter& writer);
  void Count(RowMark mark);

  std::vector<std::string> columns_;
  std::vector<bool> oldHas_;
  std::vector<std::string> onlyOld_;
  const AddressSet& targets_;
  // The earlier rows, in this scan's column order.
  std::vector<std::pair<uint32_t, std::vector<std::string>>> rows_;
  size_t next_ = 0;  // the first earlier row not yet met
  std::map<std::string, uint32_t> macsBefore_;
  ComparisonTally tally_;
};
