// One run of a plan: the modules started, discovery, the settings of the
// scan, the scan itself, the record at the end of the outputs, the reports
// on standard error and the exit status.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "scanhost/discovery/host_discovery.h"
#include "scanhost/modules/v3_failure_channel.h"
#include "scanhost/modules/v3_failure_tally.h"
#include "scanhost/output/progress_bar.h"
#include "scanhost/run/module_session.h"
#include "scanhost/run/row_sink.h"
#include "scanhost/run/run_outcome.h"
#include "scanhost/run/scan_plan.h"
#include "scanhost/schedule/scan_scheduler.h"
#include "scanhost/schedule/scan_settings.h"

class ScanRun {
 public:
  explicit ScanRun(ScanPlan& plan);
  // Carries the plan out; returns the exit status.
  int Run();

 private:
  void Discover();
  void ChooseSettings();
  void Scan();
  void Finish();
  RunOutcome Report();
  int StopInterrupted();
  const AddressSet& Scanned() const;

  ScanPlan& plan_;
  const bool discovering_;             // false under -Pn: every address gets the calls
  const V3FailureChannel v3Failures_;  // opened before Init, read once the calls are done
  ModuleSession modules_;
  ProgressBar progress_;
  RowSink sink_;
  std::vector<std::string> names_;  // of the scanned columns
  std::vector<ScanColumn> columns_;
  std::chrono::steady_clock::time_point started_;
  DiscoveryResult found_;
  bool nothingSent_ = false;  // discovery could send no probe at all
  ScanChoice choice_;
  double snmpBound_ = 0;  // the longest an SNMP call may take
  ScanSummary summary_;
  double seconds_ = 0;  // from Init to the record
  std::vector<V3FailureCount> v3FailureCounts_;
};
