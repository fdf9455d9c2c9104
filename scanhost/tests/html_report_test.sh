#!/usr/bin/env bash
# The HTML report in a real headless browser: the page's script builds the
# grid of the scanned range with one colour per state (answered, up without
# answers, silent, unfinished after Ctrl-C), markup in column names and texts
# stays text, clicking a heading sorts the rows, the page says what the run
# was, its hints are right with JavaScript off, and it needs no network. The
# page as sent: its title, the summary with the scan's own numbers (from the
# JSON of the same scan) and the comparison's rows linked, the pictures, no
# horizontal overflow in a 1400-pixel window, no request at all, characters
# that reorder text shown as escapes; screenshots at 1400x900 and 800x1200
# and a PDF print (copied to $REPORT_SHOTS when set). A window too narrow for the table
# hides columns until it fits, and says which.. As root, scanhost and
# the browser run in a network namespace of their own, with loopback only.
# Skips (77) without chromium.
#   html_report_test.sh SCANHOST MARKUP_MODULE HOSTILE_MODULE PING_MODULE MAKER_MODULE
#                       UPTIME_MODULE HARDWARE_MODULE VENDOR_FILE
set -uo pipefail
scanhost=$1 markup=$2 hostile=$3 ping=$4 maker=$5 uptime=$6 hardware=$7 vendors=$8

browser=$(command -v chromium || true)
if [ -z "$browser" ]; then
  echo "skipping: chromium is not installed (tools/install-deps.sh browser installs it)"
  exit 77
fi

work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] && echo "kept $work" || rm -rf "$work"' EXIT

isolate=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
  isolate=(unshare --net sh -c 'ip link set lo up 2>/dev/null; exec "$@"' isolated)
fi
# Every address gets the module calls (-Pn), so that its answers alone
# decide the page.
scan() { "${isolate[@]}" "$scanhost" -Pn "$@"; }

# render FILE [BROWSER OPTIONS]: the page's DOM after its scripts ran.
render() {
  local page=$1
  shift
  mkdir -p "$work/profile"
  timeout 120 "${isolate[@]}" "$browser" --headless --no-sandbox --disable-gpu --disable-quic \
    --no-first-run --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" "$@" --dump-dom "file://$page" 2>>"$work/browser.log"
}

failures=0
expect() {  # expect WHAT EXPECTED SEEN
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: expected '$2', saw '$3'"; failures=$((failures + 1)); fi
}
count() { grep -oF -- "$1" "$2" | wc -l; }

# Three /24 blocks, 18 addresses; the module answers on 6 of them (last
# octet 0 mod 3) with a script, says TimeOut on 6 and nothing on 6.
# (127.0.0.1 is left out: it has a name.)
scan -q --plugin "$markup" --format html -o "$work/grid.html" \
  127.0.0.2-7 127.0.1.250-127.0.2.5 2>"$work/errors"
expect "scanhost exit status" 0 "$?"
render "$work/grid.html" >"$work/grid.dom"
expect "browser exit status" 0 "$?"
expect "the script wrote the row count" 1 "$(count '<span id="listed">' "$work/grid.dom" | tr -d ' ')"
grep -q '<span id="listed">[0-9]* rows listed.</span>' "$work/grid.dom"
expect "row count text" 0 "$?"
expect "blocks" "127.0.0.0/24 127.0.1.0/24 127.0.2.0/24" \
  "$(grep -o '<h3>[0-9./]*</h3>' "$work/grid.dom" | sed 's/<[^>]*>//g' | paste -sd' ')"
expect "cells that answered" 6 "$(count 'class="cell hit"' "$work/grid.dom" | tr -d ' ')"
expect "cells scanned without an answer" 12 "$(count 'class="cell quiet"' "$work/grid.dom" | tr -d ' ')"
expect "cells outside the scan" 750 "$(count 'class="cell out"' "$work/grid.dom" | tr -d ' ')"
# Every answering cell links to its row.
for address in 2130706435 2130706438 2130706940 2130706943 2130706944 2130706947; do
  grep -q "<a href=\"#a$address\" data-address=\"$address\" class=\"cell hit\"" "$work/grid.dom" &&
    grep -q "<tr id=\"a$address\"" "$work/grid.dom"
  expect "cell and row of $address" 0 "$?"
done
expect "page title untouched" "<title>scanhost report</title>" "$(grep -o '<title>[^<]*</title>' "$work/grid.dom")"
expect "script text shown as text" 6 "$(count \
  "<td class=\"free\" tabindex=\"0\">&lt;script&gt;document.title=\"hijacked\"&lt;/script&gt;&lt;b&gt;bold&lt;/b&gt; &amp; 'q' \\x01</td>" \
  "$work/grid.dom" | tr -d ' ')"
expect "no element from a text" 0 "$(count '<b>bold' "$work/grid.dom" | tr -d ' ')"
expect "column name shown as text" 1 "$(count '&lt;i&gt;Mark&lt;/i&gt;&amp;up</th>' "$work/grid.dom" | tr -d ' ')"

# The hostile module's control bytes, quotes and bytes that are not UTF-8,
# beside the markup column.
scan -q --plugin "$hostile" --plugin "$markup" --format html -o "$work/texts.html" \
  127.0.0.3 2>>"$work/errors"
expect "scanhost exit status (texts)" 0 "$?"
render "$work/texts.html" >"$work/texts.dom"
expect "hostile text as the table shows it" 1 "$(count \
  "<td class=\"free\" tabindex=\"0\">a,b \"q\"\\r\\nline2\\x01\\x1b[31m\\xe9|$(printf '\xc3\xa9')|\\xff\\\\\\t&lt;end&gt;</td>" \
  "$work/texts.dom" | tr -d ' ')"
expect "hostile column name" 1 "$(count '<th title="Sort by this column">Hostile, "col"</th>' "$work/texts.dom" | tr -d ' ')"

# What the run was, above everything else, and the hints: with JavaScript
# the sorting hint shows; without it the page says the grid needs it.
expect "local start time and zone of the run" 1 "$(grep -cE \
  '<dt>Started</dt><dd>[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8} [A-Za-z0-9+-]+ \(UTC[+-][0-9]{2}:[0-9]{2}\)</dd>' \
  "$work/grid.dom")"
expect "command of the run, by the program's name" 1 "$(grep -c "<dt>Command</dt><dd class=\"command\">scanhost -Pn -q --plugin $markup --format html -o $work/grid.html 127.0.0.2-7 127.0.1.250-127.0.2.5</dd>" "$work/grid.dom")"
expect "version of the run" 1 "$(grep -cE '<dt>Version</dt><dd>scanhost [0-9]+\.[0-9]+\.[0-9]+</dd>' "$work/grid.dom")"
expect "targets of the run" 1 "$(grep -c '<dt>Targets</dt><dd>127.0.0.2-7 127.0.1.250-127.0.2.5</dd>' "$work/grid.dom")"
expect "sorting hint shown with JavaScript" 1 "$(grep -c '<p class="note needs-script">Click a heading' "$work/grid.dom")"
# Without JavaScript: a page beside the report opens it in a frame that may
# not run scripts, and writes down what a reader sees there.
cat >"$work/noscript.html" <<'PAGE'
<!DOCTYPE html><html><body><pre id="seen">not run</pre>
<iframe id="report" sandbox="allow-same-origin" src="grid.html"></iframe>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, hint = page.querySelector(".needs-script");
  document.getElementById("seen").textContent = [
    "hint " + (hint.hidden ? "hidden" : "shown"),
    "cells " + page.querySelectorAll(".cell").length,
    "rows " + page.querySelectorAll("#rows tbody tr").length,
    "says " + (page.body.innerText.indexOf("JavaScript is off: the address grid") >= 0)].join("\n");
});
</script></body></html>
PAGE
render "$work/noscript.html" --allow-file-access-from-files >"$work/noscript.dom"
seen=$(sed -n '/<pre id="seen">/,/<\/pre>/p' "$work/noscript.dom" | sed 's/<[^>]*>//g' | paste -sd' ')
expect "without JavaScript: no sorting hint, no grid, every row, the note" \
  "hint hidden cells 0 rows 6 says true" "$seen"

# States: with discovery's Ping column, addresses where only Ping answered
# are "up" (loopback answers the echo).
"${isolate[@]}" "$scanhost" -q --all --plugin "$markup" --format html -o "$work/states.html" \
  127.0.0.2-7 2>>"$work/errors"
expect "scanhost exit status (states)" 0 "$?"
render "$work/states.html" >"$work/states.dom"
expect "cells answered by a module" 2 "$(count 'class="cell hit"' "$work/states.dom" | tr -d ' ')"
expect "cells only up" 4 "$(count 'class="cell up"' "$work/states.dom" | tr -d ' ')"
# Discovery's loopback round trip: below a millisecond unless the machine is busy.
expect "no wrapped uptimes or pings" 6 \
  "$(grep -oE -- '<td>(&lt;1|[0-9]+) ms</td>' "$work/states.dom" | wc -l | tr -d ' ')"

# Ctrl-C: four loopback addresses are done at once, four behind a link where
# nobody answers are still waiting for SNMP when the interrupt comes. The
# namespace, and the link with it, ends with the shell.
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
  unshare --net sh -c '
    ip link set lo up && ip link add hush0 type veth peer name hush1 &&
    ip addr add 198.18.3.1/24 dev hush0 && ip link set hush0 up && ip link set hush1 up || exit 1
    "$1" -Pn -q --all -n --threads 2 --plugin "$2" --plugin "$3" -o "$4" 127.0.0.2-5 198.18.3.2-5 &
    scan=$!
    sleep 1
    kill -INT "$scan"
    wait "$scan"' interrupted "$scanhost" "$markup" "$(dirname "$scanhost")/plugins/agentlabel.so" \
    "$work/interrupted.html" 2>>"$work/errors"
  expect "scanhost exit status (interrupted)" 130 "$?"
  render "$work/interrupted.html" >"$work/interrupted.dom"
  expect "unfinished cells" 4 "$(count 'class="cell unfinished"' "$work/interrupted.dom" | tr -d ' ')"
  expect "the page says it was interrupted" 1 \
    "$(grep -c '<p class="outcome interrupted">The scan was interrupted at .*: 4 of 8 addresses were not scanned' "$work/interrupted.dom")"
else
  echo "skipping the interrupted page: needs root for a network namespace"
fi

# Sorting: a page beside the report opens it in a frame, clicks the markup
# column's heading twice and the address heading once, and writes the row
# orders down. The hostile column answers everywhere, so every row is listed.
scan -q --plugin "$hostile" --plugin "$markup" --format html -o "$work/sort.html" \
  127.0.0.2-7 2>>"$work/errors"
expect "scanhost exit status (sort)" 0 "$?"
cat >"$work/click.html" <<'PAGE'
<!DOCTYPE html><html><body><pre id="orders">not run</pre>
<iframe id="report" src="sort.html"></iframe>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentDocument, lines = [];
  var heads = Array.prototype.slice.call(page.querySelectorAll("#rows th"));
  var column = heads.map(function (th) { return th.textContent; }).indexOf("<i>Mark</i>&up");
  function order(name) {
    lines.push(name + ":" + Array.prototype.map.call(page.querySelectorAll("#rows tbody tr"),
      function (row) { return " " + row.cells[0].textContent.split(".")[3] + "=" +
                              row.cells[column].textContent.slice(0, 7); }).join(""));
  }
  heads[column].click(); order("up");
  heads[column].click(); order("down");
  heads[0].click(); order("address");
  document.getElementById("orders").textContent = lines.join("\n");
});
</script></body></html>
PAGE
render "$work/click.html" --allow-file-access-from-files >"$work/click.dom"
orders=$(sed -n '/<pre id="orders">/,/<\/pre>/p' "$work/click.dom" | sed 's/<[^>]*>//g')
expect "sorted by the column" "up: 2= 5= 3=&lt;script 6=&lt;script 4=TimeOut 7=TimeOut" "$(sed -n 1p <<<"$orders")"
expect "sorted by the column, reversed" "down: 7=TimeOut 4=TimeOut 6=&lt;script 3=&lt;script 5= 2=" \
  "$(sed -n 2p <<<"$orders")"
expect "sorted by address" "address: 2= 3=&lt;script 4=TimeOut 5= 6=&lt;script 7=TimeOut" \
  "$(sed -n 3p <<<"$orders")"

# The page as sent. Every address is listed (--all), so the JSON of the
# same scan holds every row the summary counts. The uptime and maker
# modules' columns are SNMP ones (SystimeUp, SysObjectID): an agent answered
# when one of them did, and was silent when one said TimeOut and none answered.
title=$(printf '<script>alert(1)</script> Lab & "ops" \xe2\x80\xaeevil')
# The makers of the maker module's enterprise numbers, one of them markup.
printf '9\tAcme Networks\n8072\tBorealis Systems\n31337\t<b>Evil</b> & Co\n' >"$work/enterprises.tsv"
scan -n --all -q --plugin "$hardware" --vendor-file "$vendors" --plugin "$maker" \
  --enterprise-file "$work/enterprises.tsv" --plugin "$uptime" --plugin "$markup" --title "$title" \
  -o "$work/report.html" -o "$work/report.json" 127.0.0.1-12 127.0.9.1-2 2>>"$work/errors"
expect "scanhost exit status (report)" 0 "$?"
render "$work/report.html" --window-size=1400,900 >"$work/report.dom"
expect "browser exit status (report)" 0 "$?"
expect "title escaped, its override shown" 2 "$(count \
  '&lt;script&gt;alert(1)&lt;/script&gt; Lab &amp; "ops" \u202eevil</' "$work/report.dom" | tr -d ' ')"
expect "no character that reorders text reaches the page" 0 \
  "$(grep -cE "$(printf '\xe2\x80[\x8e\x8f\xa8-\xae]|\xe2\x81[\xa6-\xa9]|\xd8\x9c')" "$work/report.dom")"
expect "reordering text shown as escapes" 2 "$(count \
  '<td class="free" tabindex="0">invoice\u202etxt.exe \u2066x\u2069\u200f\u2029end</td>' \
  "$work/report.dom" | tr -d ' ')"
stats=$(grep -oE 'data-stat="[a-z]+"><b>[0-9]+</b>' "$work/report.dom" | sed -E 's/data-stat="([a-z]+)"><b>([0-9]+)<\/b>/\1=\2/' | paste -sd' ')
expected=$(python3 - "$work/report.json" <<'COUNT'
import json, sys
scan = json.load(open(sys.argv[1]))
rows = scan["rows"]
def answer(text): return text not in ("", "TimeOut")
modules = [c for c in scan["scan"]["columns"] if c not in ("Ping", "Name", "Vendor")]
snmp = ("SystimeUp", "SysObjectID")  # the columns that ask SNMP agents
print(" ".join([
    "addresses=%d" % scan["scan"]["addresses"],
    "answered=%d" % sum(any(answer(r["cells"].get(c, "")) for c in modules) for r in rows),
    "snmp=%d" % sum(any(answer(r["cells"].get(c, "")) for c in snmp) for r in rows),
    "silent=%d" % sum(any(r["cells"].get(c) == "TimeOut" for c in snmp) and
                      not any(answer(r["cells"].get(c, "")) for c in snmp) for r in rows),
    "listed=%d" % len(rows)]))
COUNT
)
expect "summary numbers as the scan's JSON has them" "$expected" "$stats"
expect "no horizontal overflow at 1400 pixels, every column shown" 1 \
  "$(count '<html lang="en" data-hidden-to-fit="0" data-overflow="0">' "$work/report.dom" | tr -d ' ')"
# At 800 pixels columns are hidden from the right until the table fits.
render "$work/report.html" --window-size=800,1200 >"$work/narrow.dom"
expect "no horizontal overflow at 800 pixels" 1 "$(grep -cE '<html lang="en" data-hidden-to-fit="[0-9]+" data-overflow="0">' "$work/narrow.dom")"
expect "pictures: vendor, maker, uptimes" \
  "Listed hosts by vendor (hardware address)|Listed hosts by device maker|Agent uptimes of the listed hosts" \
  "$(grep -o '<figcaption>[^<]*</figcaption>' "$work/report.dom" | sed 's/<[^>]*>//g' | paste -sd'|')"
expect "a bar per maker" 3 \
  "$(sed -n '/Listed hosts by device maker/,/<\/figure>/p' "$work/report.dom" | grep -o '<rect ' | wc -l | tr -d ' ')"
expect "hosts not restarted in a year, linked" 4 \
  "$(sed -n '/Not restarted in a year/,/<\/p>/p' "$work/report.dom" | grep -o '<a href="#a[0-9]*">' | wc -l | tr -d ' ')"
expect "grid rows labelled by their last octet" 16 \
  "$(grep -oE '<span class="axis">\.[0-9]+</span>' "$work/report.dom" | sort -u | wc -l | tr -d ' ')"
# Every request the page made, as the browser's resource timing lists it:
# none. A page beside the report opens it in a frame and writes them down;
# nothing in the page names another place (its policy would refuse it).
cat >"$work/requests.html" <<'PAGE'
<!DOCTYPE html><html><body><pre id="requests">not run</pre>
<iframe id="report" src="report.html"></iframe>
<script>
document.getElementById("report").addEventListener("load", function () {
  var page = this.contentWindow;
  var made = page.performance.getEntriesByType("resource").map(function (r) { return r.name; });
  document.getElementById("requests").textContent =
      "requests " + made.length + " " + made.join(" ");
});
</script></body></html>
PAGE
render "$work/requests.html" --allow-file-access-from-files >"$work/requests.dom"
expect "no request from the page" "requests 0 " \
  "$(sed -n 's/.*<pre id="requests">\([^<]*\)<\/pre>.*/\1/p' "$work/requests.dom")"
expect "no other place named in the page" 0 \
  "$(grep -ciE '(src|href|action)=["'"'"']?(https?:|//|ftp:)|url\(|@import' "$work/report.html")"

# The comparison: the earlier scan lacks 127.0.0.6 (new), had another maker
# at 127.0.0.3 (changed) and every row (most are gone from a scan that lists
# only the markup column's answers).
python3 - "$work/report.json" "$work/old.json" <<'EDIT'
import json, sys
scan = json.load(open(sys.argv[1]))
scan["rows"] = [r for r in scan["rows"] if r["address"] != "127.0.0.6"]
for r in scan["rows"]:
    if r["address"] == "127.0.0.3":
        r["cells"]["Maker"] = "Old Maker Ltd"
json.dump(scan, open(sys.argv[2], "w"))
EDIT
scan -n -q --plugin "$hardware" --vendor-file "$vendors" --plugin "$maker" --plugin "$uptime" \
  --enterprise-file "$work/enterprises.tsv" --plugin "$markup" --only '<i>Mark</i>&up' --compare "$work/old.json" \
  -o "$work/compared.html" -o "$work/compared.json" 127.0.0.1-12 2>>"$work/errors"
expect "scanhost exit status (compared)" 3 "$?"
render "$work/compared.html" --window-size=1400,900 >"$work/compared.dom"
expected=$(python3 -c 'import json,sys; c=json.load(open(sys.argv[1]))["scan"]["compared"]; print("new=%d gone=%d changed=%d moved=%d" % (c["new"], c["gone"], c["changed"], c["moved"]))' "$work/compared.json")
expect "comparison counts as the JSON has them" "$expected" \
  "$(grep -oE 'data-stat="(new|gone|changed|moved)"><b>[0-9]+</b>' "$work/compared.dom" | sed -E 's/data-stat="([a-z]+)"><b>([0-9]+)<\/b>/\1=\2/' | paste -sd' ')"
links=$(grep -oE '<li data-change="[a-z]+">.*</li>' "$work/compared.dom" | grep -oE 'href="#a[0-9]+"' | sort -u)
missing=0
for link in $links; do
  id=${link#href=\"#}
  grep -q "<tr id=\"${id%\"}\"" "$work/compared.dom" || missing=$((missing + 1))
done
expect "every linked row is on the page" "0 of $(wc -w <<<"$links" | tr -d ' ')" "$missing of $(wc -w <<<"$links" | tr -d ' ')"
expect "changed rows marked in the grid" "$(grep -c '<tr id="a[0-9]*" data-address="[0-9]*" class="' "$work/compared.dom")" \
  "$(grep -oE 'class="cell [a-z]+ marked"' "$work/compared.dom" | wc -l | tr -d ' ')"

# What people see: screenshots of the pages, wide and narrow, and a print.
shoot() {  # shoot PAGE PNG WIDTH,HEIGHT
  timeout 120 "${isolate[@]}" "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size="$3" --screenshot="$2" "file://$1" >>"$work/browser.log" 2>&1
}
shoot "$work/compared.html" "$work/report-wide.png" 1400,900
shoot "$work/compared.html" "$work/report-narrow.png" 800,1200
timeout 120 "${isolate[@]}" "$browser" --headless --no-sandbox --disable-gpu --no-first-run \
  --user-data-dir="$work/profile" --no-pdf-header-footer --print-to-pdf="$work/report.pdf" \
  "file://$work/compared.html" >>"$work/browser.log" 2>&1
for file in report-wide.png report-narrow.png report.pdf; do
  [ -s "$work/$file" ]
  expect "$file made" 0 "$?"
done
if [ -n "${REPORT_SHOTS:-}" ]; then
  mkdir -p "$REPORT_SHOTS" && cp "$work"/report-*.png "$work/report.pdf" "$work"/*.html "$REPORT_SHOTS/"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- scanhost errors"; cat "$work/errors"
  echo "--- browser log (last lines)"; tail -n 20 "$work/browser.log"
  exit 1
fi
echo "ok: the report renders in chromium"
