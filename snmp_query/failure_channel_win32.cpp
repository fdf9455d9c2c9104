// The channel's steps on Windows: the number is a handle the host made
// inheritable or shares with the module, and only a disk file's is taken.
#include "snmp_query/failure_channel.h"

#include <windows.h>

namespace {

HANDLE HandleOf(int32_t channel) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(channel));
}

}  // namespace

FailureChannelKind KindOfFailureChannel(int32_t channel) {
  const DWORD type = GetFileType(HandleOf(channel));
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return FailureChannelKind::Missing;
  // A console, pipe or socket could block a Scan or reach someone's screen.
  return type == FILE_TYPE_DISK ? FailureChannelKind::File : FailureChannelKind::Other;
}

void WriteFailureRecord(int32_t channel, const uint8_t* record, std::size_t length) {
  DWORD written = 0;
  // A count that misses one is no reason to fail a Scan.
  WriteFile(HandleOf(channel), record, static_cast<DWORD>(length), &written, nullptr);
}
