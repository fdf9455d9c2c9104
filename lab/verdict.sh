#!/usr/bin/env bash
# Compares a scanhost table of the lab (as the demo prints it) with the lab's
# hosts in hosts.tsv and prints one verdict line: how many hosts answered ARP,
# how many agents gave their sysDescr, and how many hardware addresses were
# right. Exits 1 when anything differs (the line then says what).
#   verdict.sh TABLE_FILE
set -uo pipefail
table=${1:?usage: verdict.sh TABLE_FILE}
hosts=$(dirname "$0")/hosts.tsv

awk -F'\t' -v table="$table" '
  function trim(text) { sub(/ +$/, "", text); return text }
  # Column starts of the aligned table: names are separated by two or more
  # blanks, and a name may hold single blanks ("ARP MAC").
  function read_header(line,    pos, start) {
    columns = 0
    pos = 1
    while (match(substr(line, pos), /[^ ]+( [^ ]+)*/)) {
      start = pos + RSTART - 1
      name[++columns] = substr(line, start, RLENGTH)
      at[columns] = start
      pos = start + RLENGTH
    }
  }
  function cell(line, i) {
    return trim(i < columns ? substr(line, at[i], at[i + 1] - at[i]) : substr(line, at[i]))
  }
  function column(wanted,    i) {
    for (i = 1; i <= columns; i++) if (name[i] == wanted) return i
    return 0
  }
  /^#/ { next }
  {
    expected_mac[$1] = toupper($2)
    if ($3 != "-") { expected_descr[$1] = $3; agents++ }
    hosts++
  }
  END {
    if ((getline line < table) <= 0) { print "verdict: no table in " table; exit 1 }
    read_header(line)
    address = column("Address"); descr = column("SysDescr"); mac = column("ARP MAC")
    if (!address || !descr || !mac) { print "verdict: the table lacks Address, SysDescr or ARP MAC"; exit 1 }
    while ((getline line < table) > 0) {
      a = cell(line, address)
      seen_mac[a] = cell(line, mac)
      seen_descr[a] = cell(line, descr)
      if (seen_mac[a] != "" && !(a in expected_mac)) unexpected = unexpected " " a
    }
    for (a in expected_mac) {
      if (seen_mac[a] != "") found_hosts++; else missing = missing " " a
      if (seen_mac[a] == expected_mac[a]) right_macs++
      else if (seen_mac[a] != "") wrong = wrong " " a
      if (a in expected_descr) {
        if (seen_descr[a] == expected_descr[a]) right_agents++; else silent = silent " " a
      }
    }
    printf "verdict: %d of %d hosts, %d of %d agents, %d of %d hardware addresses as expected",
      found_hosts, hosts, right_agents, agents, right_macs, hosts
    if (missing != "") printf "; no ARP answer from%s", missing
    if (silent != "") printf "; agents differ at%s", silent
    if (wrong != "") printf "; hardware addresses differ at%s", wrong
    if (unexpected != "") printf "; unexpected hosts%s", unexpected
    printf "\n"
    exit (found_hosts == hosts && right_agents == agents && right_macs == hosts && unexpected == "") ? 0 : 1
  }
' "$hosts"
