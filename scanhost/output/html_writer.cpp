// HTML output: one self-contained page (inline style, script and pictures,
// nothing fetched) that a report can be sent as: its heading (--title),
// what the run was (local start time, command, version, targets), a summary
// of what was found (with the comparison's rows linked), pictures of the
// vendors, device makers and agent uptimes, a grid of the scanned addresses
// and the rows as a sortable table. Rows are streamed as they come; the
// summary and pictures need every row, so they are written after the table
// and placed before it by the page's style. Under --compare a Change column
// marks each row, new, changed and gone rows are tinted and a changed cell
// shows its earlier text struck through before it (from a data attribute,
// so that sorting reads the cell alone).
#include <cstdio>
#include <map>
#include <string>

#include "scanhost/columns/column_layout.h"
#include "scanhost/modules/column_answer.h"
#include "scanhost/modules/column_facts.h"
#include "scanhost/output/html_charts.h"
#include "scanhost/output/html_page.h"
#include "scanhost/output/html_text.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/output/run_report.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/output/typed_values.h"
#include "scanhost/targets/address_set.h"
#include "snmp_query/snmp_scan.h"

namespace {

constexpr const char* kDefaultTitle = "scanhost report";
// The column of device makers, when a module gives one.
constexpr const char* kMakerColumn = "Maker";
// Bars per chart before the rest are summed; addresses linked per list.
constexpr size_t kMostBars = 10;
constexpr size_t kMostLinks = 40;

// The policy forbids every fetch: the page works from a file, offline.
const char kHeadStart[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:">
<meta name="viewport" content="width=device-width, initial-scale=1">
)page";

// kPageScript with the text for silence in place, as a JavaScript string.
std::string ScriptText() {
  std::string script = kPageScript;
  const std::string mark = "$SILENCE";
  script.replace(script.find(mark), mark.size(), JsonString(kTimeOutText));
  return script;
}

// Intervals as the page's script reads them: [[first,last],...].
std::string IntervalList(const std::vector<AddressInterval>& intervals) {
  std::string list = "[";
  for (size_t i = 0; i < intervals.size(); ++i)
    list += (i ? ",[" : "[") + std::to_string(intervals[i].first) + ',' +
            std::to_string(intervals[i].last) + ']';
  return list + "]";
}

std::string Plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + (count == 1 ? one : many);
}

// The shell words of `command` undone: quotes removed, \' kept as '.
std::string Unquoted(const std::string& word) {
  std::string plain;
  bool quoted = false;
  for (size_t at = 0; at < word.size(); ++at) {
    if (quoted) {
      if (word[at] == '\'')
        quoted = false;
      else
        plain += word[at];
    } else if (word[at] == '\'') {
      quoted = true;
    } else if (word[at] == '\\' && at + 1 < word.size()) {
      plain += word[++at];
    } else {
      plain += word[at];
    }
  }
  return plain;
}

// The command as typed, with the program's name for its path: the path
// says where a build was, not what was run.
std::string CommandAsTyped(const std::string& command) {
  bool quoted = false;
  size_t end = 0;
  for (; end < command.size(); ++end) {
    if (command[end] == '\'') quoted = !quoted;
    if (command[end] == '\\' && !quoted) ++end;
    if (command[end] == ' ' && !quoted) break;
  }
  const std::string program = Unquoted(command.substr(0, end));
  const std::string name = program.substr(program.find_last_of('/') + 1);
  if (name.empty()) return command;
  const bool plain = name.find_first_not_of(
                         "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.+") ==
                     std::string::npos;
  std::string shown = name;
  if (!plain) {
    shown = "'";
    for (const char c : name) shown += c == '\'' ? std::string("'\\''") : std::string(1, c);
    shown += "'";
  }
  return shown + command.substr(std::min(end, command.size()));
}

std::string Duration(double seconds) {
  char text[48];
  if (seconds < 0.05) return "under 0.1 s";
  if (seconds < 60)
    std::snprintf(text, sizeof text, "%.1f s", seconds);
  else
    std::snprintf(text, sizeof text, "%d min %02d s", static_cast<int>(seconds) / 60,
                  static_cast<int>(seconds) % 60);
  return text;
}

std::string Stat(const char* key, uint64_t count, const std::string& what, bool warn = false) {
  return std::string("<li class=\"stat") + (warn && count > 0 ? " warn" : "") + "\" data-stat=\"" +
         key + "\"><b>" + std::to_string(count) + "</b><span>" + what + "</span></li>\n";
}

// Links to rows, by address: "198.18.0.5 198.18.0.9 ... and 12 more".
std::string RowLinks(const std::vector<uint32_t>& addresses) {
  std::string links;
  for (size_t i = 0; i < addresses.size() && i < kMostLinks; ++i)
    links += " <a href=\"#a" + std::to_string(addresses[i]) + "\">" + FormatAddress(addresses[i]) +
             "</a>";
  if (addresses.size() > kMostLinks)
    links += " <span>and " + std::to_string(addresses.size() - kMostLinks) + " more</span>";
  return links;
}

class HtmlWriter : public RowWriter {
 public:
  explicit HtmlWriter(std::ostream& out) : out_(out) {}
  void Targets(const AddressSet& scanned) override { scanned_ = scanned.Intervals(); }
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    const std::string title = HtmlText(run.title.empty() ? kDefaultTitle : run.title);
    out_ << kHeadStart << "<title>" << title << "</title>\n" << kPageStyle << "</head>\n<body>\n";
    // What the run was, under its heading.
    out_ << "<header class=\"top\">\n<h1>" << title << "</h1>\n<dl class=\"run\">\n";
    if (run.startedAt != 0)
      out_ << "<dt>Started</dt><dd>" << HtmlText(LocalTimeText(run.startedAt)) << "</dd>\n";
    if (!run.command.empty())
      out_ << "<dt>Command</dt><dd class=\"command\">" << HtmlText(CommandAsTyped(run.command))
           << "</dd>\n";
    if (!run.targets.empty()) {
      std::string targets;
      for (const std::string& target : run.targets)
        targets += (targets.empty() ? "" : " ") + target;
      out_ << "<dt>Targets</dt><dd>" << HtmlText(targets) << "</dd>\n";
    }
    if (!run.version.empty())
      out_ << "<dt>Version</dt><dd>scanhost " << HtmlText(run.version) << "</dd>\n";
    out_ << "</dl>\n</header>\n"
            "<noscript><p class=\"note\">JavaScript is off: the address grid, sorting by a "
            "column and hiding columns need it. The summary and the rows are complete.</p>"
            "</noscript>\n"
            "<section class=\"grid-section\">\n<h2>Address grid</h2>\n"
            "<div class=\"legend\" id=\"legend\"></div>\n<div class=\"blocks\" id=\"grid\"></div>\n"
            "</section>\n<section class=\"rows-section\">\n<h2>Rows</h2>\n"
            "<details class=\"controls needs-script\" hidden><summary>Show or hide columns"
            "</summary><div id=\"column-boxes\"></div></details>\n"
            "<p class=\"note needs-script\" hidden>Click a heading to sort by its column, "
            "again to reverse.</p>\n<p class=\"note\" id=\"fitted\" hidden></p>\n"
            "<table id=\"rows\">\n<thead><tr><th>Address</th>";
    comparing_ = !run.compared.file.empty();
    if (comparing_) out_ << "<th data-role=\"mark\">Change</th>";
    for (size_t i = 0; i < columns.size(); ++i) {
      const std::string& name = columns[i];
      const char* role = name == kNameColumn ? " data-role=\"name\""
                         : TellsUp(name)     ? " data-role=\"up\""
                                             : "";
      out_ << "<th" << role << (IsSought(name) ? " data-sought" : "") << '>' << HtmlText(name)
           << "</th>";
      cellTags_.push_back(ShapeOfColumn(name) == CellShape::FreeText
                              ? "<td class=\"free\" tabindex=\"0\">"
                              : "<td>");
      if (name == kVendorColumn) vendorAt_ = i;
      if (name == kMakerColumn) makerAt_ = i;
      if (KnownColumnTitled(name) != nullptr &&
          KnownColumnTitled(name)->value == TypedValue::UptimeSeconds)
        uptimeAt_ = i;
    }
    out_ << "</tr></thead>\n<tbody>\n";
    out_.flush();
  }
  void MarkedRow(uint32_t address, const std::vector<std::string>& texts,
                 const RowChange& change) override {
    const std::string mark = MarkText(change.mark);
    out_ << "<tr id=\"a" << address << "\" data-address=\"" << address << '"'
         << (mark.empty() ? "" : " class=\"" + mark + '"') << "><td>" << FormatAddress(address)
         << "</td>";
    if (comparing_) out_ << "<td>" << HtmlText(ChangeLabel(change)) << "</td>";
    std::vector<bool> changed(texts.size(), false);
    for (const size_t at : change.changed)
      if (at < changed.size()) changed[at] = true;
    for (size_t i = 0; i < texts.size(); ++i) {
      std::string tag = i < cellTags_.size() ? cellTags_[i] : "<td>";
      if (changed[i]) {
        const bool free = tag != "<td>";
        tag = std::string(free ? "<td class=\"free changed\" tabindex=\"0\""
                               : "<td class=\"changed\"") +
              " data-old=\"" + HtmlText(i < change.old.size() ? change.old[i] : "") + "\">";
      }
      out_ << tag << HtmlText(texts[i]) << "</td>";
    }
    out_ << "</tr>\n";
    out_.flush();
    Tally(address, texts, change.mark);
  }
  void End(const ScanRecord& run) override {
    out_ << "</tbody>\n</table>\n</section>\n";
    // Placed under the heading by the page's style, so it needs no script.
    if (run.interrupted) {
      const uint64_t left = CountOf(run.unfinished);
      out_ << "<p class=\"outcome interrupted\">The scan was interrupted";
      if (!run.finished.empty()) out_ << " at " << HtmlText(run.finished);
      out_ << ": " << left << " of " << Plural(run.addresses, " address was", " addresses were")
           << " not scanned; the rows below are the finished ones.</p>\n";
    }
    WriteSummary(run);
    WriteCharts();
    out_ << "<script type=\"application/json\" id=\"scanned\">" << IntervalList(scanned_)
         << "</script>\n<script type=\"application/json\" id=\"unfinished\">"
         << IntervalList(run.interrupted ? run.unfinished : std::vector<AddressInterval>{})
         << "</script>\n"
         << ScriptText() << "</body>\n</html>\n";
    out_.flush();
  }

 private:
  // What the summary and the pictures need of a row.
  void Tally(uint32_t address, const std::vector<std::string>& texts, RowMark mark) {
    switch (mark) {
      case RowMark::New:
        added_.push_back(address);
        break;
      case RowMark::Gone:
        gone_.push_back(address);
        return;  // its texts are the earlier scan's
      case RowMark::Changed:
        changed_.push_back(address);
        break;
      case RowMark::Moved:
        moved_.push_back(address);
        break;
      case RowMark::Same:
        break;
    }
    ++listed_;
    const auto count = [&](size_t at, std::map<std::string, uint64_t>* counts) {
      if (at < texts.size() && IsAnswer(texts[at])) ++(*counts)[texts[at]];
    };
    count(vendorAt_, &vendors_);
    count(makerAt_, &makers_);
    unsigned long long seconds = 0;
    if (uptimeAt_ < texts.size() && UptimeSecondsOf(texts[uptimeAt_], &seconds)) {
      uptimes_.push_back(seconds);
      if (seconds >= kYearSeconds) yearUp_.push_back(address);
    }
  }

  void WriteSummary(const ScanRecord& run) {
    out_ << "<section class=\"summary\" id=\"summary\">\n<h2>Summary</h2>\n<ul class=\"stats\">\n"
         << Stat("addresses", run.addresses, "addresses scanned");
    if (run.upKnown) out_ << Stat("up", run.up, "up (answered discovery)");
    out_ << Stat("answered", run.answered, "answered a module's column");
    if (!run.snmpVersion.empty()) {
      out_ << Stat("snmp", run.snmpAnswered,
                   "SNMP agents answered (version " + HtmlText(run.snmpVersion) + ")")
           << Stat("silent", run.snmpSilent, "agents did not answer (TimeOut)", true);
    }
    out_ << Stat("listed", listed_, "rows listed") << "</ul>\n";
    if (comparing_) {
      out_ << "<h3>Since the earlier scan</h3>\n<p class=\"note\">" << HtmlText(run.compared.file);
      if (!run.compared.started.empty()) out_ << ", scan of " << HtmlText(run.compared.started);
      out_ << "</p>\n<ul class=\"stats\">\n"
           << Stat("new", run.compared.added, "new") << Stat("gone", run.compared.gone, "gone")
           << Stat("changed", run.compared.changed, "changed")
           << Stat("moved", run.compared.moved, "moved") << "</ul>\n<ul class=\"changes\">\n";
      const std::pair<const char*, const std::vector<uint32_t>*> kinds[] = {
          {"new", &added_}, {"gone", &gone_}, {"changed", &changed_}, {"moved", &moved_}};
      for (const auto& [kind, rows] : kinds)
        if (!rows->empty())
          out_ << "<li data-change=\"" << kind << "\"><span class=\"kind\">" << kind << "</span>"
               << RowLinks(*rows) << "</li>\n";
      out_ << "</ul>\n";
    }
    out_ << "<p class=\"note\">";
    if (run.seconds > 0) out_ << "The scan took " << Duration(run.seconds) << ". ";
    out_ << "<span id=\"listed\"></span></p>\n";
    out_ << "</section>\n";
  }

  void WriteCharts() {
    std::string charts;
    const auto drawn = [&](const char* caption, const std::map<std::string, uint64_t>& counts) {
      if (counts.empty()) return;
      charts += BarChart(caption, LargestBars({counts.begin(), counts.end()}, kMostBars));
    };
    drawn("Listed hosts by vendor (hardware address)", vendors_);
    drawn("Listed hosts by device maker", makers_);
    if (!uptimes_.empty()) {
      charts += "<div>" + BarChart("Agent uptimes of the listed hosts", UptimeBars(uptimes_));
      if (!yearUp_.empty())
        charts += "<p class=\"old-hosts\">Not restarted in a year: " + RowLinks(yearUp_) + "</p>";
      charts += "</div>\n";
    }
    if (!charts.empty())
      out_ << "<section class=\"charts\" id=\"charts\">\n<h2>Hosts</h2>\n"
           << charts << "</section>\n";
  }

  std::ostream& out_;
  std::vector<AddressInterval> scanned_;
  std::vector<const char*> cellTags_;
  bool comparing_ = false;
  size_t vendorAt_ = SIZE_MAX;
  size_t makerAt_ = SIZE_MAX;
  size_t uptimeAt_ = SIZE_MAX;
  uint64_t listed_ = 0;
  std::map<std::string, uint64_t> vendors_;
  std::map<std::string, uint64_t> makers_;
  std::vector<uint64_t> uptimes_;
  std::vector<uint32_t> yearUp_;
  std::vector<uint32_t> added_, gone_, changed_, moved_;
};

}  // namespace

std::unique_ptr<RowWriter> MakeHtmlWriter(std::ostream& out) {
  return std::make_unique<HtmlWriter>(out);
}
