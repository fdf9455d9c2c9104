// The kinds of SNMPv3 failure: their notes, and their records.
#include "snmp_query/v3_failure.h"

#include <cstring>

const char* V3FailureNote(V3Failure failure) {
  switch (failure) {
    case V3Failure::None:
      return "";
    case V3Failure::UnsupportedSecurityLevel:
      return "Report: unsupported security level";
    case V3Failure::NotInTimeWindow:
      return "Report: not in time window";
    case V3Failure::UnknownUserName:
      return "Report: unknown user name";
    case V3Failure::UnknownEngineId:
      return "Report: unknown engine ID";
    case V3Failure::WrongDigest:
      return "Report: wrong digest";
    case V3Failure::DecryptionError:
      return "Report: decryption error";
    case V3Failure::OtherReport:
      return "Report: other report";
    case V3Failure::OutsideTimeWindow:
      return "answer outside the time window";
    case V3Failure::SecuredRequestUnanswered:
      return "no answer to the secured request";
  }
  return "";
}

void WriteV3FailureRecord(V3Failure failure, uint32_t address, uint8_t* record) {
  record[0] = 'v';
  record[1] = '3';
  record[2] = static_cast<uint8_t>(failure);
  record[3] = 0;
  std::memcpy(record + 4, &address, sizeof address);
}

bool ReadV3FailureRecord(const uint8_t* record, V3Failure* failure, uint32_t* address) {
  if (record[0] != 'v' || record[1] != '3' || record[3] != 0 || record[2] == 0 ||
      record[2] >= kV3FailureKinds)
    return false;
  *failure = static_cast<V3Failure>(record[2]);
  std::memcpy(address, record + 4, sizeof *address);
  return true;
}

int32_t FailureChannelOf(const SettingText& text) {
  int32_t descriptor = -1;
  if (!text.set || text.text == nullptr || text.length > 5 ||
      !ParseBoundedDecimal(text.text, text.length, 65535, descriptor))
    return -1;
  return descriptor;
}
