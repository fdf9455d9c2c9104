#!/usr/bin/env bash
# Makes the README's week of history: seven daily scans of the lab's /24
# into one SQLite store, each day's clock set for scanhost by libfaketime,
# with the lab changed between the days:
#   day 2  the printer (.12) gets a new SysName (its agent restarts with it)
#   day 3  the router's agent (.10) restarts
#   day 4  the host without an agent (.21) is gone (its link down)
#   day 6  .21 is back
#   day 7  the machine with the Cisco hardware address (.23) moved to .24
# then prints day 7's --compare last and the --history of .10, .12, .21 and the
# moved hardware address, as the README shows them. Run as root after
# building (needs faketime: apt-get install faketime):
#   bash tools/history-example.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
scanhost=$build/scanhost/scanhost
lab=${HISTORY_LAB:-histex}
state=/run/probe-lab/$lab
[ "$(id -u)" -eq 0 ] || { echo "history-example.sh: run as root (the lab)" >&2; exit 1; }
command -v faketime >/dev/null || { echo "history-example.sh: needs faketime" >&2; exit 1; }
[ -x "$scanhost" ] || { echo "history-example.sh: build first (no $scanhost)" >&2; exit 1; }

work=$(mktemp -d)
trap 'lab/labctl down "$lab" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
lab/labctl up "$lab" >/dev/null
store=$work/inventory.sqlite
columns='ARP MAC,SysName,SystimeUp'

# restart_agent OCTET: stops the lab's snmpd of .OCTET by its pid and
# starts it again from its configuration, as labctl started it; waits
# (bounded) until it listens.
restart_agent() {
  local octet=$1 dir=$state/snmpd-$1 pid
  pid=$(cat "$state/h$octet.snmpd.pid")
  kill "$pid"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  SNMP_PERSISTENT_DIR=$dir/persistent MIBDIRS=$dir/mibs \
    ip netns exec "$lab-h$octet" snmpd -f -C -c "$dir/snmpd.conf" -m "" -Lf "$dir/snmpd.log" \
    </dev/null >>"$dir/snmpd.out" 2>&1 &
  echo $! >"$state/h$octet.snmpd.pid"
  for _ in $(seq 50); do
    [ -n "$(ip netns exec "$lab-h$octet" ss -H -uln 'sport = :161')" ] && return 0
    sleep 0.1
  done
  echo "history-example.sh: snmpd of .$octet did not come back" >&2
  return 1
}

# day N [ARGS...]: scanhost on day N's clock (2026-12-0N+6, 09:00 UTC), in
# the lab, recording into the store; the clock that times the waits stays
# true.
day() {
  local n=$1
  shift
  lab/labctl exec "$lab" -- env TZ=UTC FAKETIME_DONT_FAKE_MONOTONIC=1 \
    faketime -f "@2026-12-$(printf %02d $((n + 6))) 09:00:00" \
    "$scanhost" -q -n --store "$store" --site lab --columns "$columns" "$@" 198.18.0.0/24
}

# The agents' uptimes grow between the days as they would: a few seconds
# here stand for a day.
for n in 1 2 3 4 5 6 7; do
  case $n in
    2) sed -i 's/^sysname .*/sysname printer-3f/' "$state/snmpd-12/snmpd.conf"
       restart_agent 12 ;;
    3) restart_agent 10 ;;
    4) ip -n "$lab-h21" link set eth0 down ;;
    6) ip -n "$lab-h21" link set eth0 up ;;
    7) ip -n "$lab-h23" addr del 198.18.0.23/24 dev eth0
       ip -n "$lab-h23" addr add 198.18.0.24/24 dev eth0 ;;
  esac
  sleep 3
  if [ "$n" = 7 ]; then
    echo "\$ scanhost -q -n --store inventory.sqlite --site lab --columns '$columns' --compare last 198.18.0.0/24"
    day "$n" --compare last 2>&1 || true
  else
    day "$n" --compare last >/dev/null 2>&1 || true
  fi
done
for subject in 198.18.0.10 198.18.0.12 198.18.0.21 00:00:0c:00:00:23; do
  echo "\$ scanhost --store inventory.sqlite --history $subject"
  "$scanhost" --store "$store" --history "$subject"
done
echo "\$ scanhost --store inventory.sqlite --history 198.18.0.21 --format json"
"$scanhost" --store "$store" --history 198.18.0.21 --format json
