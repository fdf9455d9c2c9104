#!/usr/bin/env bash
# Speed figures of scanhost beside nmap, onesixtyone and arp-scan, each the
# median of several runs measured in this one run (wall and CPU = user +
# system), and each row as a ratio to its peer:
#   - a silent /20 (4,096 addresses routed through a next hop that never
#     answers ARP), SysDescr only, default options; and its peak memory
#   - a silent /22, every column (six SNMP) and Name, under a soft limit
#     of 1,024 open files
#   - the lab's /24 with --crowd and --slow-arp (38 live hosts, one of
#     which answers ARP 0.8 s late), --columns 'ARP MAC', vs arp-scan
#   - the lab's /24 with --crowd alone, every column and scanhost's defaults
#     (198.18.0.20 is up but drops SNMP), vs nmap's snmp-sysdescr with its
#     host discovery; and the rows beside those of the modules' own 10 s wait
#   - 254 loopback addresses served by one snmpd, both SNMP columns
#   - 254 loopback addresses answered / closed, SysDescr only
#   - --compare against a 1,000,000-row earlier scan (JSON, about 100 MB,
#     made here; nothing is sent): the time and peak memory of reading it
#     (targets 2 s and 300 MB)
#   - reading 65,536 and 1,000,000 scattered targets from -iL (every one
#     excluded again, so nothing is sent; nmap -sL -n lists the same file);
#     and the peak memory
#   - a silent /16 (every address probed, as -Pn), SysDescr with --snmp-wait 2,
#     beside the same /16 with a /24 of agents that answer 50 ms late
#     (bench/late_agent.py before one snmpd: this kernel has no netem)
#   - a silent /20, every module and Name, under a hard limit of 1,024
#     open files (one run: about nine 10-second waits)
#   - a closed loopback /16, every module: wall, peak memory, workers
#   - a closed loopback /16 with -Pn (65,536 host rows), SysDescr, recorded
#     with --store in an SQLite file and in a PostgreSQL server of its own
#     (on a private socket folder), beside the same scan without --store
#   - a /16 where every address answers SNMP (a local route and one snmpd
#     on 0.0.0.0:161), every column, -Pn, without --store, with SQLite
#     and with PostgreSQL, in turns (target: 1.1x at most with the store)
#   - a routed /16 with 45 live hosts scattered over it (5 of them ignore
#     ICMP echo and answer TCP), the rest dropped by the router: all
#     columns, defaults (host discovery first), beside nmap -sn; and the
#     same /16 with -Pn, --snmp-wait 2, SysDescr only (every address called);
#     and the same /16 beside zmap and masscan (ICMP echo sweeps), hosts found
# Name lookups (-n) are off but in the /22 row, which asks the lab's own
# name server. The loopback figures come from a private network namespace of their own;
# the lab ones from a lab of this script's own (lab/README.md). Run as root
# after building:
#   bash bench/run.sh [BUILD_DIR] [RUNS]      (default build/default, 3 runs)
# One lab row alone, in a lab up with --crowd --slow-arp (lab-arp) or
# --crowd (lab-defaults):
#   BENCH_PART=lab-arp lab/labctl exec NAME -- bash bench/run.sh BUILD_DIR RUNS
# Prints the table and writes bench-ratios.svg (a bar chart of the ratios)
# into the current folder (BENCH_SVG overrides). Not part of CI. Installs the
# tools it compares against (install-deps bench). A peer that runs longer
# than PEER_LIMIT seconds (default 120) is stopped and counted at that time.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
runs=${2:-3}
here=$(pwd)
peer_limit=${PEER_LIMIT:-120}

if [ "${BENCH_PART:-}" = "" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "bench/run.sh: run as root (network namespaces)" >&2; exit 1; }
  bash tools/install-deps.sh bench
  [ -x "$build/scanhost/scanhost" ] || { echo "bench/run.sh: build first (no $build/scanhost/scanhost)" >&2; exit 1; }
fi

scanhost=$build/scanhost/scanhost
plugins=$build/scanhost/plugins
work=${BENCH_WORK:-$(mktemp -d)}

# measure LABEL RUNS CMD...: runs CMD RUNS times (output to $work/out, the
# last run's kept) and prints LABEL, the median wall seconds, the median CPU
# seconds and the median peak resident memory in KiB; also keeps
# "LABEL|wall|cpu|peak" in $work/figures.
measure() {
  local label=$1 count=$2 i
  shift 2
  : >"$work/samples"
  for ((i = 0; i < count; i++)); do sample "$work/samples" "$@"; done
  medians "$label" "$work/samples"
}

# sample FILE CMD...: runs CMD once (output to $work/out, its status in
# $work/status) and adds "wall user system peak" to FILE.
sample() {
  local file=$1
  shift
  local TIMEFORMAT='%3R %3U %3S'
  # bash's time for wall and CPU to the millisecond; GNU time for the peak.
  { time /usr/bin/time -f '%M' -o "$work/peak" "$@" >"$work/out" 2>"$work/stderr"; } 2>"$work/one" && echo 0 >"$work/status" || echo $? >"$work/status"
  echo "$(tail -n 1 "$work/one") $(tail -n 1 "$work/peak")" >>"$file"
}

# medians LABEL FILE: the line and the figures of measure from FILE's samples.
medians() {
  awk -v label="$1" '
    { wall[NR] = $1; cpu[NR] = $2 + $3; rss[NR] = $4 }
    function median(a, n,   i, j, t) {
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    END { n = NR; printf "%-48s wall %7.3f s  cpu %7.3f s  peak %7d KiB  (%d runs)\n", label, median(wall, n), median(cpu, n), median(rss, n), n
          printf "%s|%f|%f|%d\n", label, median(wall, n), median(cpu, n), median(rss, n) >> "'"$work/figures"'" }' "$2"
}

# alternate RUNS LABEL ARRAY [LABEL ARRAY]...: runs the commands (each
# ARRAY names an array holding one) once each in turn, RUNS rounds, so that
# a machine slowed meanwhile slows every row alike; then prints each LABEL's
# medians as measure does. The N-th command's last output is $work/out-N.
alternate() {
  local count=$1 round i
  shift
  local pairs=("$@")
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do : >"$work/samples-$((i / 2))"; done
  for ((round = 0; round < count; round++)); do
    for ((i = 0; i < ${#pairs[@]}; i += 2)); do
      local -n command=${pairs[i + 1]}
      sample "$work/samples-$((i / 2))" "${command[@]}"
      unset -n command
      cp "$work/out" "$work/out-$((i / 2 + 1))"
    done
  done
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    medians "${pairs[i]}" "$work/samples-$((i / 2))"
    rm "$work/samples-$((i / 2))"
  done
}

# A peer bounded by PEER_LIMIT seconds.
peer=(timeout --signal=INT "$peer_limit")
# Every address in the rows, where scanhost lists only answered ones by default.
all=()
# The rows that measure the calls on silent addresses call every address
# (no discovery) where scanhost has discovery.
every=()

# ratio A B: A's wall time and CPU time as multiples of B's; keeps
# "A|B|wall ratio" in $work/ratios for the table and the chart.
ratio() {
  awk -F'|' -v a="$1" -v b="$2" -v out="$work/ratios" '
    $1 == a { aw = $2; ac = $3 } $1 == b { bw = $2; bc = $3 }
    END { if (bw > 0) { printf "  %s / %s: wall %.3fx, cpu %.3fx\n", a, b, aw / bw, (bc > 0 ? ac / bc : 0)
                        printf "%s|%s|%f\n", a, b, aw / bw >> out } }' "$work/figures"
}

start_agent() {
  mkdir -p "$work/snmpd/state"
  printf 'agentaddress udp:0.0.0.0:161\nrocommunity varnek\nsysdescr Bench agent on loopback\n' >"$work/snmpd/snmpd.conf"
  SNMP_PERSISTENT_DIR=$work/snmpd/state MIBDIRS=$work/snmpd \
    snmpd -f -Lo -C -c "$work/snmpd/snmpd.conf" -m "" >"$work/snmpd/log" 2>&1 &
  agent=$!
  # Bounded wait until it answers on 127.0.1.1.
  for _ in $(seq 50); do
    "$scanhost" -q -n --format csv --plugin "$plugins/agentlabel.so" 127.0.1.1 | grep -q 'Bench agent' && return 0
    sleep 0.1
  done
  echo "snmpd did not answer; its log:" >&2; cat "$work/snmpd/log" >&2; return 1
}

stop_agent() {
  kill "$agent" 2>/dev/null || true
  wait "$agent" 2>/dev/null || true
}

# scattered_list COUNT FILE: COUNT distinct addresses of 127.0.0.0/8 in an
# order far from sorted (i * an odd number, modulo 2^24, is a permutation).
scattered_list() {
  awk -v n="$1" 'BEGIN { for (i = 0; i < n; i++) { a = (i * 2654435761) % 16777216
    printf "127.%d.%d.%d\n", int(a / 65536), int(a / 256) % 256, a % 256 } }' >"$2"
}

# The time to read a target list before the first probe. --exclude 0.0.0.0/0
# takes every address out again after the merge, so the scan that follows
# has nothing to do and sends nothing.
targets_part() {
  local count label
  for count in 65536 1000000; do
    scattered_list "$count" "$work/targets-$count"
    label="$(echo "$count" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta') scattered targets from -iL"
    echo "== $label (all excluded: nothing is sent)"
    measure "$label: scanhost" "$runs" "$scanhost" -q -n --plugin "$plugins/agentlabel.so" -iL "$work/targets-$count" --exclude 0.0.0.0/0
    echo "  (exit status $(cat "$work/status"); $(head -c 300 "$work/stderr"))"
    measure "$label: nmap -sL -n" 1 "${peer[@]}" nmap -sL -n -iL "$work/targets-$count"
    echo "  (nmap listed $(grep -c '^Nmap scan report' "$work/out" || true) targets)"
    ratio "$label: scanhost" "$label: nmap -sL -n"
  done
}

# The time and memory of reading an earlier scan of 1,000,000 rows for
# --compare; --exclude 0.0.0.0/0 leaves nothing to scan.
compare_part() {
  local old=$work/old-1m.json
  awk 'BEGIN { printf "{\"rows\":["
    for (i = 0; i < 1000000; i++) { a = 167772160 + i * 7
      printf "%s\n{\"address\":\"%d.%d.%d.%d\",\"cells\":{\"ARP MAC\":\"02:00:%02X:%02X:%02X:%02X\",\"SysName\":\"host-%d\"},\"values\":{}}",
        (i ? "," : ""), int(a / 16777216), int(a / 65536) % 256, int(a / 256) % 256, a % 256,
        int(i / 16777216) % 256, int(i / 65536) % 256, int(i / 256) % 256, i % 256, i }
    printf "\n],\n\"scan\":{\"format\":1,\"started\":\"2026-12-12T10:00:00Z\",\"columns\":[\"ARP MAC\",\"SysName\"],\"interrupted\":false}}\n" }' >"$old"
  echo "== --compare against 1,000,000 earlier rows ($(($(stat -c %s "$old") / 1000000)) MB of JSON; target 2 s, 300 MB)"
  measure "--compare 1,000,000 rows: scanhost" "$runs" "$scanhost" -q -n --plugin "$plugins/agentlabel.so" --compare "$old" 127.0.0.1 --exclude 0.0.0.0/0
  echo "  (exit status $(cat "$work/status"); $(head -c 300 "$work/stderr"))"
  rm -f "$old"
}

loopback_part() {
  compare_part
  targets_part
  ip link set lo up
  sysctl -qw net.ipv4.icmp_ratemask=0
  printf '127.0.1.%d\n' $(seq 1 254) >"$work/hosts"
  echo varnek >"$work/communities"
  local label=$plugins/agentlabel.so clock=$plugins/agentclock.so
  local nmap=(nmap -n -Pn -sU -p161 --script snmp-sysdescr --script-args creds.snmp=:varnek 127.0.1.1-254)

  start_agent
  trap stop_agent EXIT
  echo "== 254 loopback addresses, one snmpd on 0.0.0.0:161, SysDescr and SystimeUp columns"
  measure "one agent, two SNMP columns: scanhost" "$runs" "$scanhost" -q -n --format csv --plugin "$label" --plugin "$clock" 127.0.1.1-254
  echo "  (rows with both cells answered: $(grep 'Bench agent on loopback' "$work/out" | grep -c ' days ') of 254; TimeOut cells: $(grep -o TimeOut "$work/out" | wc -l))"
  measure "one agent, two SNMP columns: onesixtyone" "$runs" onesixtyone -c "$work/communities" -i "$work/hosts"
  ratio "one agent, two SNMP columns: scanhost" "one agent, two SNMP columns: onesixtyone"

  echo "== the same, SysDescr column only"
  measure "answered: scanhost" "$runs" "$scanhost" -q -n --format csv --plugin "$label" 127.0.1.1-254
  measure "answered: nmap snmp-sysdescr" "$runs" "${nmap[@]}"
  ratio "answered: scanhost" "answered: nmap snmp-sysdescr"
  stop_agent
  trap - EXIT

  echo "== the same 254 addresses, nothing listening (port unreachable)"
  measure "closed: scanhost" "$runs" "$scanhost" -q -n --format csv --plugin "$label" 127.0.1.1-254
  measure "closed: nmap snmp-sysdescr" "$runs" "${nmap[@]}"
  ratio "closed: scanhost" "closed: nmap snmp-sysdescr"
}

# A silent /16 alone and with a /24 of late agents, and a closed loopback
# /16, in a private network namespace of their own.
wide_part() {
  ip link set lo up
  sysctl -qw net.ipv4.icmp_ratemask=0
  local label=$plugins/agentlabel.so probe=()
  # Once discovery exists, every address is still probed, as here.
  if "$scanhost" --help | grep -qE -- '(^|[ ,])-Pn([^a-zA-Z]|$)'; then probe=(-Pn); fi
  # The next hop 198.18.1.2 is on a link whose other end holds no address:
  # nothing answers its ARP, so every address routed through it is silent.
  ip link add quiet0 type veth peer name quiet1
  ip addr add 198.18.1.1/24 dev quiet0
  ip link set quiet0 up
  ip link set quiet1 up
  ip route add 198.19.0.0/16 via 198.18.1.2
  local silent=("$scanhost" -q -n --format csv --all "${probe[@]}" --snmp-wait 2 --snmp-retries 0 --plugin "$label" 198.19.0.0/16)

  echo "== silent /16 (every address probed), SysDescr, --snmp-wait 2"
  measure "silent /16 and late agents: silent /16 alone" "$runs" "${silent[@]}"
  echo "  (TimeOut cells: $(grep -c ',TimeOut' "$work/out") of 65536)"

  # 198.19.200.0/24 answers: local addresses where late_agent.py listens and
  # relays to one snmpd on 127.0.0.1:1161, each reply 50 ms after its request.
  mkdir -p "$work/lateagent/state"
  printf 'agentaddress udp:127.0.0.1:1161\nrocommunity varnek\nsysdescr Late agent\n' >"$work/lateagent/snmpd.conf"
  SNMP_PERSISTENT_DIR=$work/lateagent/state MIBDIRS=$work/lateagent \
    snmpd -f -Lo -C -c "$work/lateagent/snmpd.conf" -m "" >"$work/lateagent/log" 2>&1 &
  local snmpd_pid=$!
  ip route add local 198.19.200.0/24 dev lo
  python3 "$here/bench/late_agent.py" 198.19.200 50 127.0.0.1 1161 >"$work/lateagent/relay.log" 2>&1 &
  local relay_pid=$!
  trap 'kill $relay_pid $snmpd_pid 2>/dev/null || true' EXIT
  local ready=0
  for _ in $(seq 50); do
    if "$scanhost" -q -n --format csv --plugin "$label" --snmp-wait 1 --snmp-retries 0 198.19.200.1 | grep -q 'Late agent'; then ready=1; break; fi
    sleep 0.2
  done
  [ "$ready" = 1 ] || { echo "the late agents did not answer; logs:" >&2; cat "$work/lateagent/log" "$work/lateagent/relay.log" >&2; return 1; }
  echo "== the same /16 with 198.19.200.0/24 answering 50 ms late"
  measure "silent /16 and late agents: scanhost" "$runs" "${silent[@]}"
  echo "  (agents answered: $(grep -c ',Late agent' "$work/out") of 254; TimeOut cells: $(grep -c ',TimeOut' "$work/out"))"
  ratio "silent /16 and late agents: scanhost" "silent /16 and late agents: silent /16 alone"
  kill "$relay_pid" "$snmpd_pid" 2>/dev/null || true
  wait "$relay_pid" "$snmpd_pid" 2>/dev/null || true
  trap - EXIT

  # Every module: six SNMP columns a row.
  echo "== silent /20, every module and Name, hard limit of 1,024 open files (one run)"
  measure "silent /20 under 1,024 files: scanhost" 1 prlimit --nofile=1024:1024 -- "$scanhost" -q --format csv --all "${probe[@]}" 198.19.0.0/20
  echo "  (SNMP cells TimeOut: $(grep -o ',TimeOut' "$work/out" | wc -l) of $((4096 * 6)); $(grep -o 'descriptors ran short.*' "$work/stderr" || echo 'no wait for descriptors'))"

  echo "== closed loopback /16 (127.1.0.0/16: nothing listens), every module"
  measure "closed loopback /16, every module: scanhost" "$runs" "$scanhost" -q -n -v --format csv --all 127.1.0.0/16
  echo "  (rows: $(($(wc -l <"$work/out") - 1)); $(grep -o 'workers: [^;]*' "$work/stderr"))"
}

# A PostgreSQL scratch cluster on a socket folder of its own ($pg: the
# postgres user cannot enter $work), and its end.
pgbin=/usr/lib/postgresql/15/bin
pg=
pg_up() {
  pg=$(mktemp -d /tmp/scanhost-bench-pg-XXXXXX)
  chown postgres: "$pg"
  runuser -u postgres -- "$pgbin/initdb" -D "$pg/data" -A trust -U postgres --no-sync >/dev/null
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$pg/data" -l "$pg/log" -w \
    -o "-c listen_addresses='' -k $pg" start >/dev/null
}

pg_down() {
  [ -n "$pg" ] || return 0
  runuser -u postgres -- "$pgbin/pg_ctl" -D "$pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  rm -rf "$pg"
  pg=
}

# A closed loopback /16 with -Pn, every address a host row of the store:
# --store SQLite and PostgreSQL beside no store, in a private network
# namespace.
store_part() {
  ip link set lo up
  pg_up
  trap pg_down EXIT
  local scan=("$scanhost" -q -n -Pn --format csv --all --plugin "$plugins/agentlabel.so" 127.1.0.0/16)
  echo "== closed loopback /16, -Pn, SysDescr: without and with --store"
  measure "loopback /16 -Pn: no store" "$runs" "${scan[@]}"
  measure "loopback /16 -Pn, --store SQLite: scanhost" "$runs" "${scan[@]}" --store "$work/store.sqlite"
  echo "  (host rows: $(sqlite3 "$work/store.sqlite" 'SELECT COUNT(*) FROM hosts' 2>/dev/null || echo '?'); exit status $(cat "$work/status"))"
  ratio "loopback /16 -Pn, --store SQLite: scanhost" "loopback /16 -Pn: no store"
  measure "loopback /16 -Pn, --store PostgreSQL: scanhost" "$runs" "${scan[@]}" --store "host=$pg dbname=postgres user=postgres"
  echo "  (exit status $(cat "$work/status"))"
  ratio "loopback /16 -Pn, --store PostgreSQL: scanhost" "loopback /16 -Pn: no store"
  pg_down
  trap - EXIT
}

# Every address of a range answers, every column a cell to record: a local
# route makes each address of 198.19.0.0/16 this machine's own, and one
# snmpd on 0.0.0.0:161 (with a receive buffer for the bursts, and no line
# logged per request) answers SNMP at each. -Pn: an echo sweep of
# thousands of local addresses at once loses replies, so discovery would
# find a different count up each run. The scan without --store, with an
# SQLite store and with a PostgreSQL one, in turns. The range is a /16
# (about 35 s a run on two cores, the one snmpd answering 400,000 requests)
# unless ANSWERING_RANGE says another.
agent_pid=
answering_part() {
  local range=${ANSWERING_RANGE:-198.19.0.0/16}
  ip link set lo up
  ip route add local 198.19.0.0/16 dev lo
  sysctl -qw net.ipv4.icmp_ratemask=0
  mkdir -p "$work/everywhere/state"
  printf '[snmp] serverRecvBuf 4194304\nagentaddress udp:0.0.0.0:161\nrocommunity varnek\ndontLogTCPWrappersConnects yes\nsysname everywhere\nsysdescr Agent at every address\n' \
    >"$work/everywhere/snmpd.conf"
  SNMP_PERSISTENT_DIR=$work/everywhere/state MIBDIRS=$work/everywhere \
    snmpd -f -Lo -C -c "$work/everywhere/snmpd.conf" -m "" >"$work/everywhere/log" 2>&1 &
  agent_pid=$!
  trap 'kill $agent_pid 2>/dev/null || true; wait $agent_pid 2>/dev/null || true; pg_down' EXIT
  pg_up
  local ready=0
  for _ in $(seq 50); do
    if "$scanhost" -q -n --format csv --plugin "$plugins/agentlabel.so" 198.19.255.254 | grep -q 'Agent at every address'; then ready=1; break; fi
    sleep 0.1
  done
  [ "$ready" = 1 ] || { echo "snmpd did not answer; its log:" >&2; cat "$work/everywhere/log" >&2; return 1; }
  local size=${range#*/} sqlite=$work/everywhere.sqlite
  local plain=("$scanhost" -q -n -Pn --format csv "$range")
  # Read by alternate through their names.
  # shellcheck disable=SC2034
  local with_sqlite=("${plain[@]}" --store "$sqlite")
  # shellcheck disable=SC2034
  local with_postgres=("${plain[@]}" --store "host=$pg dbname=postgres user=postgres")
  echo "== every address of $range answers SNMP, every column, -Pn: without and with --store"
  alternate "$runs" "answering /$size: no store" plain \
    "answering /$size, --store SQLite: scanhost" with_sqlite \
    "answering /$size, --store PostgreSQL: scanhost" with_postgres
  echo "  (rows whose SysDescr answered: $(grep -c 'Agent at every address' "$work/out-1" || true) without the store;" \
    "cells in the SQLite store: $(sqlite3 "$sqlite" "SELECT COUNT(*) FROM cells WHERE state = 'answered'" 2>/dev/null || echo '?')," \
    "in PostgreSQL: $(runuser -u postgres -- "$pgbin/psql" -h "$pg" -U postgres -Atc "SELECT COUNT(*) FROM cells WHERE state = 'answered'" 2>/dev/null || echo '?')," \
    "over $runs scans each)"
  ratio "answering /$size, --store SQLite: scanhost" "answering /$size: no store"
  ratio "answering /$size, --store PostgreSQL: scanhost" "answering /$size: no store"
  kill "$agent_pid" 2>/dev/null || true
  wait "$agent_pid" 2>/dev/null || true
  pg_down
  trap - EXIT
}

lab_part() {
  if "$scanhost" --help | grep -E -- '--all([^-a-z]|$)' >/dev/null; then all=(--all); fi
  if "$scanhost" --help | grep -E -- '--no-discovery' >/dev/null; then every=(-Pn); fi
  # The next hop 198.18.1.2 is on the lab's silent /24: it never answers ARP,
  # so every address routed through it stays silent.
  ip route replace 198.19.0.0/16 via 198.18.1.2
  local label=$plugins/agentlabel.so
  local nmap=(nmap -n -Pn -sU -p161 --script snmp-sysdescr --script-args creds.snmp=:varnek)

  echo "== silent /20 (198.19.0.0/20 via a next hop that never answers ARP), SysDescr only, defaults"
  measure "silent /20 SysDescr: scanhost" "$runs" "$scanhost" -q -n --format csv "${every[@]}" "${all[@]}" --plugin "$label" 198.19.0.0/20
  echo "  (TimeOut cells: $(grep -c ',TimeOut' "$work/out") of 4096; $(cat "$work/stderr"))"
  measure "silent /20 SysDescr: nmap snmp-sysdescr" 1 "${peer[@]}" "${nmap[@]}" 198.19.0.0/20
  ratio "silent /20 SysDescr: scanhost" "silent /20 SysDescr: nmap snmp-sysdescr"

  echo "== silent /22 (198.19.4.0/22), every column (six SNMP), soft limit of 1024 open files"
  measure "silent /22 every column: scanhost" "$runs" prlimit --nofile=1024: -- "$scanhost" -q --format csv "${every[@]}" "${all[@]}" 198.19.4.0/22
  echo "  (SNMP cells TimeOut: $(grep -o ',TimeOut' "$work/out" | wc -l) of $((1024 * 6)); exit status $(cat "$work/status"); $(head -c 300 "$work/stderr"))"
  measure "silent /22 every column: nmap snmp-sysdescr -R" 1 "${peer[@]}" "${nmap[@]}" -R 198.19.4.0/22
  ratio "silent /22 every column: scanhost" "silent /22 every column: nmap snmp-sysdescr -R"

  lab_arp_part
  sparse_part
}

# The lab's /24 (up with --crowd --slow-arp): hardware addresses only, as
# arp-scan finds them.
lab_arp_part() {
  echo "== the lab's /24 with --crowd --slow-arp (38 live hosts, 198.18.0.22 answers ARP 0.8 s late), --columns 'ARP MAC'"
  # Each run of either starts with an empty neighbour table, as the first
  # scan of a network does: otherwise scanhost's echo and SYNs would reach
  # the slow host through the entry an earlier run left.
  local fresh=(bash -c 'ip neigh flush dev br0; exec "$@"' fresh)
  measure "lab /24 ARP MAC: scanhost" "$runs" "${fresh[@]}" "$scanhost" -q -n -v --format csv --columns 'ARP MAC' 198.18.0.0/24
  echo "  (scanhost found $(grep -cE '([0-9A-F]{2}:){5}[0-9A-F]{2}' "$work/out" || true) hardware addresses; $(grep -o 'column ARP MAC: .*' "$work/stderr"))"
  grep -E '^198\.18\.0\.' "$work/out" | cut -d, -f1 | sort -u >"$work/arp-scanhost"
  measure "lab /24 ARP MAC: arp-scan -I br0" "$runs" "${fresh[@]}" arp-scan -q -I br0 198.18.0.0/24
  # arp-scan lists a host again for each duplicate reply (DUP: 2).
  grep -E '^198\.18\.0\.' "$work/out" | cut -f1 | sort -u >"$work/arp-peer"
  echo "  (arp-scan found $(wc -l <"$work/arp-peer") hosts; not in scanhost's rows: $(comm -23 "$work/arp-peer" "$work/arp-scanhost" | tr '\n' ' '))"
  ratio "lab /24 ARP MAC: scanhost" "lab /24 ARP MAC: arp-scan -I br0"
}

# The lab's /24 with every column and scanhost's defaults: 198.18.0.20
# answers ARP but drops SNMP, so its SNMP cells wait out the whole schedule.
lab_defaults_part() {
  echo "== the lab's /24, every column, defaults (198.18.0.20 drops SNMP)"
  measure "lab /24 defaults: scanhost" "$runs" "$scanhost" -q --format csv 198.18.0.0/24
  local rows timeouts
  rows=$(grep -cE '^198\.18\.0\.' "$work/out" || true)
  timeouts=$(grep -o ',TimeOut' "$work/out" | wc -l)
  grep -E '^198\.18\.0\.' "$work/out" | cut -d, -f1 >"$work/rows-defaults"
  PROBE_SNMP_WAIT=10 PROBE_SNMP_RETRIES=0 "$scanhost" -q --format csv 198.18.0.0/24 >"$work/out-modules" 2>/dev/null || true
  echo "  (rows: $rows, TimeOut cells: $timeouts; with the modules' own 10 s wait: rows $(grep -cE '^198\.18\.0\.' "$work/out-modules" || true), TimeOut cells $(grep -o ',TimeOut' "$work/out-modules" | wc -l), the same addresses: $(grep -E '^198\.18\.0\.' "$work/out-modules" | cut -d, -f1 | cmp -s - "$work/rows-defaults" && echo yes || echo no))"
  measure "lab /24 defaults: nmap snmp-sysdescr" 1 "${peer[@]}" nmap -n -sU -p161 --script snmp-sysdescr --script-args creds.snmp=:varnek 198.18.0.0/24
  echo "  (nmap found $(grep -c 'Host is up' "$work/out" || true) hosts up)"
  ratio "lab /24 defaults: scanhost" "lab /24 defaults: nmap snmp-sysdescr"
}

# The 45 live addresses of the sparse /16, one a line: spread over it by
# two strides that are prime to 256.
sparse_hosts() {
  awk 'BEGIN { for (i = 0; i < 45; i++) printf "198.19.%d.%d\n", (i * 73 + 5) % 256, (i * 29 + 17) % 253 + 1 }'
}

# A router namespace between the scanning side and the /16: it forwards to
# two host namespaces (40 addresses that answer everything, 5 that ignore
# ICMP echo) and drops the rest of 198.19.0.0/16 in a blackhole.
sparse_up() {
  local r=$sparse-r a=$sparse-a b=$sparse-b
  ip netns add "$r" && ip netns add "$a" && ip netns add "$b"
  ip link add sparse0 type veth peer name up0 netns "$r"
  ip addr add 198.18.2.1/30 dev sparse0 && ip link set sparse0 up
  ip route replace 198.19.0.0/16 via 198.18.2.2
  ip -n "$r" addr add 198.18.2.2/30 dev up0 && ip -n "$r" link set up0 up && ip -n "$r" link set lo up
  ip netns exec "$r" sysctl -qw net.ipv4.ip_forward=1
  ip -n "$r" route add blackhole 198.19.0.0/16
  local host octet=0
  for host in "$a" "$b"; do
    octet=$((octet + 4))
    ip -n "$r" link add "h$octet" type veth peer name eth0 netns "$host"
    ip -n "$r" addr add "198.18.3.$((octet + 1))/30" dev "h$octet" && ip -n "$r" link set "h$octet" up
    ip -n "$host" addr add "198.18.3.$((octet + 2))/30" dev eth0 && ip -n "$host" link set eth0 up
    ip -n "$host" link set lo up
    ip -n "$host" route add default via "198.18.3.$((octet + 1))"
    # Every closed SNMP port answers at once: no rate limit on ICMP errors.
    ip netns exec "$host" sysctl -qw net.ipv4.icmp_ratemask=0
  done
  ip netns exec "$b" sysctl -qw net.ipv4.icmp_echo_ignore_all=1
  local n=0 address
  while read -r address; do
    n=$((n + 1))
    if [ "$n" -le 40 ]; then host=$a dev=h4; else host=$b dev=h8; fi
    ip -n "$host" addr add "$address/32" dev eth0
    ip -n "$r" route add "$address/32" dev "$dev"
  done < <(sparse_hosts)
}

sparse_down() {
  ip link del sparse0 2>/dev/null || true
  local each
  for each in r a b; do ip netns del "$sparse-$each" 2>/dev/null || true; done
}

# The same /16 beside the stateless sweepers, each in its host-discovery
# mode (ICMP echo) at scanhost's 50,000 addresses a second and one second
# of listening after the last probe (the longest of scanhost's last waits,
# which follow the round trips seen down to half a second; its second asks
# go out among the first): zmap with an empty blocklist
# (its own refuses 198.18.0.0/15), masscan with an adapter port of its own.
# Both write to the link themselves, so they are given its interface,
# address and next hop's hardware address. Hosts found: distinct addresses.
sparse_sweepers() {
  local router_mac
  router_mac=$(ip -n "$sparse-r" -o link show up0 | grep -o 'link/ether [0-9a-f:]*' | cut -d' ' -f2)
  : >"$work/empty-blocklist"
  echo "== the same /16: scanhost beside zmap and masscan (ICMP echo, 50,000/s, 1 s listen)"
  local row="sparse /16, 45 live, sweepers"
  echo "  (scanhost: $(grep -c '^198\.19\.' "$work/out-scanhost" || true) of 45 hosts found)"
  measure "$row: zmap" "$runs" "${peer[@]}" zmap -q -M icmp_echoscan -i sparse0 -S 198.18.2.1 \
    -G "$router_mac" -b "$work/empty-blocklist" -r 50000 -c 1 -o - 198.19.0.0/16
  echo "  (zmap: $(grep -E '^198\.19\.' "$work/out" | sort -u | wc -l) of 45 hosts found; exit status $(cat "$work/status"))"
  # masscan at times never ends its wait (its threads miss each other's end
  # under load): stopped at the peer limit, killed if the interrupt is not
  # enough; run from the work folder, where an interrupt leaves paused.conf.
  measure "$row: masscan" "$runs" env -C "$work" timeout --signal=INT -k 10 "$peer_limit" \
    masscan --ping --adapter sparse0 --adapter-ip 198.18.2.1 --adapter-port 61234 \
    --router-mac "$router_mac" --rate 50000 --wait 1 198.19.0.0/16
  echo "  (masscan: $(grep -oE 'on 198\.19\.[0-9.]+' "$work/out" | sort -u | wc -l) of 45 hosts found; exit status $(cat "$work/status"))"
  awk -F'|' -v row="$row" '$1 == "sparse /16, 45 live, all columns: scanhost" { print row ": scanhost|" $2 "|" $3 "|" $4 }' \
    "$work/figures" >>"$work/figures"
  ratio "$row: scanhost" "$row: zmap"
  ratio "$row: scanhost" "$row: masscan"
}

sparse_part() {
  sparse=${SPARSE_NAME:-sparse$$}
  trap sparse_down EXIT
  sparse_down
  sparse_up
  echo "== a routed /16 (198.19.0.0/16), 45 live hosts (5 ignore ICMP echo), the rest dropped; all columns, defaults"
  measure "sparse /16, 45 live, all columns: scanhost" "$runs" "$scanhost" -q --format csv 198.19.0.0/16
  echo "  (rows: $(grep -c '^198\.19\.' "$work/out" || true) of 45; live hosts missing: $(sparse_hosts | grep -vxFf <(cut -d, -f1 "$work/out") | wc -l); exit status $(cat "$work/status"))"
  cp "$work/out" "$work/out-scanhost"
  measure "sparse /16, 45 live, all columns: nmap -sn" 1 "${peer[@]}" nmap -sn -n 198.19.0.0/16
  echo "  (nmap -sn found $(grep -c 'Host is up' "$work/out" || true) hosts)"
  ratio "sparse /16, 45 live, all columns: scanhost" "sparse /16, 45 live, all columns: nmap -sn"
  sparse_sweepers
  if [ ${#every[@]} -gt 0 ]; then
    echo "== the same /16 with -Pn (every address called), --snmp-wait 2, SysDescr only"
    measure "silent /16 -Pn SysDescr wait 2: scanhost" "$runs" "$scanhost" -q -n -Pn --snmp-wait 2 --snmp-retries 0 \
      --format csv --all --plugin "$plugins/agentlabel.so" 198.19.0.0/16
    echo "  (rows: $(grep -c '^198\.19\.' "$work/out" || true) of 65536; exit status $(cat "$work/status"))"
  fi
  sparse_down
  trap - EXIT
}

# The rows of the table and a bar chart of their wall ratios.
summary() {
  echo
  echo "| work | scanhost wall | peer | peer wall | ratio |"
  echo "|---|---|---|---|---|"
  # A peer stopped at PEER_LIMIT took at least that long: its ratio is a bound.
  awk -F'|' -v limit="$peer_limit" 'NR == FNR { wall[$1] = $2; peak[$1] = $4; next }
    { split($1, a, ": "); split($2, b, ": "); stopped = wall[$2] >= limit - 0.5
      printf "| %s | %.2f s | %s | %s%.2f s%s | %s%.2fx |\n", a[1], wall[$1], b[2], stopped ? ">= " : "",
             wall[$2], stopped ? " (stopped)" : "", stopped ? "<= " : "", $3 }' \
    "$work/figures" "$work/ratios"
  awk -F'|' '$1 == "silent /20 SysDescr: scanhost" { printf "\npeak memory of the silent /20: %.1f MB\n", $4 / 1024 }
    $1 == "--compare 1,000,000 rows: scanhost" { printf "--compare against 1,000,000 rows: %.2f s, peak memory %.1f MB\n", $2, $4 / 1024 }
    $1 ~ /scattered targets from -iL: scanhost$/ { split($1, a, ": "); printf "peak memory reading %s: %.1f MB\n", a[1], $4 / 1024 }
    $1 == "closed loopback /16, every module: scanhost" { printf "closed loopback /16, every module: %.2f s, peak memory %.1f MB\n", $2, $4 / 1024 }' "$work/figures"
  local svg=${BENCH_SVG:-bench-ratios.svg}
  awk -F'|' -v rows="$(wc -l <"$work/ratios")" '
    BEGIN { h = 40 + rows * 34; printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"%d\" font-family=\"sans-serif\" font-size=\"13\">\n", h
            print "<text x=\"10\" y=\"20\">scanhost wall time as a multiple of its peer (shorter is faster; the line is 1x)</text>" }
    { split($1, a, ": "); r = $3; w = r * 200; if (w > 440) w = 440; y = 34 + (NR - 1) * 34
      printf "<text x=\"10\" y=\"%d\">%s</text>\n", y + 16, a[1]
      printf "<rect x=\"300\" y=\"%d\" width=\"%.1f\" height=\"20\" fill=\"%s\"/>\n", y + 2, w, r <= 1 ? "#3a7" : "#c53"
      printf "<text x=\"%.1f\" y=\"%d\">%.2fx</text>\n", 306 + w, y + 16, r }
    END { printf "<line x1=\"500\" y1=\"30\" x2=\"500\" y2=\"%d\" stroke=\"#444\" stroke-dasharray=\"4\"/>\n</svg>\n", 40 + rows * 34 }' \
    "$work/ratios" >"$svg"
  echo "bar chart: $svg"
}

case "${BENCH_PART:-}" in
  loopback) loopback_part; exit 0 ;;
  compare) compare_part; exit 0 ;;
  wide) wide_part; exit 0 ;;
  store) store_part; exit 0 ;;
  answering) answering_part; exit 0 ;;
  lab) lab_part; exit 0 ;;
  lab-arp) lab_arp_part; exit 0 ;;
  lab-defaults) lab_defaults_part; exit 0 ;;
  sparse)
    if "$scanhost" --help | grep -E -- '--no-discovery' >/dev/null; then every=(-Pn); fi
    sparse_part; exit 0 ;;
esac

lab=runbench
trap 'rm -rf "$work"' EXIT
echo "scanhost benchmarks, $(date -u +%Y-%m-%dT%H:%MZ), $(nproc) cores, medians"
BENCH_PART=loopback BENCH_WORK=$work unshare -n bash "$here/bench/run.sh" "$build" "$runs"
BENCH_PART=wide BENCH_WORK=$work unshare -n bash "$here/bench/run.sh" "$build" "$runs"
BENCH_PART=store BENCH_WORK=$work unshare -n bash "$here/bench/run.sh" "$build" "$runs"
BENCH_PART=answering BENCH_WORK=$work unshare -n bash "$here/bench/run.sh" "$build" "$runs"
trap 'lab/labctl down "$lab" >/dev/null 2>&1; rm -rf "$work"' EXIT
lab/labctl up "$lab" --crowd --slow-arp >/dev/null
BENCH_PART=lab BENCH_WORK=$work lab/labctl exec "$lab" -- bash "$here/bench/run.sh" "$build" "$runs"
# The defaults row in the lab as a user's network has it: no slow ARP host.
lab/labctl up "$lab" --crowd >/dev/null
BENCH_PART=lab-defaults BENCH_WORK=$work lab/labctl exec "$lab" -- bash "$here/bench/run.sh" "$build" "$runs"
summary
