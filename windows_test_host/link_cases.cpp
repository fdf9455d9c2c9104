// Scan of linkaddr.dll, unmodified, over the test IP Helper that Wine loads in
// place of its own (test_ip_helper.h): six bytes, four bytes, an error,
// the cut at textSize, and answers that name no host; each row also checks what SendARP was handed.
#include <windows.h>

#include <string>

#include "windows_test_host/host_cases.h"
#include "windows_test_host/scan_rows.h"
#include "windows_test_host/test_ip_helper.h"

namespace {

struct LinkCase {
  ScanRow row;
  const char* after;  // Scan returns 1 in every row
};

const LinkCase kLinkCases[] = {
    {{"six bytes", kArpSixBytes, "old", 256}, "0A:1B:2C:3D:4E:5F"},
    {{"four bytes, the rest stays FF", kArpFourBytes, "", 256}, "0A:1B:2C:3D:FF:FF"},
    {{"no answer keeps the text", kAgentAddress, "kept", 256}, "kept"},
    {{"no answer, empty text", kNoEntry, "", 256}, ""},
    {{"textSize 9", kArpSixBytes, "", 9}, "0A:1B:2C"},
    // Six bytes that are no host's hardware address: no answer.
    {{"broadcast is no answer", kArpBroadcast, "kept", 256}, "kept"},
    {{"zeros are no answer", kArpZeros, "kept", 256}, "kept"},
    {{"multicast is no answer", kArpMulticast, "kept", 256}, "kept"},
};

}  // namespace

void RunLinkCases(PluginSet& plugins, CaseReport& report) {
  // linkaddr.dll is loaded, so its iphlpapi.dll is too: ours, or Wine's.
  LastSendArpCallFunction lastCall = nullptr;
  if (const HMODULE helper = GetModuleHandleA("iphlpapi.dll")) {
    lastCall = reinterpret_cast<LastSendArpCallFunction>(
        reinterpret_cast<void*>(GetProcAddress(helper, kLastSendArpCallExport)));
  }
  ScanRow rows[std::size(kLinkCases)];
  for (std::size_t i = 0; i < std::size(kLinkCases); ++i) rows[i] = kLinkCases[i].row;
  uint32_t callsBefore = lastCall != nullptr ? lastCall()->calls : 0;
  RunScanRows(
      plugins.linkaddr, rows, std::size(rows),
      [&](std::size_t i, int32_t result, const std::string& shown, CaseCheck& check) {
        check.Expect(result == 1, "returned " + std::to_string(result));
        check.Expect(shown == kLinkCases[i].after, "text is " + Quoted(shown));
        if (lastCall == nullptr) {
          check.Expect(false, "the test IP Helper was not loaded in place of Wine's");
          return;
        }
        const SendArpCall& call = *lastCall();
        check.Expect(call.calls == callsBefore + 1,
                     std::to_string(call.calls - callsBefore) + " SendARP calls");
        callsBefore = call.calls;
        check.Expect(call.destination == rows[i].address,
                     "SendARP not asked for the scanned address");
        check.Expect(call.source == 0, "SendARP's source address not 0");
        check.Expect(call.lengthIn == 6,
                     "SendARP's length on entry " + std::to_string(call.lengthIn) + ", not 6");
        check.Expect(call.presetFf == 1, "the buffer did not hold FF on entry");
      },
      report);
}
