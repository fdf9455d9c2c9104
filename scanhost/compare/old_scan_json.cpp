// The earlier scan's JSON through nlohmann-json's SAX parser: a handler that
// follows where each token stands (the rows, a row's cells, the record) and
// keeps only the rows' texts and the record's few facts. Everything else is
// checked (nesting, text sizes, repeated keys) and let go.
#include "scanhost/compare/old_scan_json.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "scanhost/output/row_change.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/targets/target_grammar.h"

namespace {

using Json = nlohmann::json;

// Numbers longer than this are no scan's; the record's are short.
constexpr size_t kNumberDigits = 64;
// Keys of an object beyond which repeats are found by a hash set.
constexpr size_t kKeysByScan = 16;

// Where a value stands, as far as a scan's shape goes.
enum class Role {
  Document,  // JSON: the outer object
  Line,      // JSON Lines: a line's object, a row or the record's wrapper
  Rows,      // the "rows" list
  Row,       // one row object
  Cells,     // a row's "cells"
  Record,    // "scan"
  Columns,   // the record's "columns"
  Unfinished,
  Other,  // anything else: checked, not kept
};

// An object or a list being read.
struct Level {
  Role role = Role::Other;
  bool object = false;
  std::vector<std::string> keys;  // an object's keys so far
  std::unordered_set<std::string> keySet;
};

// The open objects and lists, innermost last; their storage is kept from
// one row to the next.
class LevelStack {
 public:
  bool empty() const { return used_ == 0; }
  size_t size() const { return used_; }
  Level& back() { return pool_[used_ - 1]; }
  const Level& back() const { return pool_[used_ - 1]; }
  const Level& operator[](size_t at) const { return pool_[at]; }
  void clear() { used_ = 0; }
  Level& push() {
    if (used_ == pool_.size()) pool_.emplace_back();
    Level& level = pool_[used_++];
    level.keys.clear();
    if (!level.keySet.empty()) level.keySet.clear();
    return level;
  }
  void pop() { --used_; }

 private:
  std::vector<Level> pool_;
  size_t used_ = 0;
};

std::string Shown(const std::string& text) { return "'" + TerminalText(text.substr(0, 64)) + "'"; }

// A dotted-decimal address exactly as the writers spell it.
bool ReadDotted(const std::string& text, uint32_t* address) {
  uint32_t value = 0;
  size_t at = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (at >= text.size() || text[at] != '.') return false;
      ++at;
    }
    const size_t first = at;
    unsigned number = 0;
    while (at < text.size() && at - first < 3 && text[at] >= '0' && text[at] <= '9')
      number = number * 10 + static_cast<unsigned>(text[at++] - '0');
    if (at == first || number > 255 || (at - first > 1 && text[first] == '0')) return false;
    value = (value << 8) | number;
  }
  *address = value;
  return at == text.size();
}

class ScanHandler : public nlohmann::json_sax<Json> {
 public:
  ScanHandler(OldScan* scan, bool lines) : scan_(scan), lines_(lines) {}

  // Before each JSON Lines line.
  void StartLine(size_t line) {
    line_ = line;
    levels_.clear();
    sawRecord_ = false;
  }
  bool SawRecord() const { return sawRecord_; }
  bool SawRows() const { return sawRows_; }
  const std::string& Problem() const { return problem_; }
  size_t RowsRead() const { return rowsRead_; }

  bool null() override { return Value(nullptr); }
  bool boolean(bool value) override {
    if (Here() == Role::Record && Key() == "interrupted") scan_->interrupted = value;
    return Value(nullptr);
  }
  bool number_integer(number_integer_t /*value*/) override { return Value(nullptr); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return Value(nullptr); }
  bool number_float(number_float_t /*value*/, const string_t& text) override {
    if (text.size() > kNumberDigits) return Fail("a number of more than 64 characters");
    return Value(nullptr);
  }
  bool string(string_t& text) override {
    if (text.size() > kOldScanText) return Fail("a text of more than 1 MiB");
    return Value(&text);
  }
  bool binary(binary_t& /*value*/) override { return Fail("binary data"); }

  bool start_object(std::size_t /*elements*/) override { return Open(true); }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*elements*/) override { return Open(false); }
  bool end_array() override { return Close(); }

  bool key(string_t& name) override {
    if (name.size() > kOldScanText) return Fail("a key of more than 1 MiB");
    Level& level = levels_.back();
    const bool repeated =
        level.keys.size() < kKeysByScan
            ? std::find(level.keys.begin(), level.keys.end(), name) != level.keys.end()
            : level.keySet.count(name) > 0;
    if (repeated) return Fail(InRow() + "the key " + Shown(name) + " twice in one object");
    if (level.keys.size() + 1 == kKeysByScan)
      level.keySet.insert(level.keys.begin(), level.keys.end());
    if (level.keys.size() + 1 >= kKeysByScan) level.keySet.insert(name);
    level.keys.push_back(name);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) override {
    if (!problem_.empty()) return false;
    // "[json.exception.parse_error.101] parse error at line 1, column 5:
    // syntax error while parsing value - invalid literal; last read: 'x'"
    std::string why = error.what();
    const size_t colon = why.find(": ");
    if (colon != std::string::npos) why = why.substr(colon + 2);
    const size_t dash = why.find(" - ");
    if (dash != std::string::npos) why = why.substr(dash + 3);
    // The byte where it stopped, counted from 0.
    const std::string at = " at byte " + std::to_string(position > 0 ? position - 1 : 0);
    if (why.find("unexpected end of input") != std::string::npos ||
        why.find("missing closing quote") != std::string::npos)
      problem_ = "ends early" + at + " (cut short?)";
    else
      problem_ = "is not JSON" + at + ": " + TerminalText(why.substr(0, 200));
    return false;
  }

 private:
  Role Here() const { return levels_.empty() ? Role::Other : levels_.back().role; }
  const std::string& Key() const {
    static const std::string kNone;
    return levels_.empty() || levels_.back().keys.empty() ? kNone : levels_.back().keys.back();
  }

  bool Fail(const std::string& problem) {
    if (problem_.empty()) problem_ = problem;
    return false;
  }

  // "row 3: " within a row, else "".
  std::string InRow() const {
    for (size_t i = 0; i < levels_.size(); ++i)
      if (levels_[i].role == Role::Row || (levels_[i].role == Role::Line && !sawRecord_))
        return RowName() + ": ";
    return "";
  }

  std::string RowName() const {
    return lines_ ? "line " + std::to_string(line_) : "row " + std::to_string(rowsRead_ + 1);
  }

  // The role of an object or list opened in the current place.
  Role ChildRole(bool object) const {
    if (levels_.empty()) return lines_ ? Role::Line : Role::Document;
    const Role here = Here();
    const std::string& key = Key();
    switch (here) {
      case Role::Document:
        if (key == "rows" && !object) return Role::Rows;
        if (key == "scan" && object) return Role::Record;
        break;
      case Role::Line:
        if (key == "scan" && object) return Role::Record;
        if (key == "cells" && object) return Role::Cells;
        break;
      case Role::Rows:
        if (object) return Role::Row;
        break;
      case Role::Row:
        if (key == "cells" && object) return Role::Cells;
        break;
      case Role::Record:
        if (key == "columns" && !object) return Role::Columns;
        if (key == "unfinished" && !object) return Role::Unfinished;
        break;
      default:
        break;
    }
    return Role::Other;
  }

  bool Open(bool object) {
    if (levels_.size() >= kOldScanDepth) return Fail("nested deeper than 16 levels");
    const Role role = ChildRole(object);
    if (!levels_.empty() && !Expected(role, object)) return false;
    if (levels_.empty() && !object) return Fail("not a scan written by scanhost (not an object)");
    Level& level = levels_.push();
    level.role = role;
    level.object = object;
    if (role == Role::Row || role == Role::Line) StartRow();
    if (role == Role::Rows) sawRows_ = true;
    if (role == Role::Record) {
      sawRecord_ = true;
      recordColumns_ = false;
    }
    if (role == Role::Cells) sawCells_ = true;
    if (role == Role::Columns) {
      recordColumns_ = true;
      columns_.clear();
    }
    return true;
  }

  // The kinds a scan's places must hold.
  bool Expected(Role role, bool object) {
    const Role here = Here();
    const std::string& key = Key();
    if ((here == Role::Document && (key == "rows" || key == "scan")) ||
        ((here == Role::Row || here == Role::Line) && key == "cells") ||
        (here == Role::Line && key == "scan") ||
        (here == Role::Record && (key == "columns" || key == "unfinished")) || here == Role::Rows) {
      if (role == Role::Other) return Misplaced(object ? "an object" : "a list");
    }
    if (here == Role::Cells) return Misplaced(object ? "an object" : "a list");
    return true;
  }

  bool Misplaced(const std::string& what) {
    const Role here = Here();
    if (here == Role::Rows) return Fail(RowName() + " is " + what + ", not a row object");
    if (here == Role::Cells)
      return Fail(RowName() + ": the cell " + Shown(Key()) + " is not a text");
    return Fail(
        "\"" + Key() + "\" is " + what + " where a scan has " +
        (Key() == "rows" || Key() == "columns" || Key() == "unfinished" ? "a list" : "an object"));
  }

  bool Close() {
    const Role role = levels_.back().role;
    const size_t keys = levels_.back().keys.size();
    levels_.pop();
    switch (role) {
      case Role::Row:
        return EndRow();
      case Role::Line:
        if (sawRecord_) {
          if (keys != 1)
            return Fail("line " + std::to_string(line_) + ": the {\"scan\": ...} line holds more");
          return true;
        }
        return EndRow();
      case Role::Record:
        return EndRecord();
      default:
        return true;
    }
  }

  // A value of a plain kind (`text`: a string's, else null).
  bool Value(std::string* text) {
    if (levels_.empty()) return Fail("not a scan written by scanhost (not an object)");
    const Role here = Here();
    const std::string& key = Key();
    switch (here) {
      case Role::Rows:
        return Fail(RowName() + " is not a row object");
      case Role::Document:
        if (key == "rows" || key == "scan") return Misplaced("a plain value");
        return true;
      case Role::Row:
      case Role::Line:
        if (key == "cells" || (here == Role::Line && key == "scan"))
          return Misplaced("a plain value");
        if (key == "address") {
          if (text == nullptr) return Fail(RowName() + ": its \"address\" is not a text");
          address_ = std::move(*text);
          sawAddress_ = true;
        } else if (key == "change" && text != nullptr) {
          gone_ = *text == MarkText(RowMark::Gone);
        }
        return true;
      case Role::Cells:
        if (text == nullptr) return Fail(RowName() + ": the cell " + Shown(key) + " is not a text");
        return Cell(key, text);
      case Role::Record:
        if (key == "columns" || key == "unfinished") return Misplaced("a plain value");
        if (key == "started" && text != nullptr) started_ = text->substr(0, 64);
        return true;
      case Role::Columns:
        if (text == nullptr) return Fail("\"columns\" holds something other than a name");
        if (columns_.size() >= kOldScanColumns) return Fail("more than 1024 columns");
        columns_.push_back(std::move(*text));
        return true;
      case Role::Unfinished:
        if (text == nullptr) return Fail("\"unfinished\" holds something other than addresses");
        return Unfinished(*text);
      default:
        return true;
    }
  }

  void StartRow() {
    address_.clear();
    sawAddress_ = sawCells_ = gone_ = false;
    std::fill(cells_.begin(), cells_.end(), std::string());
    cells_.resize(scan_->columns.size());
    // The column each cell has: the file's order, found without a search.
    nextColumn_ = 0;
  }

  bool Cell(const std::string& name, std::string* text) {
    size_t at = nextColumn_;
    if (at >= scan_->columns.size() || scan_->columns[at] != name) {
      const auto found = std::find(scan_->columns.begin(), scan_->columns.end(), name);
      at = static_cast<size_t>(found - scan_->columns.begin());
      if (found == scan_->columns.end()) {
        // A column first met here; earlier rows lack it.
        if (scan_->columns.size() >= kOldScanColumns) return Fail("more than 1024 columns");
        scan_->columns.push_back(name);
        cells_.resize(scan_->columns.size());
      }
    }
    cells_[at] = std::move(*text);
    nextColumn_ = at + 1;
    return true;
  }

  bool EndRow() {
    const std::string name = RowName();
    ++rowsRead_;
    if (!sawAddress_ || !sawCells_) return Fail(name + " lacks its \"address\" or \"cells\"");
    if (gone_) return true;  // a comparison's gone row: not this scan's
    std::vector<std::string> cells(cells_.begin(), cells_.end());
    return AddOldRow(address_, std::move(cells), name, scan_, &problem_);
  }

  bool Unfinished(const std::string& text) {
    AddressInterval interval{};
    std::string ignored;
    const HostResolver noNames = [](const std::string&, uint32_t*, std::string*) { return false; };
    if (!ParseTarget(text, noNames, "", &interval, &ignored))
      return Fail("\"unfinished\" holds " + Shown(text) + ", not addresses");
    scan_->unfinished.push_back(interval);
    return true;
  }

  bool EndRecord() {
    scan_->started = started_;
    if (!recordColumns_) return true;  // taken from the rows
    if (columns_ == scan_->columns) return true;
    // The rows' cells in the record's order.
    std::vector<std::string> named = columns_;
    for (const std::string& name : scan_->columns)
      if (std::find(named.begin(), named.end(), name) == named.end())
        return Fail("a row holds the cell " + Shown(name) + " that \"columns\" lacks");
    std::vector<size_t> from(named.size(), scan_->columns.size());
    for (size_t i = 0; i < named.size(); ++i)
      from[i] =
          static_cast<size_t>(std::find(scan_->columns.begin(), scan_->columns.end(), named[i]) -
                              scan_->columns.begin());
    for (auto& row : scan_->rows) {
      std::vector<std::string> cells(named.size());
      for (size_t i = 0; i < named.size(); ++i)
        if (from[i] < row.second.size()) cells[i] = std::move(row.second[from[i]]);
      row.second = std::move(cells);
    }
    scan_->columns = std::move(named);
    return true;
  }

  OldScan* scan_;
  const bool lines_;
  size_t line_ = 0;
  LevelStack levels_;
  std::string problem_;
  bool sawRecord_ = false;
  bool sawRows_ = false;
  size_t rowsRead_ = 0;
  // The row being read.
  std::string address_;
  bool sawAddress_ = false, sawCells_ = false, gone_ = false;
  std::vector<std::string> cells_;
  size_t nextColumn_ = 0;
  // The record being read.
  std::string started_;
  bool recordColumns_ = false;
  std::vector<std::string> columns_;
};

// The bytes of a stream buffer as the parser's input iterator: a chunk at a
// time, so that the parser reads from memory without a call per byte.
class Chunks {
 public:
  explicit Chunks(std::streambuf& in) : in_(in) {}
  // Whether a byte is left, reading the next chunk when this one is done.
  bool More() {
    if (at_ < end_) return true;
    const std::streamsize got = in_.sgetn(buffer_, sizeof buffer_);
    at_ = buffer_;
    end_ = buffer_ + (got > 0 ? got : 0);
    return at_ < end_;
  }
  const char& Byte() const { return *at_; }
  void Next() { ++at_; }

 private:
  std::streambuf& in_;
  char buffer_[1 << 16];
  const char* at_ = buffer_;
  const char* end_ = buffer_;
};

class ChunkIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  ChunkIterator() = default;  // the end
  explicit ChunkIterator(Chunks* chunks) : chunks_(chunks) {}
  reference operator*() const { return chunks_->Byte(); }
  ChunkIterator& operator++() {
    chunks_->Next();
    return *this;
  }
  // Only "at the end or not" is ever asked.
  bool operator==(const ChunkIterator& other) const { return AtEnd() == other.AtEnd(); }
  bool operator!=(const ChunkIterator& other) const { return !(*this == other); }

 private:
  bool AtEnd() const { return chunks_ == nullptr || !chunks_->More(); }
  Chunks* chunks_ = nullptr;
};

}  // namespace

bool AddOldRow(const std::string& address, std::vector<std::string> cells, const std::string& where,
               OldScan* scan, std::string* problem) {
  uint32_t value = 0;
  if (!ReadDotted(address, &value)) {
    *problem = where + ": " + Shown(address) + " is not an IPv4 address";
    return false;
  }
  scan->rows.emplace_back(value, std::move(cells));
  return true;
}

bool ReadJsonScan(std::istream& in, OldScan* scan, std::string* problem) {
  ScanHandler handler(scan, false);
  Chunks chunks(*in.rdbuf());
  const bool parsed = Json::sax_parse(ChunkIterator(&chunks), ChunkIterator(), &handler);
  if (!parsed) {
    *problem = handler.Problem().rfind("ends early", 0) == 0 ||
                       handler.Problem().rfind("is not JSON", 0) == 0
                   ? "the JSON " + handler.Problem()
                   : handler.Problem();
    if (problem->empty()) *problem = "the JSON is not a scan";
    return false;
  }
  if (!handler.SawRows() || !handler.SawRecord()) {
    *problem = "not a scan written by scanhost (no \"rows\" and \"scan\")";
    return false;
  }
  return true;
}

bool ReadJsonLinesScan(std::istream& in, OldScan* scan, std::string* problem) {
  ScanHandler handler(scan, true);
  bool ended = false;
  size_t line = 0;
  std::string text;
  while (std::getline(in, text)) {
    ++line;
    if (text.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (ended) {
      *problem = "line " + std::to_string(line) + " follows the {\"scan\": ...} line";
      return false;
    }
    handler.StartLine(line);
    if (!Json::sax_parse(text, &handler)) {
      const std::string& why = handler.Problem();
      const std::string name = "line " + std::to_string(line) + ": ";
      if (why.rfind(name, 0) == 0) {
        *problem = why;
        return false;
      }
      *problem =
          name +
          (why.rfind("ends early", 0) == 0 || why.rfind("is not JSON", 0) == 0 ? "the JSON " : "") +
          why;
      return false;
    }
    ended = handler.SawRecord();
  }
  if (!ended) {
    *problem = "no closing {\"scan\": ...} line (a scan cut short?)";
    return false;
  }
  return true;
}

namespace {

// Reads a line only to say whether it is a row or record of JSON Lines: a
// whole object without a "rows" member.
class LineShape : public nlohmann::json_sax<Json> {
 public:
  bool Rows() const { return rows_; }
  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*text*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  bool start_object(std::size_t /*elements*/) override { return ++depth_ <= kOldScanDepth; }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t /*elements*/) override { return ++depth_ <= kOldScanDepth; }
  bool end_array() override { return --depth_, true; }
  bool key(string_t& name) override {
    if (depth_ == 1 && name == "rows") rows_ = true;
    return true;
  }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  size_t depth_ = 0;
  bool rows_ = false;
};

}  // namespace

bool IsJsonLinesLine(const std::string& line) {
  LineShape shape;
  return Json::sax_parse(line, &shape) && !shape.Rows();
}
