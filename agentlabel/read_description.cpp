// WriteDescription: the value of sysDescr appended to the column.
#include "agentlabel/read_description.h"

#include "plugin_api/column_text.h"

void WriteDescription(const SnmpValue& value, char* text, int32_t textSize) {
  if (value.bytes == nullptr) return;
  AppendText(text, textSize, reinterpret_cast<const char*>(value.bytes), value.length);
}
