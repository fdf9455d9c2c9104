// IsAnswer, against the SNMP columns' own text for silence.
#include "scanhost/modules/column_answer.h"

#include "snmp_query/snmp_scan.h"

bool IsAnswer(const std::string& text) { return !text.empty() && text != kTimeOutText; }
