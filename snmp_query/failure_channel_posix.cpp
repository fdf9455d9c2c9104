// The channel's steps over fstat(2) and write(2): a record of a few bytes
// arrives whole, however many Scans write at once.
#include "snmp_query/failure_channel.h"

#include <sys/stat.h>
#include <unistd.h>

FailureChannelKind KindOfFailureChannel(int32_t channel) {
  struct stat status;
  if (fstat(channel, &status) != 0) return FailureChannelKind::Missing;
  // scanhost's memfd is a regular file, as is any file a host opens.
  return S_ISREG(status.st_mode) ? FailureChannelKind::File : FailureChannelKind::Other;
}

void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length) {
  const ssize_t written = write(channel, record, length);
  (void)written;  // a count that misses one is no reason to fail a Scan
}
