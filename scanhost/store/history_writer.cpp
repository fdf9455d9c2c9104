// HistoryTable and HistoryJson: every text from the store escaped where it
// is written.
#include <algorithm>
#include <array>

#include "scanhost/output/text_escaping.h"
#include "scanhost/store/store_history.h"

namespace {

using Line = std::array<std::string, 5>;

}  // namespace

std::string HistoryTable(const History& history) {
  std::vector<Line> lines{{"When", "Address", "Change", "Before", "After"}};
  for (const HistoryChange& change : history.changes)
    lines.push_back({TerminalText(change.when), TerminalText(change.address),
                     TerminalText(change.what), TerminalText(change.before),
                     TerminalText(change.after)});
  std::string out = TerminalText(history.subject) + ": ";
  if (history.firstSeen.empty()) return out + "never seen\n";
  out += "first seen " + TerminalText(history.firstSeen) + ", last seen " +
         TerminalText(history.lastSeen) + ", " + std::to_string(history.changes.size()) +
         (history.changes.size() == 1 ? " change\n" : " changes\n");
  if (history.changes.empty()) return out;
  std::array<size_t, 5> widths{};
  for (const Line& line : lines)
    for (size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(line[i]));
  for (const Line& line : lines) {
    std::string text;
    for (size_t i = 0; i < line.size(); ++i) {
      text += line[i];
      if (i + 1 < line.size()) text += std::string(widths[i] - DisplayWidth(line[i]) + 2, ' ');
    }
    text.erase(text.find_last_not_of(' ') + 1);
    out += text + "\n";
  }
  return out;
}

std::string HistoryJson(const History& history) {
  const auto optional = [](const std::string& text) {
    return text.empty() ? std::string("null") : JsonString(text);
  };
  std::string out = "{\"history\":" + JsonString(history.subject) +
                    ",\"first_seen\":" + optional(history.firstSeen) +
                    ",\"last_seen\":" + optional(history.lastSeen) + ",\"changes\":[";
  for (size_t i = 0; i < history.changes.size(); ++i) {
    const HistoryChange& change = history.changes[i];
    out += std::string(i == 0 ? "" : ",") + "{\"when\":" + JsonString(change.when) +
           ",\"address\":" + JsonString(change.address) + ",\"change\":" + JsonString(change.what) +
           ",\"before\":" + JsonString(change.before) + ",\"after\":" + JsonString(change.after) +
           "}";
  }
  return out + "]}\n";
}
