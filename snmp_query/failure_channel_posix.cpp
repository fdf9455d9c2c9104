// WriteFailureRecord with one write(2): a record of a few bytes arrives
// whole, however many Scans write at once.
#include "snmp_query/failure_channel.h"

#include <unistd.h>

void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length) {
  const ssize_t written = write(channel, record, length);
  (void)written;  // a count that misses one is no reason to fail a Scan
}
