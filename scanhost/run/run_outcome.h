// How a run that reached its end went, and the exit status that says it.
#pragma once

struct RunOutcome {
  bool moduleSkipped = false;  // a module could not be loaded
  bool failed = false;         // nothing sent, workers missing, local shortages, an output
  bool refused = false;        // no SNMP column answered and every agent refused the v3 login
  bool compared = false;       // --compare was given
  bool differs = false;        // and the scan differs from the earlier one
};

// 1 for any failure (a refused SNMPv3 login too, as snmpget exits), else 3 when the comparison
// found a difference, else 0.
int ExitStatusOf(const RunOutcome& outcome);
