// SNMP messages built for tests: well-formed BER with short or long-form
// lengths, so readers can be fed every shape a real agent sends, and the
// shapes of messages that are no answer to us.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snmp_query/reply_judge.h"
#include "snmp_query/system_object.h"

using Bytes = std::vector<uint8_t>;

// One TLV; lengths below 128 take one byte unless `longForm`.
Bytes Tlv(uint8_t tag, const Bytes& content, bool longForm = false);

// 1.3.6.1.2.1.1.<arc>.0 as the content of an OBJECT IDENTIFIER.
Bytes SystemName(uint8_t arc);

// Every field of a community message with one binding; the defaults make
// the answer to the default request for sysDescr.
struct MessageShape {
  uint8_t version = 0;
  std::string community = "varnek";
  uint8_t pdu = 0xA2;  // GetResponse
  uint8_t requestId = 1;
  uint8_t errorStatus = 0;
  Bytes name = SystemName(1);
  uint8_t type = 0x04;
  Bytes value;
  bool longForm = false;
};
Bytes Message(const MessageShape& shape);

// A GetResponse-PDU for 1.3.6.1.2.1.1.<arc>.0 whose value has `type` and
// `value` as content, echoing `community`.
Bytes Response(uint8_t arc, uint8_t type, const Bytes& value, uint8_t errorStatus = 0,
               bool longForm = false, const std::string& community = "varnek");

Bytes Text(const std::string& text);

// What the column shows of `datagram` taken as the answer to the request of
// `community` and `version`: judged in a reply buffer filled with 'X' past
// the datagram (reading past `received` shows), then written by the
// column's writer after `before` into a text of `textSize`.
struct ShownReply {
  ReplyVerdict verdict;
  std::string text;
  bool keptToTextSize;  // nothing written at or past text[textSize]
};
ShownReply ShowReply(const SystemColumn& column, const Bytes& datagram,
                     const std::string& before = "", int32_t textSize = 256,
                     const std::string& community = "varnek", uint8_t version = 0);
