// scanhost: loads the column plug-ins, scans the targets with them and
// prints one row per address. The plan is made once from the command line;
// the run carries it out.
#include <variant>

#include "scanhost/modules/crash_report.h"
#include "scanhost/run/scan_plan.h"
#include "scanhost/run/scan_run.h"

int main(int argc, char** argv) {
  WatchCrashes();
  std::variant<ScanPlan, int> plan = MakePlan(argc, argv);
  if (const int* status = std::get_if<int>(&plan)) return *status;
  return ScanRun(std::get<ScanPlan>(plan)).Run();
}
