// CountV3Failures: one set of addresses per kind of failure.
#include "scanhost/modules/v3_failure_tally.h"

#include <cstring>

#include <cstddef>
#include <set>

#include "snmp_query/v3_failure.h"

namespace {

// The order of the run's lines: the likeliest mistakes first.
const V3FailureKind kKinds[] = {
    {"unknown_user_name", "unknown user name", true, ""},
    {"authentication_failure", "authentication failure for user", true,
     " (wrong auth password or protocol?)"},
    {"no_answer_after_discovery", "engine discovery answered but the secured request got no answer",
     false, " (wrong privacy password or protocol?)"},
    {"decryption_error", "decryption error", false, " (wrong privacy password or protocol?)"},
    {"unsupported_security_level", "unsupported security level for user", true,
     " (the agent has the user at a lower level)"},
    {"not_in_time_window", "not in time window", false,
     " (the agent's boots or time did not match its engine)"},
    {"unknown_engine_id", "unknown engine ID", false, ""},
    {"other_report", "a Report of another kind", false, ""},
};
constexpr std::size_t kKindCount = sizeof kKinds / sizeof kKinds[0];

// The row of kKinds for each kind the modules tell; -1 for None.
int RowOf(V3Failure failure) {
  switch (failure) {
    case V3Failure::UnknownUserName:
      return 0;
    case V3Failure::WrongDigest:
      return 1;
    case V3Failure::SecuredRequestUnanswered:
      return 2;
    case V3Failure::DecryptionError:
      return 3;
    case V3Failure::UnsupportedSecurityLevel:
      return 4;
    case V3Failure::NotInTimeWindow:
    case V3Failure::OutsideTimeWindow:
      return 5;
    case V3Failure::UnknownEngineId:
      return 6;
    case V3Failure::OtherReport:
      return 7;
    case V3Failure::None:
      break;
  }
  return -1;
}

}  // namespace

std::vector<V3FailureCount> CountV3Failures(const std::vector<uint8_t>& records) {
  std::set<uint32_t> met[kKindCount];
  for (std::size_t at = 0; at + kV3FailureRecordSize <= records.size();
       at += kV3FailureRecordSize) {
    V3Failure failure = V3Failure::None;
    uint32_t address = 0;
    if (!ReadV3FailureRecord(records.data() + at, &failure, &address)) continue;
    const int row = RowOf(failure);
    if (row >= 0) met[row].insert(address);
  }
  std::vector<V3FailureCount> counts;
  for (std::size_t i = 0; i < kKindCount; ++i)
    if (!met[i].empty()) counts.push_back({&kKinds[i], met[i].size()});
  return counts;
}

bool OnlyRefusals(const std::vector<V3FailureCount>& counts) {
  for (const V3FailureCount& count : counts)
    if (std::strcmp(count.kind->key, "no_answer_after_discovery") == 0) return false;
  return !counts.empty();
}
