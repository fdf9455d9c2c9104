// HTML output: one self-contained page (inline style and script, nothing
// fetched) with the rows as a sortable table and a grid of the scanned
// addresses, one cell per address of each /24, coloured by the columns that
// answered. Rows are streamed as they come; the grid is drawn by the page's
// script from the table itself, so the texts are written once.
#include <string>

#include "scanhost/html_text.h"
#include "scanhost/row_writer.h"
#include "scanhost/target_list.h"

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
body{font:14px/1.4 system-ui,sans-serif;margin:1.5em;color:#222;background:#fff}
h1{font-size:1.4em}h2{font-size:1.15em;margin-top:1.5em}
table{border-collapse:collapse}
th,td{border:1px solid #ccc;padding:2px 6px;text-align:left;vertical-align:top;white-space:pre-wrap;overflow-wrap:break-word;max-width:36em}
th{background:#eee;cursor:pointer;user-select:none;position:sticky;top:0;white-space:nowrap}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
tbody tr:nth-child(even){background:#f6f6f6}
tr:target{outline:2px solid #3b7dd8}
td:first-child{font-family:monospace;white-space:nowrap}
.legend{margin:.5em 0}
.legend span{display:inline-block;margin-right:1.2em}
.legend i{display:inline-block;width:12px;height:12px;margin-right:4px;vertical-align:middle;border:1px solid #bbb}
.blocks{display:flex;flex-wrap:wrap;gap:1.2em}
.block h3{font:12px monospace;margin:0 0 3px}
.cells{display:grid;grid-template-columns:repeat(16,12px);gap:1px}
.cell{display:block;width:12px;height:12px}
.out{background:#fff;outline:1px dotted #ddd}
.quiet{background:#d4d4d4}
.note{color:#666}
</style>
</head>
<body>
<h1>scanhost report</h1>
)page";

// Reads the rows back from the table: sorting by a clicked heading, and the
// grid. Texts reach the page only through textContent, never as markup.
const char kScript[] = R"page(<script>
(function () {
  "use strict";
  var table = document.getElementById("rows");
  var head = table.tHead.rows[0].cells;
  var body = table.tBodies[0];
  var collate = new Intl.Collator(undefined, {numeric: true}).compare;
  var palette = ["#3b7dd8", "#e0892b", "#3aa455", "#c8423f", "#8a5cc2", "#8c6d31", "#d16fb2", "#2aa7a7"];
  var names = [];
  for (var c = 1; c < head.length; c++) names.push(head[c].textContent);
  function colour(i) { return palette[i % palette.length]; }
  function answered(text) { return text !== "" && text !== "TimeOut"; }
  function dotted(a) { return [a >>> 24, (a >>> 16) & 255, (a >>> 8) & 255, a & 255].join("."); }
  function address(row) { return Number(row.getAttribute("data-address")); }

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

  var answers = new Map();
  Array.prototype.forEach.call(body.rows, function (row) {
    var which = [];
    for (var c = 1; c < row.cells.length; c++)
      if (answered(row.cells[c].textContent)) which.push(c - 1);
    answers.set(address(row), which);
  });
  var scanned = JSON.parse(document.getElementById("scanned").textContent);
  if (scanned.length === 0)
    answers.forEach(function (which, a) { scanned.push([a, a]); });
  scanned.sort(function (x, y) { return x[0] - y[0]; });

  var maxBlocks = 256, blocks = [], more = false;
  scanned.forEach(function (range) {
    for (var base = Math.floor(range[0] / 256) * 256; base <= range[1]; base += 256) {
      if (blocks.length && blocks[blocks.length - 1] === base) continue;
      if (blocks.length === maxBlocks) { more = true; return; }
      blocks.push(base);
    }
  });
  function inScan(a) {
    for (var lo = 0, hi = scanned.length - 1; lo <= hi;) {
      var mid = (lo + hi) >> 1;
      if (a < scanned[mid][0]) hi = mid - 1;
      else if (a > scanned[mid][1]) lo = mid + 1;
      else return true;
    }
    return false;
  }
  function stripes(which) {
    var parts = which.map(function (column, i) {
      var from = (100 * i / which.length) + "%", to = (100 * (i + 1) / which.length) + "%";
      return colour(column) + " " + from + " " + to;
    });
    return "linear-gradient(to bottom, " + parts.join(", ") + ")";
  }

  var legend = document.getElementById("legend");
  function key(style, label) {
    var item = document.createElement("span"), swatch = document.createElement("i");
    swatch.className = style.className || "";
    if (style.colour) swatch.style.background = style.colour;
    item.appendChild(swatch);
    item.appendChild(document.createTextNode(label));
    legend.appendChild(item);
  }
  names.forEach(function (name, i) { key({colour: colour(i)}, name + " answered"); });
  key({className: "quiet"}, "scanned, no column answered or not listed");
  key({className: "out"}, "not in the scan");

  var grid = document.getElementById("grid");
  blocks.forEach(function (base) {
    var block = document.createElement("section"), title = document.createElement("h3");
    var cells = document.createElement("div");
    block.className = "block";
    title.textContent = dotted(base) + "/24";
    cells.className = "cells";
    for (var a = base; a < base + 256; a++) {
      var which = answers.get(a), cell;
      if (which !== undefined) {
        cell = document.createElement("a");
        cell.href = "#a" + a;
      } else {
        cell = document.createElement("span");
      }
      cell.setAttribute("data-address", String(a));
      if (which !== undefined && which.length > 0) {
        cell.className = "cell hit";
        cell.style.background = stripes(which);
        cell.title = dotted(a) + ": " + which.map(function (i) { return names[i]; }).join(", ");
      } else if (inScan(a)) {
        cell.className = "cell quiet";
        cell.title = dotted(a) + ": no answer listed";
      } else {
        cell.className = "cell out";
        cell.title = dotted(a) + ": not in the scan";
      }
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

class HtmlWriter : public RowWriter {
 public:
  explicit HtmlWriter(std::ostream& out) : out_(out) {}
  void Targets(const AddressSet& scanned) override {
    scanned_ = scanned.Intervals();
    count_ = scanned.Count();
  }
  void Begin(const std::vector<std::string>& columns) override {
    out_ << kHead;
    if (!scanned_.empty())
      out_ << "<p>Scan of " << count_ << (count_ == 1 ? " address. " : " addresses. ")
           << "<span id=\"listed\"></span></p>\n";
    else
      out_ << "<p><span id=\"listed\"></span></p>\n";
    out_ << "<h2>Address grid</h2>\n<div class=\"legend\" id=\"legend\"></div>\n"
            "<div class=\"blocks\" id=\"grid\"></div>\n"
            "<h2>Rows</h2>\n<p class=\"note\">Click a heading to sort by its column, again to "
            "reverse.</p>\n<table id=\"rows\">\n<thead><tr><th>Address</th>";
    for (const std::string& name : columns) out_ << "<th>" << HtmlText(name) << "</th>";
    out_ << "</tr></thead>\n<tbody>\n";
    out_.flush();
  }
  void Row(uint32_t address, const std::vector<std::string>& texts) override {
    out_ << "<tr id=\"a" << address << "\" data-address=\"" << address << "\"><td>"
         << FormatAddress(address) << "</td>";
    for (const std::string& text : texts) out_ << "<td>" << HtmlText(text) << "</td>";
    out_ << "</tr>\n";
    out_.flush();
  }
  void End() override {
    out_ << "</tbody>\n</table>\n<script type=\"application/json\" id=\"scanned\">[";
    for (size_t i = 0; i < scanned_.size(); ++i)
      out_ << (i ? "," : "") << '[' << scanned_[i].first << ',' << scanned_[i].last << ']';
    out_ << "]</script>\n" << kScript;
    out_.flush();
  }

 private:
  std::ostream& out_;
  std::vector<AddressInterval> scanned_;
  uint64_t count_ = 0;
};

}  // namespace

std::unique_ptr<RowWriter> MakeHtmlWriter(std::ostream& out) {
  return std::make_unique<HtmlWriter>(out);
}
