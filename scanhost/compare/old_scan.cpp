// ReadOldScanFrom: the format told from the first bytes, the CSV reader,
// the rows' order; ReadOldScan's bounded, streamed read of a file.
#include "scanhost/compare/old_scan.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <streambuf>

#include "scanhost/compare/old_scan_json.h"
#include "scanhost/output/row_change.h"
#include "scanhost/output/text_escaping.h"
#include "util/regular_file.h"

namespace {

// The first line is read whole to tell JSON Lines from JSON; a longer one is
// taken for JSON.
constexpr size_t kFirstLineLimit = size_t{4} << 20;

// A stream buffer over a C file that ends, as far as its reader goes, after
// `most` bytes; `Cut()` says whether there was more.
class BoundedFileBuffer : public std::streambuf {
 public:
  BoundedFileBuffer(std::FILE* file, uint64_t most) : file_(file), left_(most) {}
  bool Cut() const { return cut_; }

 protected:
  int_type underflow() override {
    if (left_ == 0) {
      cut_ = std::fgetc(file_) != EOF;
      return traits_type::eof();
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(left_, sizeof buffer_));
    const size_t got = std::fread(buffer_, 1, want, file_);
    if (got == 0) return traits_type::eof();
    left_ -= got;
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::FILE* file_;
  uint64_t left_;
  bool cut_ = false;
  char buffer_[1 << 16];
};

// The bytes of `first`, then those of `second`, passed on a chunk at a time.
class ChainedBuffer : public std::streambuf {
 public:
  ChainedBuffer(std::streambuf& first, std::streambuf& second) : first_(first), second_(second) {}

 protected:
  int_type underflow() override {
    std::streamsize got = onFirst_ ? first_.sgetn(buffer_, sizeof buffer_) : 0;
    if (got <= 0) {
      onFirst_ = false;
      got = second_.sgetn(buffer_, sizeof buffer_);
    }
    if (got <= 0) return traits_type::eof();
    setg(buffer_, buffer_, buffer_ + got);
    return traits_type::to_int_type(buffer_[0]);
  }

 private:
  std::streambuf& first_;
  std::streambuf& second_;
  bool onFirst_ = true;
  char buffer_[1 << 16];
};

// RFC 4180 records, one at a time: fields quoted with doubled quotes, CRLF
// or LF ends. False at the end of the input or on a problem (then said).
class CsvRecords {
 public:
  explicit CsvRecords(std::istream& in) : in_(*in.rdbuf()) {}

  bool Next(std::vector<std::string>* record, std::string* problem) {
    record->assign(1, std::string());
    bool quoted = false, wasQuoted = false;
    ++number_;
    for (int next = in_.sbumpc(); next != EOF; next = in_.sbumpc()) {
      const char c = static_cast<char>(next);
      std::string& field = record->back();
      if (field.size() > kOldScanText) {
        *problem = "CSV record " + std::to_string(number_) + ": a field of more than 1 MiB";
        return false;
      }
      if (quoted) {
        if (c != '"') {
          field += c;
        } else if (in_.sgetc() == '"') {
          field += '"';
          in_.sbumpc();
        } else {
          quoted = false;
        }
      } else if (c == '"' && field.empty() && !wasQuoted) {
        quoted = wasQuoted = true;
      } else if (c == ',') {
        if (record->size() > kOldScanColumns) {
          *problem = "CSV record " + std::to_string(number_) + ": more than 1024 fields";
          return false;
        }
        record->emplace_back();
        wasQuoted = false;
      } else if (c == '\n' || (c == '\r' && in_.sgetc() == '\n')) {
        if (c == '\r') in_.sbumpc();
        return true;
      } else if (wasQuoted) {
        *problem = "CSV record " + std::to_string(number_) + ": text after a closing quote";
        return false;
      } else {
        field += c;
      }
    }
    if (quoted) {
      *problem = "the CSV ends inside a quoted field (cut short?)";
    } else if (record->size() > 1 || !(*record)[0].empty()) {
      *problem = "the CSV's last record has no line end (cut short?)";
    }
    return false;
  }

 private:
  std::streambuf& in_;
  size_t number_ = 0;
};

bool ReadCsvScan(std::istream& in, OldScan* scan, std::string* problem) {
  CsvRecords records(in);
  std::vector<std::string> header;
  if (!records.Next(&header, problem)) {
    if (problem->empty()) *problem = "empty";
    return false;
  }
  if (header[0] != "address") {
    *problem = "not a scan written by scanhost (its first line is not a header)";
    return false;
  }
  // A comparison's own fields follow the columns: change, changed, moved from.
  size_t columnsEnd = header.size();
  for (size_t i = 1; i + 2 < header.size(); ++i)
    if (header[i] == "change" && header[i + 1] == "changed" && header[i + 2] == "moved from") {
      columnsEnd = i;
      break;
    }
  scan->columns.assign(header.begin() + 1, header.begin() + static_cast<long>(columnsEnd));
  std::vector<std::string> record;
  for (size_t r = 2; records.Next(&record, problem); ++r) {
    if (record.size() != header.size()) {
      *problem = "CSV record " + std::to_string(r) + " has " + std::to_string(record.size()) +
                 " fields, its header " + std::to_string(header.size());
      return false;
    }
    if (columnsEnd < header.size() && record[columnsEnd] == MarkText(RowMark::Gone)) continue;
    std::vector<std::string> cells(
        std::make_move_iterator(record.begin() + 1),
        std::make_move_iterator(record.begin() + static_cast<long>(columnsEnd)));
    if (!AddOldRow(record[0], std::move(cells), "row " + std::to_string(r - 1), scan, problem))
      return false;
  }
  return problem->empty();
}

// Every row with as many cells as columns, ascending by address, each once.
bool SortRows(OldScan* scan, std::string* problem) {
  for (auto& row : scan->rows) row.second.resize(scan->columns.size());
  const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (!std::is_sorted(scan->rows.begin(), scan->rows.end(), before))
    std::stable_sort(scan->rows.begin(), scan->rows.end(), before);
  for (size_t i = 1; i < scan->rows.size(); ++i)
    if (scan->rows[i].first == scan->rows[i - 1].first) {
      *problem = FormatAddress(scan->rows[i].first) + " is listed twice";
      return false;
    }
  return true;
}

// Skips blanks; the next byte, or EOF.
int FirstByte(std::streambuf& in) {
  int c = in.sgetc();
  while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
    in.sbumpc();
    c = in.sgetc();
  }
  return c;
}

}  // namespace

bool ReadOldScanFrom(std::istream& in, OldScan* scan, std::string* problem) {
  *scan = OldScan();
  problem->clear();
  std::streambuf& bytes = *in.rdbuf();
  const int first = FirstByte(bytes);
  bool parsed = false;
  if (first == EOF) {
    *problem = "empty";
    return false;
  }
  if (first == '{') {
    // JSON Lines: the first line is a whole value; JSON's is "{"rows":[".
    std::string line;
    bool ended = false;  // by a line end, which goes back too
    for (int c = bytes.sbumpc(); c != EOF; c = bytes.sbumpc()) {
      if (c == '\n') {
        ended = true;
        break;
      }
      line += static_cast<char>(c);
      if (line.size() > kFirstLineLimit) break;
    }
    const bool lines = line.size() <= kFirstLineLimit && IsJsonLinesLine(line);
    // The line read goes back in front of the rest.
    std::istringstream head(ended ? line + "\n" : line);
    ChainedBuffer joined(*head.rdbuf(), bytes);
    std::istream rest(&joined);
    parsed = lines ? ReadJsonLinesScan(rest, scan, problem) : ReadJsonScan(rest, scan, problem);
  } else if (first == 'a') {
    parsed = ReadCsvScan(in, scan, problem);
  } else {
    *problem = "not a scan written by scanhost (JSON, JSON Lines or CSV)";
    return false;
  }
  return parsed && SortRows(scan, problem);
}

bool ParseOldScan(const std::string& bytes, OldScan* scan, std::string* problem) {
  if (bytes.size() > kOldScanLimit) {
    *problem = "larger than " + std::to_string(kOldScanLimit >> 20) + " MiB";
    return false;
  }
  std::istringstream in(bytes);
  return ReadOldScanFrom(in, scan, problem);
}

bool ReadOldScan(const std::string& path, OldScan* scan, std::string* error) {
  const std::string named = "--compare " + TerminalText(path) + ": ";
  FileReading reading;
  // Only a regular file is read: a FIFO or a device would hold the scan up.
  std::FILE* file = OpenRegularFile(path, &reading);
  const std::string unreadable = UnreadableReason(reading);
  if (file == nullptr || !unreadable.empty()) {
    if (file != nullptr) std::fclose(file);
    *error = named + "cannot read: " + (unreadable.empty() ? "not a regular file" : unreadable);
    return false;
  }
  // A larger file is refused unread; one that grows while read, at the bound.
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  std::rewind(file);
  if (size > static_cast<long>(kOldScanLimit)) {
    std::fclose(file);
    *error = named + "larger than " + std::to_string(kOldScanLimit >> 20) + " MiB; not read";
    return false;
  }
  BoundedFileBuffer buffer(file, kOldScanLimit);
  std::istream in(&buffer);
  std::string problem;
  const bool read = ReadOldScanFrom(in, scan, &problem);
  const bool cut = buffer.Cut();
  std::fclose(file);
  if (cut) {
    *scan = OldScan();
    *error = named + "larger than " + std::to_string(kOldScanLimit >> 20) + " MiB; not read";
    return false;
  }
  if (!read) {
    *error = named + problem;
    return false;
  }
  return true;
}
