// V3FailureChannel over memfd_create: nothing on disk to clean up, gone
// with the process; O_APPEND keeps each record whole and in a place of its
// own when Scans write at once.
#include "scanhost/modules/v3_failure_channel.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "snmp_query/setting_variables.h"

V3FailureChannel::V3FailureChannel() {
  descriptor_ = memfd_create("scanhost-snmpv3-failures", MFD_CLOEXEC);
  if (descriptor_ < 0) {
    unsetenv(kFailureChannelVariable);
    return;
  }
  const int flags = fcntl(descriptor_, F_GETFL);
  if (flags < 0 || fcntl(descriptor_, F_SETFL, flags | O_APPEND) != 0) {
    close(descriptor_);
    descriptor_ = -1;
    unsetenv(kFailureChannelVariable);
    return;
  }
  setenv(kFailureChannelVariable, std::to_string(descriptor_).c_str(), 1);
}

V3FailureChannel::~V3FailureChannel() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::vector<uint8_t> V3FailureChannel::Records() const {
  std::vector<uint8_t> records;
  if (descriptor_ < 0) return records;
  uint8_t chunk[65536];
  off_t at = 0;
  for (;;) {
    const ssize_t got = pread(descriptor_, chunk, sizeof chunk, at);
    if (got <= 0) break;
    records.insert(records.end(), chunk, chunk + got);
    at += got;
  }
  return records;
}
