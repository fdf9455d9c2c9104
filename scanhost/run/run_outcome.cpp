// ExitStatusOf.
#include "scanhost/run/run_outcome.h"

#include "scanhost/run/exit_status.h"

int ExitStatusOf(const RunOutcome& outcome) {
  if (outcome.moduleSkipped || outcome.failed || outcome.refused) return kExitFailure;
  return outcome.compared && outcome.differs ? kExitDifferences : kExitOk;
}
