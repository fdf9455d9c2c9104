// The SNMP plug-ins' common lifecycle: one exchange per scanned address.
#include "snmp_query/snmp_scan.h"

#include <cstring>

#include "plugin_api/column_text.h"
#include "plugin_api/decimal_text.h"
#include "snmp_query/crypto.h"
#include "snmp_query/failure_channel.h"
#include "snmp_query/request_ids.h"
#include "snmp_query/scan_note.h"
#include "snmp_query/setting_variable.h"
#include "snmp_query/snmp_security.h"
#include "snmp_query/snmp_settings.h"
#include "snmp_query/usm_query.h"

namespace {

// The settings of the scan. Written only by Init, which never overlaps a
// Scan of the same module; every Scan reads them.
struct ScanSettings {
  SnmpSettings values;
  bool refused;
  SnmpVersion version;
  UsmUser user;            // version 3 only
  bool notes;              // SNMPv3 failures told on standard error
  int32_t failureChannel;  // the host's descriptor for failure records; -1: none
  bool cryptoStarted;
  uint16_t port;  // of every agent
};
ScanSettings scanSettings{
    kDefaultSnmpSettings, false, SnmpVersion::V1, {}, false, -1, false, kAgentPort};

// Room for the longest community or password and its NUL; longer texts are refused.
constexpr std::size_t kVariableCapacity = kMostCommunity + 1;
static_assert(kMostPassword < kVariableCapacity, "a password fits the buffer");

// Reads the version and the SNMPv3 user; false when a value is refused or
// the platform lacks what version 3 needs. Password copies are wiped.
// *anySet: whether any of the variables is set.
bool TakeSecurity(ScanSettings& settings, bool* anySet) {
  char texts[6][kVariableCapacity];
  const char* names[6] = {kVersionVariable,      kUserVariable,         kAuthProtocolVariable,
                          kAuthPasswordVariable, kPrivProtocolVariable, kPrivPasswordVariable};
  SettingText read[6];
  for (int i = 0; i < 6; ++i) {
    read[i] = ReadSettingVariable(names[i], texts[i], kVariableCapacity);
    *anySet = *anySet || read[i].set;
  }
  SnmpSecurity security = kDefaultSnmpSecurity;
  bool accepted =
      ParseSnmpSecurity(SecurityTexts{read[0], read[1], read[2], read[3], read[4], read[5]},
                        security) == SecurityProblem::None;
  std::memset(texts, 0, sizeof texts);
  settings.version = accepted ? security.version : SnmpVersion::V1;
  if (accepted && security.version == SnmpVersion::V3) {
    settings.cryptoStarted = StartCrypto();
    accepted = settings.cryptoStarted && MakeUsmUser(security, &settings.user);
  }
  std::memset(&security, 0, sizeof security);
  return accepted;
}

// "SNMP 192.0.2.1: Report: wrong digest" and a new line.
void NoteFailure(uint32_t address, V3Failure failure) {
  uint8_t octets[4];
  std::memcpy(octets, &address, sizeof octets);
  char line[80];
  std::size_t at = 0;
  const auto put = [&](const char* text) {
    while (*text != '\0' && at < sizeof line - 1) line[at++] = *text++;
  };
  put("SNMP ");
  for (int i = 0; i < 4; ++i) {
    char digits[kMostDecimalDigits + 1];
    DecimalDigits(octets[i], digits);
    put(digits);
    if (i < 3) put(".");
  }
  put(": ");
  put(V3FailureNote(failure));
  put("\n");
  WriteScanNote(line, at);
}

}  // namespace

void ShowOutcome(QueryOutcome outcome, const ReplyBuffer& reply, char* text, int32_t textSize,
                 const SystemColumn& column) {
  switch (outcome) {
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
}

int32_t SnmpInit() {
  StartSocketLayer();
  char community[kVariableCapacity];
  char wait[kVariableCapacity];
  char retries[kVariableCapacity];
  char port[kVariableCapacity];
  SnmpSettings taken = kDefaultSnmpSettings;
  uint16_t takenPort = kAgentPort;
  const SettingText communityText =
      ReadSettingVariable(kCommunityVariable, community, sizeof community);
  const SettingText waitText = ReadSettingVariable(kWaitVariable, wait, sizeof wait);
  const SettingText retriesText = ReadSettingVariable(kRetriesVariable, retries, sizeof retries);
  const bool accepted =
      ParseSnmpSettings(communityText, waitText, retriesText, taken) &&
      ParseSnmpPort(ReadSettingVariable(kPortVariable, port, sizeof port), takenPort);
  scanSettings.values = accepted ? taken : kDefaultSnmpSettings;
  scanSettings.port = accepted ? takenPort : kAgentPort;
  // Another port alone keeps the request as it is: only its destination moves.
  bool anySet = communityText.set || waitText.set || retriesText.set;
  const bool secured = TakeSecurity(scanSettings, &anySet);
  // With nothing set every request is the default one, request-id and all.
  StartRequestIds(anySet);
  StartUsmQueries();
  char notes[2];
  const SettingText notesText = ReadSettingVariable(kNotesVariable, notes, sizeof notes);
  scanSettings.notes =
      notesText.set && notesText.text != nullptr && notesText.length == 1 && notes[0] == '1';
  char channel[8];
  const int32_t named =
      FailureChannelOf(ReadSettingVariable(kFailureChannelVariable, channel, sizeof channel));
  // Any host may have passed the variable on: only a file, which takes a
  // record at once and raises no SIGPIPE, is written to.
  scanSettings.failureChannel =
      named >= 0 && KindOfFailureChannel(named) == FailureChannelKind::File ? named : -1;
  scanSettings.refused = !accepted || !secured;
  return scanSettings.refused ? 0 : 1;
}

int32_t SnmpFinalize() {
  StopSocketLayer();
  StartRequestIds(false);  // until the next Init, the default request
  if (scanSettings.cryptoStarted) StopCrypto();
  scanSettings.cryptoStarted = false;
  std::memset(&scanSettings.user, 0, sizeof scanSettings.user);
  return 1;
}

int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column) {
  // A refusal is local: it must never look like an agent's answer or silence.
  if (scanSettings.refused) return 1;
  AgentEndpoint endpoint;
  endpoint.port = scanSettings.port;
  endpoint.waitMilliseconds = scanSettings.values.waitMilliseconds;
  endpoint.attempts = scanSettings.values.retries + 1;
  endpoint.community = scanSettings.values.community;
  endpoint.communityLength = scanSettings.values.communityLength;
  endpoint.version = scanSettings.version == SnmpVersion::V2c ? kSnmpV2c : kSnmpV1;
  if (scanSettings.version != SnmpVersion::V3)
    return SnmpScan(address, text, textSize, column, endpoint);
  ReplyBuffer reply;
  V3Failure failure = V3Failure::None;
  const QueryOutcome outcome =
      UsmQuery(address, column.object, reply, endpoint, scanSettings.user, &failure);
  if (failure != V3Failure::None) {
    if (scanSettings.notes) NoteFailure(address, failure);
    if (scanSettings.failureChannel >= 0) {
      uint8_t record[kV3FailureRecordSize];
      WriteV3FailureRecord(failure, address, record);
      WriteFailureRecord(scanSettings.failureChannel, record, sizeof record);
    }
  }
  ShowOutcome(outcome, reply, text, textSize, column);
  return 1;
}

int32_t SnmpScan(uint32_t address, char* text, int32_t textSize, const SystemColumn& column,
                 const AgentEndpoint& endpoint) {
  ReplyBuffer reply;  // lives in the call: nothing is allocated per Scan
  reply.received = 0;
  ShowOutcome(AgentQuery(address, column.object, reply, endpoint), reply, text, textSize, column);
  return 1;
}
