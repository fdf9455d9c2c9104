// WriteRequestPdu: the binding first, as the writer goes backwards.
#include "snmp_query/request_pdu.h"

#include "snmp_query/system_object.h"

void WriteRequestPdu(BerWriter& writer, uint32_t requestId, bool discovery, uint8_t systemArc) {
  const std::size_t pduMark = writer.Used();
  if (!discovery) {
    const std::size_t bindingMark = writer.Used();
    writer.Header(kBerNull, 0);  // the value
    const std::size_t nameMark = writer.Used();
    writer.Byte(systemArc);
    writer.Bytes(kSystemGroup, sizeof kSystemGroup);
    writer.Wrap(kBerObjectIdentifier, nameMark);
    writer.Wrap(kBerSequence, bindingMark);
  }
  writer.Wrap(kBerSequence, pduMark);  // the bindings
  writer.Unsigned(0);                  // error-index
  writer.Unsigned(0);                  // error-status
  writer.Unsigned(requestId);
  writer.Wrap(discovery ? kGetRequestPdu : kGetNextRequestPdu, pduMark);
}
