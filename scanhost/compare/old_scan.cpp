// ParseOldScan for JSON, JSON Lines and CSV; ReadOldScan's bounded read.
#include "scanhost/compare/old_scan.h"

#include <algorithm>
#include <cstring>

#include "scanhost/compare/json_value.h"
#include "scanhost/output/row_change.h"
#include "scanhost/targets/target_grammar.h"
#include "util/regular_file.h"

namespace {

// A listed address: exactly one dotted-decimal address, as the writers
// spell it.
bool ReadAddress(const std::string& text, uint32_t* address) {
  AddressInterval interval{};
  std::string ignored;
  const HostResolver noNames = [](const std::string&, uint32_t*, std::string*) { return false; };
  if (!ParseTarget(text, noNames, "", &interval, &ignored) || interval.first != interval.last)
    return false;
  *address = interval.first;
  return FormatAddress(*address) == text;
}

// Appends a row, refusing a bad or repeated address; rows are sorted later.
bool AddRow(const std::string& addressText, std::vector<std::string> cells, size_t where,
            OldScan* scan, std::string* problem) {
  uint32_t address = 0;
  if (!ReadAddress(addressText, &address)) {
    *problem = "row " + std::to_string(where) + ": '" + addressText.substr(0, 40) +
               "' is not an IPv4 address";
    return false;
  }
  scan->rows.emplace_back(address, std::move(cells));
  return true;
}

bool SortRows(OldScan* scan, std::string* problem) {
  std::stable_sort(scan->rows.begin(), scan->rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 1; i < scan->rows.size(); ++i)
    if (scan->rows[i].first == scan->rows[i - 1].first) {
      *problem = FormatAddress(scan->rows[i].first) + " is listed twice";
      return false;
    }
  return true;
}

// The columns and record of a "scan" object.
bool ReadRecord(const JsonValue& record, OldScan* scan, std::string* problem) {
  if (record.kind != JsonValue::Kind::Object) {
    *problem = "\"scan\" is not an object";
    return false;
  }
  if (const JsonValue* started = record.Member("started"))
    if (started->kind == JsonValue::Kind::String) scan->started = started->text;
  if (const JsonValue* interrupted = record.Member("interrupted"))
    scan->interrupted = interrupted->kind == JsonValue::Kind::Boolean && interrupted->boolean;
  const JsonValue* columns = record.Member("columns");
  if (columns == nullptr) return true;  // taken from the first row
  if (columns->kind != JsonValue::Kind::Array) {
    *problem = "\"columns\" is not a list";
    return false;
  }
  for (const JsonValue& name : columns->items) {
    if (name.kind != JsonValue::Kind::String) {
      *problem = "\"columns\" holds something other than a name";
      return false;
    }
    scan->columns.push_back(name.text);
  }
  return true;
}

// One row object; a gone row of a comparison is passed over.
bool ReadJsonRow(const JsonValue& row, size_t where, OldScan* scan, std::string* problem) {
  const JsonValue* address = row.Member("address");
  const JsonValue* cells = row.Member("cells");
  if (row.kind != JsonValue::Kind::Object || address == nullptr ||
      address->kind != JsonValue::Kind::String || cells == nullptr ||
      cells->kind != JsonValue::Kind::Object) {
    *problem = "row " + std::to_string(where) + " lacks its \"address\" or \"cells\"";
    return false;
  }
  const JsonValue* change = row.Member("change");
  if (change != nullptr && change->kind == JsonValue::Kind::String &&
      change->text == MarkText(RowMark::Gone))
    return true;
  if (scan->columns.empty() && scan->rows.empty())
    for (const auto& cell : cells->members) scan->columns.push_back(cell.first);
  std::vector<std::string> texts(scan->columns.size());
  for (const auto& cell : cells->members) {
    if (cell.second.kind != JsonValue::Kind::String) {
      *problem = "row " + std::to_string(where) + ": the cell '" + cell.first + "' is not a text";
      return false;
    }
    const auto at = std::find(scan->columns.begin(), scan->columns.end(), cell.first);
    if (at != scan->columns.end())
      texts[static_cast<size_t>(at - scan->columns.begin())] = cell.second.text;
  }
  return AddRow(address->text, std::move(texts), where, scan, problem);
}

bool ParseJsonScan(const std::string& bytes, OldScan* scan, std::string* problem) {
  JsonValue document;
  if (!ParseJson(bytes, &document, problem)) {
    *problem =
        "the JSON " + *problem + (problem->rfind("ends early", 0) == 0 ? " (cut short?)" : "");
    return false;
  }
  const JsonValue* rows = document.Member("rows");
  const JsonValue* record = document.Member("scan");
  if (document.kind != JsonValue::Kind::Object || rows == nullptr ||
      rows->kind != JsonValue::Kind::Array || record == nullptr) {
    *problem = "not a scan written by scanhost (no \"rows\" and \"scan\")";
    return false;
  }
  if (!ReadRecord(*record, scan, problem)) return false;
  for (size_t i = 0; i < rows->items.size(); ++i)
    if (!ReadJsonRow(rows->items[i], i + 1, scan, problem)) return false;
  return true;
}

bool ParseJsonLinesScan(const std::string& bytes, OldScan* scan, std::string* problem) {
  // The record comes last, but names the columns: read it first.
  std::vector<JsonValue> rows;
  bool ended = false;
  size_t line = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    const std::string text = bytes.substr(at, end - at);
    at = end + 1;
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (ended) {
      *problem = "line " + std::to_string(line) + " follows the {\"scan\": ...} line";
      return false;
    }
    JsonValue value;
    if (!ParseJson(text, &value, problem)) {
      *problem = "line " + std::to_string(line) + ": the JSON " + *problem;
      return false;
    }
    const JsonValue* record = value.Member("scan");
    if (record != nullptr && value.members.size() == 1) {
      if (!ReadRecord(*record, scan, problem)) return false;
      ended = true;
    } else {
      rows.push_back(std::move(value));
    }
  }
  if (!ended) {
    *problem = "no closing {\"scan\": ...} line (a scan cut short?)";
    return false;
  }
  for (size_t i = 0; i < rows.size(); ++i)
    if (!ReadJsonRow(rows[i], i + 1, scan, problem)) return false;
  return true;
}

// RFC 4180 records: fields quoted with doubled quotes, CRLF or LF ends.
bool CsvRecords(const std::string& bytes, std::vector<std::vector<std::string>>* records,
                std::string* problem) {
  std::vector<std::string> record(1);
  bool quoted = false, wasQuoted = false;
  for (size_t at = 0; at < bytes.size(); ++at) {
    const char c = bytes[at];
    std::string& field = record.back();
    if (quoted) {
      if (c != '"') {
        field += c;
      } else if (at + 1 < bytes.size() && bytes[at + 1] == '"') {
        field += '"';
        ++at;
      } else {
        quoted = false;
      }
    } else if (c == '"' && field.empty() && !wasQuoted) {
      quoted = wasQuoted = true;
    } else if (c == ',') {
      record.emplace_back();
      wasQuoted = false;
    } else if (c == '\n' || (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')) {
      if (c == '\r') ++at;
      records->push_back(std::move(record));
      record.assign(1, std::string());
      wasQuoted = false;
    } else if (wasQuoted) {
      *problem =
          "CSV record " + std::to_string(records->size() + 1) + ": text after a closing quote";
      return false;
    } else {
      field += c;
    }
  }
  if (quoted) {
    *problem = "the CSV ends inside a quoted field (cut short?)";
    return false;
  }
  if (record.size() > 1 || !record[0].empty()) {
    *problem = "the CSV's last record has no line end (cut short?)";
    return false;
  }
  return true;
}

bool ParseCsvScan(const std::string& bytes, OldScan* scan, std::string* problem) {
  std::vector<std::vector<std::string>> records;
  if (!CsvRecords(bytes, &records, problem)) return false;
  if (records.empty() || records[0].empty() || records[0][0] != "address") {
    *problem = "not a scan written by scanhost (its first line is not a header)";
    return false;
  }
  const std::vector<std::string>& header = records[0];
  // A comparison's own fields follow the columns: change, changed, moved from.
  size_t columnsEnd = header.size();
  for (size_t i = 1; i + 2 < header.size(); ++i)
    if (header[i] == "change" && header[i + 1] == "changed" && header[i + 2] == "moved from") {
      columnsEnd = i;
      break;
    }
  scan->columns.assign(header.begin() + 1, header.begin() + static_cast<long>(columnsEnd));
  for (size_t r = 1; r < records.size(); ++r) {
    const std::vector<std::string>& record = records[r];
    if (record.size() != header.size()) {
      *problem = "CSV record " + std::to_string(r + 1) + " has " + std::to_string(record.size()) +
                 " fields, its header " + std::to_string(header.size());
      return false;
    }
    if (columnsEnd < header.size() && record[columnsEnd] == MarkText(RowMark::Gone)) continue;
    std::vector<std::string> cells(record.begin() + 1,
                                   record.begin() + static_cast<long>(columnsEnd));
    if (!AddRow(record[0], std::move(cells), r, scan, problem)) return false;
  }
  return true;
}

}  // namespace

bool ParseOldScan(const std::string& bytes, OldScan* scan, std::string* problem) {
  *scan = OldScan();
  const size_t first = bytes.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) {
    *problem = "empty";
    return false;
  }
  bool parsed = false;
  if (bytes[first] == '{') {
    // JSON Lines: the first line is a whole object; JSON's is "{"rows":[".
    JsonValue line;
    std::string ignored;
    const size_t end = bytes.find('\n', first);
    const bool lines = end != std::string::npos &&
                       ParseJson(bytes.substr(first, end - first), &line, &ignored) &&
                       line.Member("rows") == nullptr;
    parsed = lines ? ParseJsonLinesScan(bytes, scan, problem) : ParseJsonScan(bytes, scan, problem);
  } else if (bytes.compare(first, 7, "address") == 0) {
    parsed = ParseCsvScan(bytes, scan, problem);
  } else {
    *problem = "not a scan written by scanhost (JSON, JSON Lines or CSV)";
    return false;
  }
  return parsed && SortRows(scan, problem);
}

bool ReadOldScan(const std::string& path, OldScan* scan, std::string* error) {
  const std::string named = "--compare " + path + ": ";
  std::string bytes;
  // Only a regular file is read: a FIFO or a device would hold the scan up.
  const FileReading reading = ReadRegularFile(path, kOldScanLimit, &bytes);
  const std::string unreadable = UnreadableReason(reading);
  if (!unreadable.empty()) {
    *error = named + "cannot read: " + unreadable;
    return false;
  }
  if (reading.tooLarge) {
    *error = named + "larger than " + std::to_string(kOldScanLimit >> 20) + " MiB; not read";
    return false;
  }
  std::string problem;
  if (!ParseOldScan(bytes, scan, &problem)) {
    *error = named + problem;
    return false;
  }
  return true;
}
