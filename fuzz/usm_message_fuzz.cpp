// Feeds arbitrary datagrams to the readers of an agent's SNMPv3 message: the
// message, its scoped PDU (a Report's counter included) and the value in a
// Response, as the judge of an unencrypted answer reads them; and the same
// bytes as a failure record. Nothing may be read outside the given bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/exact_bytes.h"
#include "snmp_query/reply_value.h"
#include "snmp_query/system_columns.h"
#include "snmp_query/usm_message.h"
#include "snmp_query/v3_failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto received = ExactBytes(data, size);
  const uint8_t* bytes = size > 0 ? received.get() : nullptr;
  V3Reply v3;
  if (ReadV3Message(bytes, size, &v3)) {
    // Every view must lie inside the datagram.
    if (v3.authOffset + v3.authLength > size) __builtin_trap();
    ScopedPduReply pdu;
    // Encrypted data is read here as it stands: its plaintext is as
    // arbitrary as its ciphertext.
    if (ReadScopedPdu(v3.data.bytes, v3.data.length, &pdu)) {
      (void)V3FailureNote(pdu.report);
      const SystemColumn& column = (v3.flags & 0x80) != 0 ? kUptimeColumn : kDescriptionColumn;
      const ReplyJudgement judgement =
          JudgeAnswerValue(column.object, pdu.whole.bytes, pdu.whole.length);
      if (judgement.verdict == ReplyVerdict::Value) {
        char text[64];
        text[0] = '\0';
        column.write(judgement.value, text, sizeof text);
      }
    }
  }
  // The scoped PDU alone, as a decrypted one is read.
  ScopedPduReply plain;
  (void)ReadScopedPdu(bytes, size, &plain);
  if (size >= kV3FailureRecordSize) {
    V3Failure failure;
    uint32_t address;
    if (ReadV3FailureRecord(bytes, &failure, &address)) (void)V3FailureNote(failure);
  }
  return 0;
}
