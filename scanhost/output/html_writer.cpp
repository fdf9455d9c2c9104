// HTML output: one self-contained page (inline style and script, nothing
// fetched) with what the run was (date, command, version, targets), the rows
// as a sortable table and a grid of the scanned addresses, one cell per
// address of each /24, one colour per state: answered, up without answers,
// silent, unfinished. Rows are streamed as they come; the grid is drawn by
// the page's script from the table itself, so the texts are written once.
// Under --compare a Change column marks each row, new, changed and gone rows
// are tinted and a changed cell shows its earlier text struck through
// before it (from a data attribute, so that sorting reads the cell alone).
#include <string>

#include "scanhost/columns/column_layout.h"
#include "scanhost/modules/column_facts.h"
#include "scanhost/output/html_text.h"
#include "scanhost/output/row_writer.h"
#include "scanhost/output/text_escaping.h"
#include "scanhost/targets/address_set.h"
#include "snmp_query/snmp_scan.h"

namespace {

// The policy forbids every fetch: the page works from a file, offline.
const char kHead[] = R"page(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>scanhost report</title>
<style>
body{font:14px/1.4 system-ui,sans-serif;margin:1.5em;color:#222;background:#fff;display:flex;flex-direction:column;align-items:flex-start}
body>*{max-width:100%}
h1{font-size:1.4em;order:-3}h2{font-size:1.15em;margin-top:1.5em}
.run{order:-2;margin:0}.run dt{font-weight:600;float:left;clear:left;width:6em}.run dd{margin:0 0 0 6em;font-family:monospace;white-space:pre-wrap;overflow-wrap:anywhere}
.outcome{order:-1;font-weight:600}
.outcome.interrupted{color:#fff;background:#b3261e;padding:4px 8px}
table{border-collapse:collapse}
th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top}
th{background:#eee;cursor:pointer;user-select:none;position:sticky;top:0;white-space:nowrap}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td{white-space:pre}
td.free{max-width:28em;overflow:hidden;text-overflow:ellipsis}
td.free:hover,td.free:focus{white-space:pre-wrap;overflow-wrap:anywhere;overflow:visible}
tbody tr:nth-child(even){background:#f6f6f6}
tr:target{outline:2px solid #3b7dd8}
td:first-child{font-family:monospace}
.legend{margin:.5em 0}
.legend span{display:inline-block;margin-right:1.2em}
.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:middle;border:1px solid #bbb}
.blocks{display:flex;flex-wrap:wrap;gap:1.2em}
.block h3{font:12px monospace;margin:0 0 3px}
.cells{display:grid;grid-template-columns:repeat(16,12px);gap:1px}
.cell{display:block;width:12px;height:12px}
.hit{background:#1e7b34}
.up{background:#e8a317}
.quiet{background:#d4d4d4}
.unfinished{background:repeating-linear-gradient(45deg,#b3261e 0 3px,#f2b8b5 3px 6px)}
.out{background:#fff;outline:1px dotted #ddd}
.note{color:#666}
tr.new td{background:#e3f4e6}tr.moved td{background:#e3ecf8}tr.gone td{background:#eee;color:#777}
td.changed{background:#fff1c2}
td.changed::before{content:attr(data-old);text-decoration:line-through;color:#8a5a00;margin-right:.4em}
</style>
</head>
<body>
<h1>scanhost report</h1>
)page";

// Reads the rows back from the table (ScriptText puts the SNMP columns'
// text for silence in place of $SILENCE): sorting by a clicked heading, and the
// grid. Texts reach the page only through textContent, never as markup.
// The host's own columns (Name, Ping) are marked in their headings: a Ping
// answer alone means "up", a name alone is no answer.
const char kScript[] = R"page(<script>
(function () {
  "use strict";
  var table = document.getElementById("rows");
  var head = table.tHead.rows[0].cells;
  var body = table.tBodies[0];
  var collate = new Intl.Collator(undefined, {numeric: true}).compare;
  function answered(text) { return text !== "" && text !== $SILENCE; }
  function dotted(a) { return [a >>> 24, (a >>> 16) & 255, (a >>> 8) & 255, a & 255].join("."); }
  function address(row) { return Number(row.getAttribute("data-address")); }
  Array.prototype.forEach.call(document.querySelectorAll(".needs-script"),
                               function (hint) { hint.hidden = false; });

  var sortedBy = -1, ascending = true;
  Array.prototype.forEach.call(head, function (th, column) {
    th.title = "Sort by this column";
    th.addEventListener("click", function () {
      ascending = sortedBy === column ? !ascending : true;
      sortedBy = column;
      var rows = Array.prototype.slice.call(body.rows);
      rows.sort(function (x, y) {
        var order = column === 0 ? 0 : collate(x.cells[column] ? x.cells[column].textContent : "",
                                               y.cells[column] ? y.cells[column].textContent : "");
        if (order === 0) order = address(x) - address(y);
        return ascending ? order : -order;
      });
      rows.forEach(function (row) { body.appendChild(row); });
      for (var i = 0; i < head.length; i++) head[i].removeAttribute("aria-sort");
      th.setAttribute("aria-sort", ascending ? "ascending" : "descending");
    });
  });

  // Each listed address: "hit" (a module answered), "up" (only the
  // round-trip did) or "quiet"; with the names of the columns that answered.
  var states = new Map();
  Array.prototype.forEach.call(body.rows, function (row) {
    if (row.className === "gone") return;  // from the earlier scan only
    var which = [], state = "quiet";
    for (var c = 1; c < row.cells.length && c < head.length; c++) {
      if (!answered(row.cells[c].textContent)) continue;
      var role = head[c].getAttribute("data-role");
      if (role === "name" || role === "mark") continue;
      which.push(head[c].textContent);
      if (role === "up") { if (state === "quiet") state = "up"; } else state = "hit";
    }
    states.set(address(row), {state: state, which: which});
  });
  function intervals(id) {
    var list = JSON.parse(document.getElementById(id).textContent);
    list.sort(function (x, y) { return x[0] - y[0]; });
    return list;
  }
  var scanned = intervals("scanned"), unfinished = intervals("unfinished");
  if (scanned.length === 0)
    states.forEach(function (s, a) { scanned.push([a, a]); });

  var maxBlocks = 256, blocks = [], more = false;
  scanned.forEach(function (range) {
    for (var base = Math.floor(range[0] / 256) * 256; base <= range[1]; base += 256) {
      if (blocks.length && blocks[blocks.length - 1] === base) continue;
      if (blocks.length === maxBlocks) { more = true; return; }
      blocks.push(base);
    }
  });
  function within(list, a) {
    for (var lo = 0, hi = list.length - 1; lo <= hi;) {
      var mid = (lo + hi) >> 1;
      if (a < list[mid][0]) hi = mid - 1;
      else if (a > list[mid][1]) lo = mid + 1;
      else return true;
    }
    return false;
  }

  var labels = {
    hit: "answered", up: "up, no column answered", quiet: "scanned, no answer",
    unfinished: "not scanned: the scan was interrupted", out: "not in the scan"
  };
  var legend = document.getElementById("legend");
  ["hit", "up", "quiet", "unfinished", "out"].forEach(function (state) {
    if (state === "unfinished" && unfinished.length === 0) return;
    var item = document.createElement("span"), swatch = document.createElement("i");
    swatch.className = state;
    item.appendChild(swatch);
    item.appendChild(document.createTextNode(labels[state]));
    legend.appendChild(item);
  });

  var grid = document.getElementById("grid");
  blocks.forEach(function (base) {
    var block = document.createElement("section"), title = document.createElement("h3");
    var cells = document.createElement("div");
    block.className = "block";
    title.textContent = dotted(base) + "/24";
    cells.className = "cells";
    for (var a = base; a < base + 256; a++) {
      var listed = states.get(a), cell, state;
      if (listed !== undefined) {
        cell = document.createElement("a");
        cell.href = "#a" + a;
        state = listed.state;
      } else {
        cell = document.createElement("span");
        state = !within(scanned, a) ? "out" : within(unfinished, a) ? "unfinished" : "quiet";
      }
      cell.setAttribute("data-address", String(a));
      cell.className = "cell " + state;
      cell.title = dotted(a) + ": " + (listed !== undefined && listed.which.length > 0
                                          ? labels[state] + " (" + listed.which.join(", ") + ")"
                                          : labels[state]);
      cells.appendChild(cell);
    }
    block.appendChild(title);
    block.appendChild(cells);
    grid.appendChild(block);
  });
  if (more) {
    var note = document.createElement("p");
    note.className = "note";
    note.textContent = "The grid shows the first " + maxBlocks + " /24 blocks of the scan.";
    grid.parentNode.insertBefore(note, grid.nextSibling);
  }
  document.getElementById("listed").textContent =
      body.rows.length + (body.rows.length === 1 ? " row" : " rows") + " listed.";
})();
</script>
</body>
</html>
)page";

// kScript with the text for silence in place, as a JavaScript string.
std::string ScriptText() {
  std::string script = kScript;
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

class HtmlWriter : public RowWriter {
 public:
  explicit HtmlWriter(std::ostream& out) : out_(out) {}
  void Targets(const AddressSet& scanned) override { scanned_ = scanned.Intervals(); }
  void Begin(const std::vector<std::string>& columns, const ScanRecord& run) override {
    out_ << kHead;
    // What the run was, shown above everything else.
    out_ << "<dl class=\"run\">\n";
    if (!run.started.empty()) out_ << "<dt>Date</dt><dd>" << HtmlText(run.started) << "</dd>\n";
    if (!run.command.empty()) out_ << "<dt>Command</dt><dd>" << HtmlText(run.command) << "</dd>\n";
    if (!run.version.empty())
      out_ << "<dt>Version</dt><dd>scanhost " << HtmlText(run.version) << "</dd>\n";
    if (!run.targets.empty()) {
      std::string targets;
      for (const std::string& target : run.targets)
        targets += (targets.empty() ? "" : " ") + target;
      out_ << "<dt>Targets</dt><dd>" << HtmlText(targets) << "</dd>\n";
    }
    out_ << "</dl>\n";
    out_ << "<p>";
    if (run.addresses > 0)
      out_ << "Scan of " << Plural(run.addresses, " address. ", " addresses. ");
    out_ << "<span id=\"listed\"></span></p>\n"
            "<noscript><p class=\"note\">JavaScript is off: the address grid and sorting by a "
            "column need it. The rows below are complete.</p></noscript>\n"
            "<h2>Address grid</h2>\n<div class=\"legend\" id=\"legend\"></div>\n"
            "<div class=\"blocks\" id=\"grid\"></div>\n"
            "<h2>Rows</h2>\n<p class=\"note needs-script\" hidden>Click a heading to sort by its "
            "column, again to reverse. Point at a cut cell, or select it, for its whole text.</p>\n"
            "<table id=\"rows\">\n<thead><tr><th>Address</th>";
    comparing_ = !run.compared.file.empty();
    if (comparing_) out_ << "<th data-role=\"mark\">Change</th>";
    for (const std::string& name : columns) {
      const char* role = name == kNameColumn ? " data-role=\"name\""
                         : TellsUp(name)     ? " data-role=\"up\""
                                             : "";
      out_ << "<th" << role << '>' << HtmlText(name) << "</th>";
      cellTags_.push_back(ShapeOfColumn(name) == CellShape::FreeText
                              ? "<td class=\"free\" tabindex=\"0\">"
                              : "<td>");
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
  }
  void End(const ScanRecord& run) override {
    out_ << "</tbody>\n</table>\n";
    // Placed first on the page by its style, so it needs no script.
    if (run.interrupted) {
      const uint64_t left = CountOf(run.unfinished);
      out_ << "<p class=\"outcome interrupted\">The scan was interrupted";
      if (!run.finished.empty()) out_ << " at " << HtmlText(run.finished);
      out_ << ": " << left << " of " << Plural(run.addresses, " address was", " addresses were")
           << " not scanned; the rows below are the finished ones.</p>\n";
    } else if (!run.finished.empty()) {
      out_ << "<p class=\"outcome\">Finished " << HtmlText(run.finished) << ".</p>\n";
    }
    out_ << "<script type=\"application/json\" id=\"scanned\">" << IntervalList(scanned_)
         << "</script>\n<script type=\"application/json\" id=\"unfinished\">"
         << IntervalList(run.interrupted ? run.unfinished : std::vector<AddressInterval>{})
         << "</script>\n"
         << ScriptText();
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::vector<AddressInterval> scanned_;
  std::vector<const char*> cellTags_;
  bool comparing_ = false;
};

}  // namespace

std::unique_ptr<RowWriter> MakeHtmlWriter(std::ostream& out) {
  return std::make_unique<HtmlWriter>(out);
}
