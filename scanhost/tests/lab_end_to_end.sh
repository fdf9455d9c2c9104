#!/usr/bin/env bash
# scanhost with every built module over the lab, from its scanning side: a
# table of command lines (filters, --all, --only, -n, --columns, targets from
# a file, standard input and exclusions), each against the rows it must give.
# Needs root (skips with 77 otherwise).
#   lab_end_to_end.sh WITH_LAB SCANHOST LAB_NAME
set -uo pipefail

if [ "${1:-}" != "--inside" ]; then
  with_lab=$1 scanhost=$2 name=$3
  if [ "$(id -u)" -ne 0 ]; then
    echo "skipping: the lab needs root to create network namespaces"
    exit 77
  fi
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  "$with_lab" "$name" -- bash "$0" --inside "$scanhost" "$work"
  exit $?
fi

# Inside the lab's scanning namespace.
scanhost=$2 work=$3
failed=0

printf '198.18.0.1\n198.18.0.10-21  # the lab hosts\n' >"$work/targets"
printf '# the silent host\n198.18.0.20\n' >"$work/skip"

# check NAME EXPECTED [ARGS...]: runs scanhost -q --format csv ARGS (input
# from $stdin_text when set; every address called, -Pn, unless $discovery
# is set) and compares its rows, uptimes made UPTIME and round trips PING.
check() {
  local case_name=$1 expected=$2
  shift 2
  local status
  local every=(-Pn)
  [ -n "${discovery:-}" ] && every=()
  printf '%s' "${stdin_text:-}" | "$scanhost" -q --format csv "${every[@]}" "$@" >"$work/out" 2>"$work/errors"
  status=$?
  tr -d '\r' <"$work/out" |
    sed -E 's/,( {0,3}[0-9]{1,3} days [0-9]{2}:[0-9]{2}:[0-9]{2})(,|$)/,UPTIME\2/; s/^([0-9.]+),(<1|[0-9]+) ms/\1,PING/' >"$work/seen"
  if [ "$status" -ne 0 ]; then
    echo "FAIL $case_name: exit status $status"; cat "$work/errors"; failed=1
  elif ! diff -u <(printf '%s\n' "$expected") "$work/seen"; then
    echo "FAIL $case_name: rows differ (diff above)"; failed=1
  else
    echo "ok $case_name"
  fi
}

header='address,Name,ARP MAC,Vendor,SysName,SysDescr,Aliases,SystimeUp,SysObjectID,Maker,SysLocation,SysContact'
switch='"Lab switch 48-port gigabit, firmware 7.4.2 build 1187 (2026-03-02), stack member 2 of 3, rack B4 slot 17, uplinks 49-52 to core, maintained by the network team"'
system='1.3.6.1.4.1.8072.3.2.10,net-snmp (8072),Lab rack B4,noc@lab.invalid'  # net-snmp on Linux
# The lab's hardware addresses are locally administered (0A:...), and said so.
local='(locally administered)'
row1="198.18.0.1,,0A:1B:2C:3D:4E:01,$local,,,,,,,,"
row10="198.18.0.10,router.lab,0A:1B:2C:3D:4E:10,$local,lab-h10,Lab router 1,<alpha><beta>,UPTIME,$system"
row11="198.18.0.11,switch.lab,0A:1B:2C:3D:4E:11,$local,lab-h11,$switch,<core-switch.lab>,UPTIME,$system"
row12="198.18.0.12,printer-hosts.lab,0A:1B:2C:3D:4E:12,$local,lab-h12,\"Lab printer, 3rd floor\",,UPTIME,$system"
row20="198.18.0.20,,0A:1B:2C:3D:4E:20,$local,TimeOut,TimeOut,,TimeOut,TimeOut,,TimeOut,TimeOut"
row21="198.18.0.21,,0A:1B:2C:3D:4E:21,$local,,,,,,,,"
row99='198.18.0.99,,,,TimeOut,TimeOut,,TimeOut,TimeOut,,TimeOut,TimeOut'
hosts=(198.18.0.1 198.18.0.10-12 198.18.0.20-21 198.18.0.99)

# By default only addresses where a plug-in answered; --all lists them all.
check answered_only "$(printf '%s\n' "$header" "$row1" "$row10" "$row11" "$row12" "$row20" "$row21")" \
  "${hosts[@]}"
check all "$(printf '%s\n' "$header" "$row1" "$row10" "$row11" "$row12" "$row20" "$row21" "$row99")" \
  --all "${hosts[@]}"
# TimeOut is no answer for --only.
check only_agents "$(printf '%s\n' "$header" "$row10" "$row11" "$row12")" \
  --only SysDescr "${hosts[@]}"
# -n: no Name column. 198.18.0.13 has aliases in the hosts file and nothing else.
check no_names_columns "$(printf '%s\n' 'address,ARP MAC,Aliases' \
  '198.18.0.1,0A:1B:2C:3D:4E:01,' '198.18.0.10,0A:1B:2C:3D:4E:10,<alpha><beta>' \
  '198.18.0.11,0A:1B:2C:3D:4E:11,<core-switch.lab>' '198.18.0.12,0A:1B:2C:3D:4E:12,' \
  '198.18.0.21,0A:1B:2C:3D:4E:21,')" \
  -n --columns 'ARP MAC,Aliases' --text-size 64 198.18.0.1,198.18.0.10-12 198.18.0.21 198.18.0.99
# The list's order; the Name alone decides when no plug-in column shows.
check columns_reordered "$(printf '%s\n' 'address,SysDescr,Name' '198.18.0.10,Lab router 1,router.lab' \
  "198.18.0.11,$switch,switch.lab" '198.18.0.12,"Lab printer, 3rd floor",printer-hosts.lab')" \
  --columns SysDescr,Name 198.18.0.10-12
check name_only "$(printf '%s\n' 'address,Name' '198.18.0.10,router.lab' '198.18.0.11,switch.lab' \
  '198.18.0.12,printer-hosts.lab' '198.18.0.13,many.lab')" \
  --columns Name 198.18.0.1 198.18.0.10-13 198.18.0.99
# Targets from a file, with exclusions from the command line and a file.
check target_file_and_exclusions "$(printf '%s\n' 'address,ARP MAC' '198.18.0.1,0A:1B:2C:3D:4E:01' \
  '198.18.0.10,0A:1B:2C:3D:4E:10' '198.18.0.11,0A:1B:2C:3D:4E:11' '198.18.0.12,0A:1B:2C:3D:4E:12' \
  '198.18.0.21,0A:1B:2C:3D:4E:21')" \
  --columns 'ARP MAC' -iL "$work/targets" --exclude 198.18.0.13-15,198.18.0.16-19 --exclude-file "$work/skip"
stdin_text=$'198.18.0.11\n198.18.0.10 # router\n' \
  check targets_from_stdin "$(printf '%s\n' 'address,Name' '198.18.0.10,router.lab' '198.18.0.11,switch.lab')" \
  --columns Name -iL -

# Vendor from the IEEE registry that ieee-data installs: .23 has Cisco's
# prefix; .22 is no host.
check vendor "$(printf '%s\n' 'address,ARP MAC,Vendor' '198.18.0.21,0A:1B:2C:3D:4E:21,(locally administered)' \
  '198.18.0.23,00:00:0C:00:00:23,"Cisco Systems, Inc"')" \
  -n --columns 'ARP MAC,Vendor' 198.18.0.21-23

# Discovery: the lab's hosts answer ARP (the silent one too), our own
# address answers over loopback; nobody has 198.18.0.99 and 198.18.0.13,
# which get no module call (their cells stay empty under --all).
discovery=1 check discovery "$(printf '%s\n' 'address,Ping,ARP MAC,SysDescr' \
  '198.18.0.1,PING,0A:1B:2C:3D:4E:01,' '198.18.0.10,PING,0A:1B:2C:3D:4E:10,Lab router 1' \
  '198.18.0.13,,,' '198.18.0.20,PING,0A:1B:2C:3D:4E:20,TimeOut' '198.18.0.21,PING,0A:1B:2C:3D:4E:21,' \
  '198.18.0.99,,,')" \
  --all -n --columns 'Ping,ARP MAC,SysDescr' 198.18.0.1 198.18.0.10 198.18.0.13 198.18.0.20-21 198.18.0.99

# JSON Lines: one whole row object per line, then the run's record (whose
# times vary).
"$scanhost" -q --format jsonl --columns 'Name,ARP MAC' 198.18.0.10,198.18.0.99,198.18.0.21 >"$work/jsonl"
expected_jsonl='{"address":"198.18.0.10","cells":{"Name":"router.lab","ARP MAC":"0A:1B:2C:3D:4E:10"},"values":{"mac":"0A:1B:2C:3D:4E:10"}}
{"address":"198.18.0.21","cells":{"Name":"","ARP MAC":"0A:1B:2C:3D:4E:21"},"values":{"mac":"0A:1B:2C:3D:4E:21"}}
{"scan":{"format":1,"version":"VERSION","command":"COMMAND","started":"TIME","finished":"TIME","targets":["198.18.0.10","198.18.0.99","198.18.0.21"],"addresses":3,"columns":["Name","ARP MAC"],"interrupted":false}}'
seen_jsonl=$(sed -E -e 's/"version":"[0-9.]+"/"version":"VERSION"/' -e 's/"command":"[^"]*"/"command":"COMMAND"/' \
  -e 's/"(started|finished)":"[0-9T:Z-]+"/"\1":"TIME"/g' "$work/jsonl")
if [ "$seen_jsonl" = "$expected_jsonl" ]; then
  echo "ok jsonl"
else
  echo "FAIL jsonl:"; cat "$work/jsonl"; failed=1
fi

[ "$failed" -eq 0 ] && echo "ok: every command line gave the lab's rows"
exit "$failed"
