// Where the scanned rows go: assembled from the workers' texts, judged
// against the earlier scan under --compare, written to every output and
// flushed at once, so that an interrupt or a crash leaves every row already
// written. A failed output stops the scan: no further call is worth its wait.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanhost/compare/scan_comparison.h"
#include "scanhost/discovery/host_discovery.h"
#include "scanhost/output/progress_bar.h"
#include "scanhost/output/row_assembly.h"
#include "scanhost/run/scan_plan.h"
#include "scanhost/store/scan_recorder.h"

class RowSink {
 public:
  RowSink(ScanPlan& plan, ProgressBar& progress) : plan_(plan), progress_(progress) {}

  // Readies the rows of a scan of `scannedColumns` columns (`found`:
  // discovery's result, null under -Pn) and the comparison, then writes the
  // outputs' head. False, said, when the output already failed.
  bool WriteHead(const DiscoveryResult* found, size_t scannedColumns);
  // One scanned address and its scanned columns' texts, in address order,
  // and which of its calls lacked a local resource: those cells are
  // unknown, neither compared nor stored as silent.
  void Take(uint32_t address, const std::vector<std::string>& texts,
            const std::vector<bool>& localFailures);
  // After a scan that ran to its end: the rows still owed (the addresses
  // --all lists after the last one scanned, the gone rows).
  void WriteOwedRows();
  // Ends every output with the run's record, the comparison's tally and,
  // after an interrupt, the addresses left unfinished.
  void WriteRecord(bool interrupted);
  // Whether an output failed; says so, once.
  bool SayIfFailed();
  // Whether --store failed during the scan (said when it did).
  bool StoreFailed() const { return recorder_ && recorder_->Failed(); }

  const RowAssembly& Rows() const { return *rows_; }
  // Null without --compare.
  const ScanComparison* Comparison() const { return comparison_.get(); }

 private:
  void Write(uint32_t address, const std::vector<std::string>& shown, bool listed);
  void BeginRecording(const DiscoveryResult* found);

  ScanPlan& plan_;
  ProgressBar& progress_;
  std::unique_ptr<ScanComparison> comparison_;
  std::unique_ptr<RowAssembly> rows_;
  const DiscoveryResult* found_ = nullptr;  // null under -Pn
  std::unique_ptr<ScanRecorder> recorder_;  // --store
  // The row Take is handing on, and its shown cells that failed locally.
  uint32_t taking_ = 0;
  std::vector<bool> unknown_;
};
