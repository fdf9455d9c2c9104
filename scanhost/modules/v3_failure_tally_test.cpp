// CountV3Failures: each address counted once per kind, the two time-window
// kinds as one, anything that is no whole record passed over.
#include "scanhost/modules/v3_failure_tally.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "snmp_query/v3_failure.h"

namespace {

using Counts = std::vector<std::pair<std::string, uint64_t>>;

void Add(std::vector<uint8_t>& records, V3Failure failure, uint32_t address) {
  uint8_t record[kV3FailureRecordSize];
  WriteV3FailureRecord(failure, address, record);
  records.insert(records.end(), record, record + sizeof record);
}

Counts Keys(const std::vector<V3FailureCount>& counts) {
  Counts keys;
  for (const V3FailureCount& count : counts) keys.emplace_back(count.kind->key, count.addresses);
  return keys;
}

TEST(V3FailureTally, CountsAddressesPerKind) {
  std::vector<uint8_t> records;
  // Three addresses, each met in two columns: three, not six.
  for (uint32_t address : {1u, 2u, 3u, 1u, 2u, 3u})
    Add(records, V3Failure::UnknownUserName, address);
  Add(records, V3Failure::NotInTimeWindow, 7);
  Add(records, V3Failure::OutsideTimeWindow, 8);
  Add(records, V3Failure::OutsideTimeWindow, 7);
  Add(records, V3Failure::SecuredRequestUnanswered, 9);
  records.push_back('x');  // no whole record: passed over
  EXPECT_EQ(Keys(CountV3Failures(records)), (Counts{{"unknown_user_name", 3},
                                                    {"no_answer_after_discovery", 1},
                                                    {"not_in_time_window", 2}}));
}

TEST(V3FailureTally, PassesOverWhatIsNoRecord) {
  std::vector<uint8_t> records(kV3FailureRecordSize, 0);  // no mark
  Add(records, V3Failure::WrongDigest, 4);
  records.push_back('v');
  std::vector<uint8_t> unknownKind = {'v', '3', 77, 0, 1, 2, 3, 4};
  records.insert(records.begin(), unknownKind.begin(), unknownKind.end());
  EXPECT_EQ(Keys(CountV3Failures(records)), (Counts{{"authentication_failure", 1}}));
  EXPECT_TRUE(CountV3Failures({}).empty());
}

}  // namespace
