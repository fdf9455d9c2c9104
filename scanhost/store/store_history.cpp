// AddressHistory and MacHistory.
#include "scanhost/store/store_history.h"

#include <map>

#include "scanhost/output/typed_values.h"

namespace {

// The columns whose change is news, in the order a change lists them.
constexpr const char* kWatched[] = {"ARP MAC", "SysName", "SysDescr"};

const StoredCell* AnsweredCell(const StoredObservation& seen, const std::string& column) {
  for (const StoredCell& cell : seen.cells)
    if (cell.column == column && cell.state == kAnswered) return &cell;
  return nullptr;
}

// Unknown: nothing answered and some call failed here; neither seen nor
// silent.
bool Unknown(const StoredObservation& seen) {
  if (seen.down) return false;
  bool failed = false;
  for (const StoredCell& cell : seen.cells) {
    if (cell.state == kAnswered) return false;
    failed = failed || cell.state == kLocalFailure;
  }
  return failed;
}

// Seen: some column answered (discovery's Ping among them).
bool Seen(const StoredObservation& seen) {
  if (seen.down) return false;
  for (const StoredCell& cell : seen.cells)
    if (cell.state == kAnswered) return true;
  return false;
}

}  // namespace

History AddressHistory(const std::string& subject, const std::vector<StoredObservation>& seen) {
  History history;
  history.subject = subject;
  std::map<std::string, std::string> last;  // each watched column's last answer
  bool haveUptime = false;
  unsigned long long uptime = 0;
  std::string uptimeText;
  bool wasSeen = false;
  for (const StoredObservation& one : seen) {
    const std::string address = FormatAddress(one.address);
    if (Unknown(one)) continue;
    if (!Seen(one)) {
      const char* now = one.down ? "down" : "silent";
      if (wasSeen) history.changes.push_back({one.started, address, now, "up", now});
      wasSeen = false;
      continue;
    }
    if (!wasSeen && !history.firstSeen.empty())
      history.changes.push_back({one.started, address, "up", "down", "up"});
    wasSeen = true;
    if (history.firstSeen.empty()) history.firstSeen = one.started;
    history.lastSeen = one.started;
    for (const char* column : kWatched) {
      const StoredCell* cell = AnsweredCell(one, column);
      if (cell == nullptr) continue;
      const auto before = last.find(column);
      if (before != last.end() && before->second != cell->text)
        history.changes.push_back({one.started, address, column, before->second, cell->text});
      last[column] = cell->text;
    }
    const StoredCell* clock = AnsweredCell(one, "SystimeUp");
    unsigned long long now = 0;
    if (clock != nullptr && UptimeSecondsOf(clock->text, &now)) {
      if (haveUptime && now < uptime)
        history.changes.push_back({one.started, address, "restarted", uptimeText, clock->text});
      haveUptime = true;
      uptime = now;
      uptimeText = clock->text;
    }
  }
  return history;
}

History MacHistory(const std::string& subject, const std::vector<StoredObservation>& seen) {
  History history;
  history.subject = subject;
  std::string was;
  for (const StoredObservation& one : seen) {
    const std::string address = FormatAddress(one.address);
    if (history.firstSeen.empty()) history.firstSeen = one.started;
    history.lastSeen = one.started;
    if (!was.empty() && was != address)
      history.changes.push_back({one.started, address, "address", was, address});
    was = address;
  }
  return history;
}
