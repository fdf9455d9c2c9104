// The SNMP plug-ins' common lifecycle: one exchange per scanned address.
#include "snmp_query/snmp_scan.h"

#include "plugin_api/column_text.h"
#include "snmp_query/setting_variable.h"
#include "snmp_query/snmp_settings.h"

namespace {

// The settings of the scan. Written only by Init, which never overlaps a
// Scan of the same module; every Scan reads them.
struct ScanSettings {
  SnmpSettings values;
  bool refused;
};
ScanSettings scanSettings{kDefaultSnmpSettings, false};

// Room for the longest community and its NUL; longer texts are refused.
constexpr std::size_t kVariableCapacity = kMostCommunity + 1;

}  // namespace

int32_t SnmpInit() {
  StartSocketLayer();
  char community[kVariableCapacity];
  char wait[kVariableCapacity];
  char retries[kVariableCapacity];
  SnmpSettings taken = kDefaultSnmpSettings;
  const bool accepted = ParseSnmpSettings(
      ReadSettingVariable(kCommunityVariable, community, sizeof community),
      ReadSettingVariable(kWaitVariable, wait, sizeof wait),
      ReadSettingVariable(kRetriesVariable, retries, sizeof retries), taken);
  scanSettings.values = accepted ? taken : kDefaultSnmpSettings;
  scanSettings.refused = !accepted;
  return accepted ? 1 : 0;
}

int32_t SnmpFinalize() {
  StopSocketLayer();
  return 1;
}

int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column) {
  // A refusal is local: it must never look like an agent's answer or silence.
  if (scanSettings.refused) return 1;
  AgentEndpoint endpoint;
  endpoint.waitMilliseconds = scanSettings.values.waitMilliseconds;
  endpoint.attempts = scanSettings.values.retries + 1;
  endpoint.community = scanSettings.values.community;
  endpoint.communityLength = scanSettings.values.communityLength;
  return SnmpScan(address, text, textSize, column, endpoint);
}

int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column,
                 const AgentEndpoint& endpoint) {
  ReplyBuffer reply;  // lives in the call: nothing is allocated per Scan
  reply.received = 0;
  switch (AgentQuery(address, column.object, reply, endpoint)) {
    case QueryOutcome::Answered:
      if (reply.judgement.verdict == ReplyVerdict::Value)
        column.write(reply.judgement.value, text, textSize);
      break;
    case QueryOutcome::TimedOut:
      AppendText(text, textSize, kTimeOutText, textSize);
      break;
    case QueryOutcome::Failed:
      break;
  }
  return 1;
}
