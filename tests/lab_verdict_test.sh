#!/usr/bin/env bash
# lab/verdict.sh against tables laid out as scanhost prints them (columns
# padded to their widest cell and two blanks): the lab's own hosts give the
# full verdict and status 0; a wrong hardware address, a host that did not
# answer, a silent agent or a host the lab does not have is named, status 1.
# Column order and further columns do not matter.
set -uo pipefail
lab=$(cd "$(dirname "$0")/../lab" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# table COLUMN...: a table of the hosts in hosts.tsv with these columns
# (Address, Name, SysDescr, ARP MAC), in that order, aligned.
table() {
  grep -v '^#' "$lab/hosts.tsv" | awk -F'\t' -v columns="$*" '
    BEGIN { n = split(columns, name, " "); rows = 1
            for (i = 1; i <= n; i++) { heading = name[i] == "MAC" ? "ARP MAC" : name[i]
                                        cell[1, i] = heading; width[i] = length(heading) } }
    { rows++
      for (i = 1; i <= n; i++) {
        if (name[i] == "Address") text = $1
        else if (name[i] == "MAC") text = toupper($2)
        else if (name[i] == "SysDescr") text = $3 == "-" ? "" : $3
        else text = "host" NR ".lab"
        cell[rows, i] = text
        if (length(text) > width[i]) width[i] = length(text)
      } }
    END { for (r = 1; r <= rows; r++) { line = ""
            for (i = 1; i <= n; i++) line = line sprintf(i < n ? "%-" width[i] + 2 "s" : "%s", cell[r, i])
            sub(/ +$/, "", line); print line } }'
}

failures=0
# verdict NAME EXPECTED_STATUS EXPECTED_LINE TABLE_FILE
verdict() {
  local seen status
  seen=$(bash "$lab/verdict.sh" "$4")
  status=$?
  if [ "$status" -eq "$2" ] && [ "$seen" == "$3" ]; then
    echo "ok: $1"
  else
    echo "FAIL: $1: status $status (expected $2), line [$seen], expected [$3]"
    failures=$((failures + 1))
  fi
}

all="verdict: 7 of 7 hosts, 3 of 3 agents, 7 of 7 hardware addresses as expected"
table Address SysDescr MAC >"$work/plain"
verdict "the lab's own hosts" 0 "$all" "$work/plain"
table Address Name MAC SysDescr >"$work/reordered"
verdict "other column order, a Name column" 0 "$all" "$work/reordered"

sed 's/0A:1B:2C:3D:4E:21/0A:1B:2C:3D:4E:99/' "$work/plain" >"$work/wrong-mac"
verdict "a wrong hardware address" 1 \
  "verdict: 7 of 7 hosts, 3 of 3 agents, 6 of 7 hardware addresses as expected; hardware addresses differ at 198.18.0.21" \
  "$work/wrong-mac"
grep -v '^198\.18\.0\.20 ' "$work/plain" >"$work/missing"
verdict "a host that did not answer" 1 \
  "verdict: 6 of 7 hosts, 3 of 3 agents, 6 of 7 hardware addresses as expected; no ARP answer from 198.18.0.20" \
  "$work/missing"
sed 's/Lab printer, 3rd floor/TimeOut               /' "$work/plain" >"$work/silent"
verdict "an agent that did not answer" 1 \
  "verdict: 7 of 7 hosts, 2 of 3 agents, 7 of 7 hardware addresses as expected; agents differ at 198.18.0.12" \
  "$work/silent"
{ cat "$work/plain"; sed -n 's/^198\.18\.0\.21 /198.18.0.77 /p' "$work/plain"; } >"$work/extra"
verdict "a host the lab does not have" 1 \
  "verdict: 7 of 7 hosts, 3 of 3 agents, 7 of 7 hardware addresses as expected; unexpected hosts 198.18.0.77" \
  "$work/extra"
: >"$work/empty"
verdict "no table" 1 "verdict: no table in $work/empty" "$work/empty"

[ "$failures" -eq 0 ]
