// The BER tags of SNMP messages: universal types, the application types the
// modules read, and the PDUs sent and received.
#pragma once

#include <cstdint>

constexpr uint8_t kBerInteger = 0x02;
constexpr uint8_t kBerOctetString = 0x04;
constexpr uint8_t kBerNull = 0x05;
constexpr uint8_t kBerObjectIdentifier = 0x06;
constexpr uint8_t kBerSequence = 0x30;
constexpr uint8_t kBerTimeTicks = 0x43;

constexpr uint8_t kGetRequestPdu = 0xA0;
constexpr uint8_t kGetNextRequestPdu = 0xA1;
constexpr uint8_t kGetResponsePdu = 0xA2;
constexpr uint8_t kReportPdu = 0xA8;
