// WriteOctetString: the value's bytes appended to the column.
#include "snmp_query/octet_string_writer.h"

#include "plugin_api/column_text.h"

void WriteOctetString(const SnmpValue& value, char* text, int32_t textSize) {
  if (value.bytes == nullptr) return;
  AppendText(text, textSize, reinterpret_cast<const char*>(value.bytes), value.length);
}
