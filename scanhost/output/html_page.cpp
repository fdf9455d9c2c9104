// The report page's style and script. The page is one column of sections;
// the summary and the pictures, written after the rows (they need every
// row), are placed before them by their `order`, so no script moves them.
#include "scanhost/output/html_page.h"

const char kPageStyle[] = R"page(<style>
:root{--ink:#1d2330;--muted:#5b6475;--line:#d5dae3;--head:#eef1f6;--accent:#2458b3;--hit:#1e7b34;--up:#d99a12;--quiet:#cfd4dc;--warn:#b3261e}
*{box-sizing:border-box}
body{font:14px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;margin:0;padding:20px 24px;color:var(--ink);background:#fff;display:flex;flex-direction:column}
body>*{max-width:100%;min-width:0}
header.top{order:0;border-bottom:3px solid var(--accent);padding-bottom:10px;margin-bottom:8px}
h1{font-size:1.6em;margin:0 0 6px;overflow-wrap:anywhere}
h2{font-size:1.15em;margin:22px 0 8px}
.run{display:grid;grid-template-columns:max-content 1fr;gap:2px 14px;margin:0}
.run dt{font-weight:600;color:var(--muted)}.run dd{margin:0;overflow-wrap:anywhere}
.run dd.command{font-family:ui-monospace,monospace;font-size:.92em;white-space:pre-wrap}
noscript{order:1}
.outcome{order:1;font-weight:600;margin:8px 0}
.outcome.interrupted{color:#fff;background:var(--warn);padding:6px 10px;border-radius:4px}
.summary{order:2}.summary h3{font-size:1em;margin:14px 0 2px}.summary .note{margin:4px 0 8px}
.stats{display:flex;flex-wrap:wrap;gap:10px;margin:0;padding:0;list-style:none}
.stat{border:1px solid var(--line);border-radius:6px;padding:8px 14px;min-width:9.5em;background:#fafbfd}
.stat b{display:block;font-size:1.7em;line-height:1.2}
.stat span{color:var(--muted);font-size:.92em}
.stat.warn b{color:var(--warn)}
.changes{margin:10px 0 0;padding:0;list-style:none}
.changes li{margin:3px 0;display:flex;flex-wrap:wrap;gap:2px 10px}.changes a{font-family:ui-monospace,monospace}
.changes .kind{display:inline-block;min-width:6.5em;font-weight:600}
.charts{order:3;display:flex;flex-wrap:wrap;gap:8px 32px}
.charts h2{flex-basis:100%;margin-bottom:0}
.chart{margin:0}.chart figcaption{font-weight:600;margin:6px 0 2px}
.chart svg{max-width:100%;height:auto;font-size:12px}
.chart .label{text-anchor:end;fill:var(--ink)}.chart .count{fill:var(--muted)}
.chart .bar{fill:var(--accent)}.chart .bar.marked{fill:var(--warn)}
.old-hosts{margin:4px 0 0;font-size:.92em;max-width:44em}
.old-hosts a{font-family:ui-monospace,monospace}
.grid-section{order:4}
.legend{margin:.3em 0 .6em}
.legend span{display:inline-block;margin-right:1.2em}
.legend i{display:inline-block;width:13px;height:13px;margin-right:4px;vertical-align:-2px;border:1px solid #aab}
.blocks{display:flex;flex-wrap:wrap;gap:14px 22px}
.block h3{font:600 12px ui-monospace,monospace;margin:0 0 3px}
.plate{display:grid;grid-template-columns:2.6em repeat(16,13px);gap:1px;font:10px/13px ui-monospace,monospace;color:var(--muted)}
.plate .axis{text-align:right;padding-right:3px}.plate .top{text-align:center}
.cell{display:block;width:13px;height:13px}
.hit{background:var(--hit)}.up{background:var(--up)}.quiet{background:var(--quiet)}
.unfinished{background:repeating-linear-gradient(45deg,var(--warn) 0 3px,#f2b8b5 3px 6px)}
.out{background:#fff;outline:1px dotted #d8dce3}
.cell.marked{outline:2px solid #7b3fb8;outline-offset:-2px}
.legend i.marked{outline:2px solid #7b3fb8;outline-offset:-2px;background:#fff}
.note{color:var(--muted)}
.rows-section{order:5}
.controls{margin:0 0 6px}
.controls summary{cursor:pointer;color:var(--accent)}
.controls label{display:inline-block;margin:2px 14px 2px 0;white-space:nowrap}
table{border-collapse:separate;border-spacing:0;width:100%}
th,td{border-bottom:1px solid var(--line);padding:3px 7px;text-align:left;vertical-align:top}
th{background:var(--head);cursor:pointer;user-select:none;position:sticky;top:0;z-index:1;border-bottom:2px solid #b9c1cf}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td{white-space:pre}
td.free{white-space:pre-wrap;overflow-wrap:anywhere;min-width:6em}
@media (max-width:1100px){body{padding:14px 12px}td{white-space:normal}th{white-space:normal}td.free{min-width:4em}}
tbody tr:nth-child(even) td{background:#f6f7fa}
tr:target td{outline:2px solid var(--accent)}
td:first-child{font-family:ui-monospace,monospace}
tbody tr.new td{background:#e3f4e6}tbody tr.moved td{background:#e3ecf8}tbody tr.gone td{background:#eee;color:#777}
td.changed{background:#fff1c2}
td.changed::before{content:attr(data-old);display:block;text-decoration:line-through;color:#8a5a00}
.hidden-column{display:none}
@media print{
  @page{size:A4 landscape;margin:10mm}
  body{padding:0;font-size:10.5px}
  .controls,.needs-script,noscript{display:none!important}
  th{position:static}
  td,th{white-space:normal}td.free{min-width:4em}
  thead{display:table-header-group}
  tr{break-inside:avoid}
  .summary,.chart,.block{break-inside:avoid}
  .stat{background:none}
  *{-webkit-print-color-adjust:exact;print-color-adjust:exact}
}
</style>
)page";

// Reads the rows back from the table: sorting by a clicked heading, the
// column control, and the grid. Texts reach the page only through
// textContent, never as markup. The host's own columns (Name, Ping) are
// marked in their headings: a Ping answer alone means "up", a name alone is
// no answer.
const char kPageScript[] = R"page(<script>
(function () {
  "use strict";
  var table = document.getElementById("rows");
  var head = table.tHead.rows[0].cells;
  var body = table.tBodies[0];
  var collate = new Intl.Collator(undefined, {numeric: true}).compare;
  function answered(text) { return text !== "" && text !== $SILENCE; }
  function dotted(a) { return [a >>> 24, (a >>> 16) & 255, (a >>> 8) & 255, a & 255].join("."); }
  function address(row) { return Number(row.getAttribute("data-address")); }
  function each(list, f) { Array.prototype.forEach.call(list, f); }
  each(document.querySelectorAll(".needs-script"), function (hint) { hint.hidden = false; });

  var sortedBy = -1, ascending = true;
  each(head, function (th, column) {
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

  // The column control: a box per column but the address; a cleared box
  // hides the column's heading and cells.
  var boxes = document.getElementById("column-boxes"), box = [];
  function hideColumn(column, hide) {
    head[column].classList.toggle("hidden-column", hide);
    each(body.rows, function (row) {
      if (row.cells[column]) row.cells[column].classList.toggle("hidden-column", hide);
    });
    box[column].checked = !hide;
  }
  each(head, function (th, column) {
    if (column === 0) return;
    var label = document.createElement("label");
    box[column] = document.createElement("input");
    box[column].type = "checkbox";
    box[column].checked = true;
    box[column].addEventListener("change", function () { hideColumn(column, !box[column].checked); });
    label.appendChild(box[column]);
    label.appendChild(document.createTextNode(" " + th.textContent));
    boxes.appendChild(label);
  });
  // A window too narrow for the table: columns hidden from the right, those
  // people look for last, until it fits; the control says which.
  var root = document.documentElement;
  function fits() { return root.scrollWidth <= root.clientWidth; }
  var hidden = [];
  if (!fits()) {
    var order = [];
    for (var c = head.length - 1; c > 0; c--) if (!head[c].hasAttribute("data-sought")) order.push(c);
    for (c = head.length - 1; c > 0; c--) if (head[c].hasAttribute("data-sought")) order.push(c);
    for (var i = 0; i < order.length && !fits(); i++) {
      hideColumn(order[i], true);
      hidden.unshift(head[order[i]].textContent);
    }
    var told = document.getElementById("fitted");
    told.textContent = hidden.length + (hidden.length === 1 ? " column" : " columns") +
        " hidden to fit the window: " + hidden.join(", ") + ".";
    told.hidden = false;
  }
  root.setAttribute("data-hidden-to-fit", String(hidden.length));

  // Each listed address: "hit" (a module answered), "up" (only the
  // round-trip did) or "quiet"; with the names of the columns that
  // answered, and its mark from the comparison.
  var states = new Map(), marks = new Map();
  each(body.rows, function (row) {
    if (row.className) marks.set(address(row), row.className);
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
    unfinished: "not scanned: the scan was interrupted", out: "not in the scan",
    marked: "differs from the earlier scan"
  };
  var legend = document.getElementById("legend");
  ["hit", "up", "quiet", "unfinished", "out", "marked"].forEach(function (state) {
    if (state === "unfinished" && unfinished.length === 0) return;
    if (state === "marked" && marks.size === 0) return;
    var item = document.createElement("span"), swatch = document.createElement("i");
    swatch.className = state;
    item.appendChild(swatch);
    item.appendChild(document.createTextNode(labels[state]));
    legend.appendChild(item);
  });

  function label(text, className) {
    var span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    return span;
  }
  var grid = document.getElementById("grid");
  blocks.forEach(function (base) {
    var block = document.createElement("section"), title = document.createElement("h3");
    var plate = document.createElement("div");
    block.className = "block";
    title.textContent = dotted(base) + "/24";
    plate.className = "plate";
    plate.appendChild(label("", "axis"));
    for (var column = 0; column < 16; column++)
      plate.appendChild(label(column % 4 === 0 ? "+" + column : "", "top"));
    for (var a = base; a < base + 256; a++) {
      if ((a & 15) === 0) plate.appendChild(label("." + (a & 255), "axis"));
      var listed = states.get(a), cell, state;
      if (listed !== undefined) {
        cell = document.createElement("a");
        cell.href = "#a" + a;
        state = listed.state;
      } else if (marks.has(a)) {
        cell = document.createElement("a");
        cell.href = "#a" + a;
        state = "quiet";
      } else {
        cell = document.createElement("span");
        state = !within(scanned, a) ? "out" : within(unfinished, a) ? "unfinished" : "quiet";
      }
      cell.setAttribute("data-address", String(a));
      cell.className = "cell " + state + (marks.has(a) ? " marked" : "");
      cell.title = dotted(a) + ": " + (listed !== undefined && listed.which.length > 0
                                          ? labels[state] + " (" + listed.which.join(", ") + ")"
                                          : labels[state]) +
                   (marks.has(a) ? "; " + marks.get(a) + " since the earlier scan" : "");
      plate.appendChild(cell);
    }
    block.appendChild(title);
    block.appendChild(plate);
    grid.appendChild(block);
  });
  if (more) {
    var note = document.createElement("p");
    note.className = "note";
    note.textContent = "The grid shows the first " + maxBlocks + " /24 blocks of the scan.";
    grid.parentNode.insertBefore(note, grid.nextSibling);
  }
  var gone = body.querySelectorAll("tr.gone").length, shown = body.rows.length - gone;
  document.getElementById("listed").textContent =
      shown + (shown === 1 ? " row" : " rows") + " listed" +
      (gone > 0 ? ", and " + gone + " gone since the earlier scan." : ".");
  // For checks in a browser: whether the page is wider than its window.
  root.setAttribute("data-overflow", String(Math.max(0, root.scrollWidth - root.clientWidth)));
})();
</script>
)page";
