// The SNMP socket steps and the clock, scripted for the core tests.
#include "tests/fakes/fake_agent_socket.h"

#include <cstring>

#include "platform_io/monotonic_clock.h"
#include "snmp_query/scan_note.h"
#include "snmp_query/setting_variable.h"
#include "util/random_bytes.h"

ScriptedSocket scriptedSocket;

ScriptedEvent DatagramEvent(const std::vector<uint8_t>& bytes) {
  return ScriptedEvent{IoEvent{IoEventKind::Datagram, static_cast<int32_t>(bytes.size()), 0}, bytes,
                       0};
}

ScriptedEvent DatagramFrom(const IoPeer& sender, const std::vector<uint8_t>& bytes,
                           int64_t elapsed) {
  ScriptedEvent scripted = DatagramEvent(bytes);
  scripted.event.told = true;
  scripted.event.about = sender;
  scripted.elapsed = elapsed;
  return scripted;
}

ScriptedEvent KindEvent(IoEventKind kind, int32_t code, int64_t elapsed) {
  return ScriptedEvent{IoEvent{kind, 0, code}, {}, elapsed};
}

ScriptedEvent IcmpEvent(IoEventKind kind, const IoPeer& about, uint32_t offender, int64_t elapsed) {
  ScriptedEvent scripted = KindEvent(kind, 0, elapsed);
  scripted.event.told = true;
  scripted.event.about = about;
  scripted.event.offender = offender;
  return scripted;
}

AgentSocket OpenAgentSocket(int32_t* error) {
  ++scriptedSocket.opens;
  if (scriptedSocket.openError != 0) {
    *error = scriptedSocket.openError;
    return kNoAgentSocket;
  }
  return kScriptedSocket;
}

int32_t SendAgentRequest(AgentSocket socket, uint32_t address, uint16_t port, const uint8_t* bytes,
                         int32_t length) {
  if (socket != kScriptedSocket) return -1;
  scriptedSocket.sends.push_back(
      SentRequest{address, port, std::vector<uint8_t>(bytes, bytes + length)});
  return scriptedSocket.sendError;
}

IoEvent WaitForAgentEvent(AgentSocket socket, int32_t waitMilliseconds, uint8_t* buffer,
                          int32_t capacity) {
  scriptedSocket.waits.push_back(waitMilliseconds);
  if (socket != kScriptedSocket) return IoEvent{IoEventKind::CallFailed, 0, -1};
  const std::size_t index = scriptedSocket.waits.size() - 1;
  if (index >= scriptedSocket.events.size()) {
    scriptedSocket.now += waitMilliseconds;
    return IoEvent{IoEventKind::WaitExpired, 0, 0};
  }
  const ScriptedEvent& scripted = scriptedSocket.events[index];
  scriptedSocket.now += scripted.elapsed < 0 ? waitMilliseconds : scripted.elapsed;
  // The buffer is filled first so that a reader going past the datagram
  // meets bytes that are not its own.
  std::memset(buffer, 'X', static_cast<std::size_t>(capacity));
  std::size_t copied = scripted.datagram.size();
  if (copied > static_cast<std::size_t>(capacity)) copied = static_cast<std::size_t>(capacity);
  if (copied > 0) std::memcpy(buffer, scripted.datagram.data(), copied);
  IoEvent event = scripted.event;
  if (event.kind == IoEventKind::Datagram && !event.told && !scriptedSocket.sends.empty()) {
    event.told = true;
    event.about = IoPeer{scriptedSocket.sends.back().address, scriptedSocket.sends.back().port};
  }
  return event;
}

void CloseAgentSocket(AgentSocket socket) {
  ++scriptedSocket.closes;
  scriptedSocket.closed = socket;
}

void StartSocketLayer() { ++scriptedSocket.socketLayerStarts; }
void StopSocketLayer() { ++scriptedSocket.socketLayerStops; }

int64_t NowMilliseconds() { return scriptedSocket.now; }

SettingText ReadSettingVariable(const char* name, char* buffer, std::size_t capacity) {
  for (const auto& [variable, value] : scriptedSocket.variables) {
    if (variable != name) continue;
    if (value.size() >= capacity) return {true, nullptr, value.size()};
    std::memcpy(buffer, value.c_str(), value.size() + 1);
    return {true, buffer, value.size()};
  }
  return {false, nullptr, 0};
}

void WriteScanNote(const char* text, std::size_t length) {
  scriptedSocket.notes.append(text, length);
}

bool RandomBytes(uint8_t* out, std::size_t length) {
  static uint32_t counter = 0x2468ACE0;
  for (std::size_t i = 0; i < length; ++i) {
    if (!scriptedSocket.random.empty()) {
      out[i] = scriptedSocket.random.front();
      scriptedSocket.random.erase(scriptedSocket.random.begin());
      continue;
    }
    counter = counter * 1103515245u + 12345u;
    out[i] = static_cast<uint8_t>(counter >> 16);
  }
  return true;
}
