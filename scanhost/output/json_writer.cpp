// JSON output: one object {"rows": [...], "scan": {...}}, or JSON Lines: one
// row object per line, then one {"scan": {...}} line. Each row holds its
// address, its cells (column title -> the module's exact text) and the typed
// values of the cells that answered. The rows come first so that they stream
// as they are scanned; "scan" follows, once the end of the run is known.
// Under --compare each row says how it differs from the earlier scan
// ("change", "changed", "old", "moved_from") and "scan" the counts.
#include "scanhost/columns/column_layout.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/output/typed_values.h"
#include "scanhost/targets/address_set.h"

namespace {

// The version of this output's shape; it changes when a reader would break.
constexpr int kJsonFormat = 1;

std::string JsonList(const std::vector<std::string>& texts) {
  std::string list = "[";
  for (size_t i = 0; i < texts.size(); ++i) list += (i ? "," : "") + JsonString(texts[i]);
  return list + "]";
}

// After an interrupt, the addresses left unfinished, as targets name them
// ("198.18.0.7", "198.18.0.9-198.18.0.12"), so that they can be scanned again.
std::string UnfinishedMember(const ScanRecord& run) {
  if (!run.interrupted) return "";
  std::vector<std::string> intervals;
  for (const AddressInterval& interval : run.unfinished)
    intervals.push_back(FormatInterval(interval));
  return ",\"unfinished\":" + JsonList(intervals);
}

// ,"snmpv3_failures":{"unknown_user_name":3}: each kind of SNMPv3 failure
// the scan met; nothing when it met none.
std::string FailureCounts(const ScanRecord& run) {
  if (run.snmpv3Failures.empty()) return "";
  std::string counts = ",\"snmpv3_failures\":{";
  for (size_t i = 0; i < run.snmpv3Failures.size(); ++i)
    counts += (i ? "," : "") + JsonString(run.snmpv3Failures[i].first) + ':' +
              std::to_string(run.snmpv3Failures[i].second);
  return counts + "}";
}

// ",\"compared\":{...}" under --compare, else "".
std::string ComparedMember(const ScanRecord& run) {
  const ComparisonTally& tally = run.compared;
  if (tally.file.empty()) return "";
  return ",\"compared\":{\"file\":" + JsonString(tally.file) +
         ",\"started\":" + JsonString(tally.started) + ",\"new\":" + std::to_string(tally.added) +
         ",\"gone\":" + std::to_string(tally.gone) +
         ",\"changed\":" + std::to_string(tally.changed) +
         ",\"moved\":" + std::to_string(tally.moved) + "}";
}

std::string ScanObject(const ScanRecord& run, const std::vector<std::string>& columns) {
  return "{\"format\":" + std::to_string(kJsonFormat) + ",\"version\":" + JsonString(run.version) +
         ",\"command\":" + JsonString(run.command) + ",\"started\":" + JsonString(run.started) +
         ",\"finished\":" + JsonString(run.finished) + ",\"targets\":" + JsonList(run.targets) +
         ",\"addresses\":" + std::to_string(run.addresses) + ",\"columns\":" + JsonList(columns) +
         FailureCounts(run) + ",\"interrupted\":" + (run.interrupted ? "true" : "false") +
         UnfinishedMember(run) + ComparedMember(run) + "}";
}

class JsonWriter : public RowWriter {
 public:
  JsonWriter(std::ostream& out, bool lines) : out_(out), lines_(lines) {}
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    columns_ = columns;
    comparing_ = !run.compared.file.empty();
    for (const std::string& name : columns) keys_.push_back(JsonString(name));
    if (lines_) return;
    out_ << "{\"rows\":[";
    out_.flush();
  }
  // Each line of JSON Lines is whole when flushed, so a file cut short by a
  // crash still holds only complete objects.
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    // Built whole and written at once: one write for the stream to pass on.
    std::string row = lines_ ? "" : (first_ ? "\n" : ",\n");
    row += "{\"address\":\"" + FormatAddress(address) + "\",\"cells\":{";
    std::string values;
    for (size_t i = 0; i < texts.size() && i < keys_.size(); ++i) {
      row += (i ? "," : "") + keys_[i] + ':' + JsonString(texts[i]);
      if (!IsAnswer(texts[i])) continue;
      const std::string member = TypedJsonMember(columns_[i], texts[i]);
      if (!member.empty()) values += (values.empty() ? "" : ",") + member;
    }
    row += "},\"values\":{" + values + "}" + (comparing_ ? ChangeMembers(change) : "") + "}";
    if (lines_) row += '\n';
    out_ << row;
    out_.flush();
    first_ = false;
  }
  void End(const ScanRecord& run) override {
    if (lines_)
      out_ << "{\"scan\":" << ScanObject(run, columns_) << "}\n";
    else
      out_ << "\n],\n\"scan\":" << ScanObject(run, columns_) << "}\n";
    out_.flush();
  }

 private:
  // ",\"change\":\"changed\",\"changed\":[...],\"old\":{...}" and the address
  // a moved hardware address came from.
  std::string ChangeMembers(const RowChange& change) const {
    std::string members = ",\"change\":" + JsonString(MarkText(change.mark));
    if (!change.changed.empty()) {
      std::string names, old;
      for (const size_t at : change.changed) {
        if (at >= keys_.size()) continue;
        names += (names.empty() ? "" : ",") + keys_[at];
        old += (old.empty() ? "" : ",") + keys_[at] + ':' +
               JsonString(at < change.old.size() ? change.old[at] : "");
      }
      members += ",\"changed\":[" + names + "],\"old\":{" + old + "}";
    }
    if (!change.movedFrom.empty()) members += ",\"moved_from\":" + JsonString(change.movedFrom);
    if (!change.lastSeen.empty()) members += ",\"last_seen\":" + JsonString(change.lastSeen);
    return members;
  }

  std::ostream& out_;
  const bool lines_;
  bool comparing_ = false;
  std::vector<std::string> columns_;
  std::vector<std::string> keys_;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<RowWriter> MakeJsonWriter(std::ostream& out, bool lines) {
  return std::make_unique<JsonWriter>(out, lines);
}
