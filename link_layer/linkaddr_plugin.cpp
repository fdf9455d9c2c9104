// LinkAddrInfo and LinkAddrScan: the HostLevel check and the ARP column text.
#include "link_layer/linkaddr_plugin.h"

#include <cstring>

#include "link_layer/format_hardware_address.h"
#include "link_layer/send_arp.h"

int32_t LinkAddrInfo(PluginInfo* info, const PluginIdentity& identity) {
  const int32_t level = info->HostLevel;
  if (static_cast<uint32_t>(level) < kLowestHostLevel) return 0;
  FillInfo(info, identity);
  return 1;
}

int32_t LinkAddrScan(uint32_t address, char* text, int32_t textSize) {
  uint8_t hardware[8];
  std::memset(hardware, 0xFF, sizeof hardware);
  uint32_t length = 6;
  if (SendArp(address, 0, hardware, &length) != ArpResult::Answered) return 1;
  // The reported length is not looked at: unfilled bytes show as FF. A
  // broadcast, zero or group address is no host's: no answer.
  WriteHardwareAddress(hardware, text, textSize);
  return 1;
}
