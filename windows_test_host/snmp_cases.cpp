// Scan of agentlabel and agentclock against the real snmpd of the test
// network (a short and a long description), an agent that ignores the
// request, a closed port, and a stand-in agent whose reply is larger than the
// receive buffer.
#include <winsock2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "windows_test_host/host_cases.h"
#include "windows_test_host/scan_rows.h"
#include "windows_test_host/test_network.h"

namespace {

// Whether this Wine shows an ICMP port-unreachable for a UDP datagram as
// WSAECONNRESET on the next receive, as Windows does; without it a closed
// port looks to the plug-ins like a silent host.
bool PortUnreachableReported() {
  const SOCKET probe = socket(AF_INET, SOCK_DGRAM, 0);
  if (probe == INVALID_SOCKET) return false;
  sockaddr_in closed{};
  closed.sin_family = AF_INET;
  closed.sin_port = htons(161);
  closed.sin_addr.s_addr = kClosedPortAddress;
  bool reported = false;
  if (sendto(probe, "probe", 5, 0, reinterpret_cast<sockaddr*>(&closed), sizeof closed) == 5) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(probe, &readable);
    timeval wait{3, 0};
    char byte;
    reported = select(0, &readable, nullptr, nullptr, &wait) == 1 &&
               recv(probe, &byte, 1, 0) == SOCKET_ERROR && WSAGetLastError() == WSAECONNRESET;
  }
  closesocket(probe);
  return reported;
}

}  // namespace

// "%4d days %02d:%02d:%02d": 18 characters.
bool LooksLikeUptime(const std::string& text) {
  if (text.size() != 18 || text.compare(4, 6, " days ") != 0) return false;
  const char* digits = "0123456789";
  for (std::size_t i : {10u, 11u, 13u, 14u, 16u, 17u})
    if (std::strchr(digits, text[i]) == nullptr) return false;
  return text[12] == ':' && text[15] == ':' && std::isdigit(static_cast<unsigned char>(text[3]));
}

void RunSnmpCases(PluginSet& plugins, CaseReport& report) {
  const std::string description = kAgentDescription;
  const std::string longDescription = kLongAgentDescription;
  const ScanRow kLabelCases[] = {
      {"empty text, large buffer", kAgentAddress, "", 256},
      {"after one character", kAgentAddress, "x", 256},
      {"textSize 6", kAgentAddress, "", 6},
      {"description of 158 bytes, long-form lengths, in full", kLongAgentAddress, "", 256},
      {"long-form description, textSize 41", kLongAgentAddress, "", 41},
      {"datagram larger than the 1000-byte buffer: the text stays", kOversizeAddress, "ab", 256},
      {"the oversize agent's second, ordinary reply", kOversizeAddress, "ab", 256},
      {"closed port: the text stays, unlike a silent host's", kClosedPortAddress, "ab", 256},
      {"silent address, TimeOut after the wait", kSilentAddress, "ab", 256},
  };
  const std::string kLabelExpected[] = {description,
                                        "x" + description,
                                        description.substr(0, 5),
                                        longDescription,
                                        longDescription.substr(0, 40),
                                        "ab",
                                        "absecond reply",
                                        "ab",
                                        "abTimeOut"};
  const std::size_t kClosedPortRow = 7;
  const ScanRow kClockCases[] = {
      {"empty text, large buffer", kAgentAddress, "", 256},
      {"after three characters", kAgentAddress, "up:", 256},
      {"textSize 10", kAgentAddress, "", 10},
  };

  const bool portUnreachableReported = PortUnreachableReported();
  RunScanRows(
      plugins.agentlabel, kLabelCases, std::size(kLabelCases),
      [&](std::size_t i, int32_t result, const std::string& shown, CaseCheck& check) {
        check.Expect(result == 1, "returned " + std::to_string(result));
        if (i == kClosedPortRow && !portUnreachableReported) {
          // What Windows would show can't be judged; the silent host's
          // outcome is all this Wine can give.
          check.Expect(shown == "abTimeOut", "text is " + Quoted(shown));
          check.SkipBecause(
              "this Wine reports no ICMP port-unreachable on UDP sockets (no "
              "WSAECONNRESET), so a closed port looks like a silent host");
          return;
        }
        check.Expect(shown == kLabelExpected[i], "text is " + Quoted(shown));
      },
      report);
  RunScanRows(
      plugins.agentclock, kClockCases, std::size(kClockCases),
      [&](std::size_t i, int32_t result, const std::string& shown, CaseCheck& check) {
        const ScanRow& row = kClockCases[i];
        check.Expect(result == 1, "returned " + std::to_string(result));
        const std::size_t kept = std::strlen(row.before);
        check.Expect(shown.compare(0, kept, row.before) == 0,
                     "text before the uptime changed: " + Quoted(shown));
        const std::string uptime = shown.substr(std::min(kept, shown.size()));
        if (row.textSize == 256) {
          check.Expect(LooksLikeUptime(uptime), "uptime is " + Quoted(uptime));
        } else {
          check.Expect(uptime.size() == 9 && uptime.compare(4, 5, " days") == 0,
                       "cut uptime is " + Quoted(uptime));
        }
      },
      report);
}
