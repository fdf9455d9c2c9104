// SendArp on Windows: IP Helper's SendARP, which needs no socket start-up;
// its result codes become kinds here.
#include "link_layer/send_arp.h"

#include <winsock2.h>
#include <iphlpapi.h>

namespace {

ArpResult ResultKind(DWORD code) {
  switch (code) {
    case NO_ERROR:
      return ArpResult::Answered;
    case ERROR_BAD_NET_NAME:
    case ERROR_NOT_FOUND:
      return ArpResult::NoAnswer;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_USER_BUFFER:
      return ArpResult::InvalidParameter;
    case ERROR_BUFFER_OVERFLOW:
      return ArpResult::BufferTooSmall;
    case ERROR_ACCESS_DENIED:
      return ArpResult::NotPermitted;
    default:
      return ArpResult::Failed;
  }
}

}  // namespace

ArpResult SendArp(uint32_t destination, uint32_t source, uint8_t* hardwareAddress,
                  uint32_t* length) {
  ULONG filled = *length;
  const DWORD result = SendARP(destination, source, hardwareAddress, &filled);
  *length = filled;
  return ResultKind(result);
}
