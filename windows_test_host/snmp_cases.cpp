// Scan of agentlabel and agentclock against the real snmpd of the test
// network (a short and a long description), an agent that ignores the
// request, a closed port, and a reply larger than the receive buffer.
#include <winsock2.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "agentlabel/read_description.h"
#include "snmp_query/snmp_request.h"
#include "windows_test_host/host_cases.h"
#include "windows_test_host/loopback_responder.h"
#include "windows_test_host/scan_rows.h"
#include "windows_test_host/test_network.h"

namespace {

// One BER element with a two-byte long-form length, as agents write them.
std::string LongFormElement(uint8_t tag, const std::string& content) {
  const std::size_t length = content.size();
  return std::string{static_cast<char>(tag), '\x82', static_cast<char>(length >> 8),
                     static_cast<char>(length & 0xFF)} +
         content;
}

// A well-formed sysDescr GetResponse whose value is `valueLength` bytes of
// 'd': with 1100 of them the datagram has 1150 bytes.
std::string OversizeReply(std::size_t valueLength) {
  const std::string name("\x06\x08\x2B\x06\x01\x02\x01\x01\x01\x00", 10);
  const std::string value = LongFormElement(0x04, std::string(valueLength, 'd'));
  const std::string binding = LongFormElement(0x30, name + value);
  const std::string header("\x02\x01\x01\x02\x01\x00\x02\x01\x00", 9);  // id, status, index
  const std::string pdu = LongFormElement(0xA2, header + LongFormElement(0x30, binding));
  return LongFormElement(0x30, std::string("\x02\x01\x00\x04\x06varnek", 11) + pdu);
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
      {"closed port: the text stays, unlike a silent host's", kClosedPortAddress, "ab", 256},
      {"datagram larger than the 1000-byte buffer: the text stays", kOversizeAddress, "ab", 256},
      {"silent address, TimeOut after the wait", kSilentAddress, "ab", 256},
  };
  const std::string kLabelExpected[] = {description,
                                        "x" + description,
                                        description.substr(0, 5),
                                        longDescription,
                                        longDescription.substr(0, 40),
                                        "ab",
                                        "ab",
                                        "abTimeOut"};
  const ScanRow kClockCases[] = {
      {"empty text, large buffer", kAgentAddress, "", 256},
      {"after three characters", kAgentAddress, "up:", 256},
      {"textSize 10", kAgentAddress, "", 10},
  };

  // Answers the oversize row; generous, since the rows before it run under
  // emulation.
  const std::string oversize = OversizeReply(1100);
  LoopbackResponder responder(kOversizeAddress, 161, oversize, 120000);
  const SnmpRequest request = BuildRequest(kDescriptionArc);
  RunScanRows(plugins.agentlabel, kLabelCases, std::size(kLabelCases),
              [&](std::size_t i, int32_t result, const std::string& shown, CaseCheck& check) {
                check.Expect(result == 1, "returned " + std::to_string(result));
                check.Expect(shown == kLabelExpected[i], "text is " + Quoted(shown));
                if (kLabelCases[i].address != kOversizeAddress) return;
                check.Expect(responder.problem().empty(), "responder: " + responder.problem());
                responder.Finish();
                check.Expect(responder.received() ==
                                 std::string(reinterpret_cast<const char*>(request.data()),
                                             request.size()),
                             "the responder did not get the 39-byte request");
                check.Expect(responder.answered(), "the responder could not send its " +
                                                       std::to_string(oversize.size()) +
                                                       " bytes");
              },
              report);
  RunScanRows(plugins.agentclock, kClockCases, std::size(kClockCases),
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
