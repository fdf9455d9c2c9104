#!/usr/bin/env bash
# The Windows part of the test run: builds the 32-bit plug-in DLLs and their
# zip, checks the DLLs' export and import tables, and runs the Windows test
# host over them under 32-bit Wine (through qemu-i386) in a network namespace
# of its own, with three snmpd, a hosts file, a test IP Helper and Xvfb; then
# the same host and DLLs built for x64 under 64-bit Wine, which runs natively.
# Needs root. Works from a checkout in any folder, /tmp too.
set -euo pipefail
cd "$(dirname "$0")/.."
# The physical path: the Wine sandbox binds the build folder by it.
source_dir=$(pwd -P)
build=$source_dir/build/windows-x86
begin_all=$(date +%s)
elapsed() { echo $(($(date +%s) - $1)); }
mapfile -t modules < <(grep '^[a-z]' modules.txt)

# Cases of every part, counted apart: a part that could not run counts as
# skipped (no root) or failed (a build that broke), never as passed. The last
# line is "N passed, M failed, K skipped"; the exit code is 0 only when
# nothing failed and everything ran, 77 when the whole run was skipped.
passed=0 failed=0 skipped=0
summary() { echo "$passed passed, $failed failed, $skipped skipped"; }

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP the Windows part: needs root (network namespace, binfmt_misc, Wine under qemu)"
  skipped=1
  summary
  exit 77
fi

bash tools/install-deps.sh windows

begin=$(date +%s)
if ! { cmake --preset windows-x86 >/dev/null &&
       cmake --build --preset windows-x86 -j2 &&
       cmake --build --preset windows-x86 --target package-dlls; }; then
  echo "FAIL build of the DLLs and the test host: nothing else could run"
  failed=1
  summary
  exit 1
fi
echo "build: $(elapsed "$begin") s"

# The 64-bit build of the same code: see the run under wine64 below for why.
begin=$(date +%s)
build64=$source_dir/build/windows-x64
built64=1
if ! { cmake --preset windows-x64 >/dev/null &&
       cmake --build --preset windows-x64 -j2 --target probe_dll_host "${modules[@]}"; }; then
  echo "FAIL build of the 64-bit DLLs and test host: the run under 64-bit Wine is left out"
  failed=$((failed + 1))
  built64=0
fi
echo "64-bit build: $(elapsed "$begin") s"

# Adds a part's PASS and FAIL lines to the counts.
count_lines() {
  passed=$((passed + $(grep -c '^PASS ' <<<"$1" || true)))
  failed=$((failed + $(grep -c '^FAIL ' <<<"$1" || true)))
}

dlls=()
for plugin in "${modules[@]}"; do dlls+=("$build/dlls/$plugin.dll"); done
echo "== export and import tables"
tables=$(bash windows_test_host/check-dlls.sh "${dlls[@]}" || true)
echo "$tables"
count_lines "$tables"
# The check itself must refuse an image that is not a plug-in DLL.
if bash windows_test_host/check-dlls.sh "$build/windows_test_host/probe_dll_host.exe" >/dev/null; then
  echo "FAIL check-dlls.sh accepted the test host executable"
  failed=$((failed + 1))
else
  echo "PASS check-dlls.sh refuses the test host executable"
  passed=$((passed + 1))
fi
echo "== sizes"
for dll in "${dlls[@]}" "$build"/probe-columns-*-win32.zip; do
  [ -f "$dll" ] && printf '%8d bytes  %s\n' "$(stat -c %s "$dll")" "$(basename "$dll")"
done

# Everything created below is undone on exit, whatever happens.
scratch=$(mktemp -d "$build/wine-run.XXXXXX")
mounted_binfmt=0
registered_binfmt=""
undo() {
  local code=$?
  trap - EXIT
  [ -n "$registered_binfmt" ] && echo -1 >"/proc/sys/fs/binfmt_misc/$registered_binfmt"
  [ "$mounted_binfmt" -eq 1 ] && umount /proc/sys/fs/binfmt_misc
  rm -rf "$scratch"
  echo "Windows part: $(elapsed "$begin_all") s in all"
  if [ "$code" -ne 0 ] && [ "$failed" -eq 0 ]; then
    echo "FAIL the Windows part stopped early (status $code)"
    failed=1
  fi
  summary
  [ "$failed" -gt 0 ] && code=1
  exit "$code"
}
trap undo EXIT

# The binfmt_misc entry below is machine-wide: Wine runs from several
# checkouts on one machine take turns, so that none removes the entry while
# another still runs Wine through it.
exec 8>/run/lock/probe-columns-wine.lock
if ! flock -w 1800 8; then
  echo "FAIL test host under Wine: another checkout's Wine run held the machine for 30 minutes"
  failed=$((failed + 1))
  exit 1
fi

# 32-bit Wine is an i386 Linux program: a kernel without 32-bit support runs
# it through qemu, whose binfmt_misc entry is made here if none exists yet.
binfmt=/proc/sys/fs/binfmt_misc
if ! mountpoint -q "$binfmt"; then
  mount -t binfmt_misc binfmt_misc "$binfmt"
  mounted_binfmt=1
fi
i386_magic=7f454c4601010100000000000000000002000300
i386_entry=$(grep -ls "^magic $i386_magic" "$binfmt"/* 2>/dev/null | head -n 1 || true)
# The host skips what Wine under emulation cannot run (it tells why).
under_qemu=0
if [ -n "$i386_entry" ]; then
  grep -qs '^interpreter .*qemu' "$i386_entry" && under_qemu=1
elif ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  under_qemu=1
  registered_binfmt=probe-columns-i386
  printf '%s' ":$registered_binfmt:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:/usr/bin/qemu-i386:F" \
    >"$binfmt/register"
fi

# The test network: see windows_test_host/test_network.h for what the host expects.
cat >"$scratch/hosts" <<HOSTS
127.0.0.1 localhost
127.0.1.1 $(hostname)
127.0.0.5 official5 alpha beta
127.0.0.6 official6 alpha
127.0.0.7 official7
HOSTS
echo "nameserver 127.0.0.1" >"$scratch/resolv.conf"
# The SNMPv3 users and system group of windows_test_host/snmp_v3_cases.cpp;
# also on 127.0.0.4:1161 for PROBE_SNMP_PORT, where 161 stays closed.
cat >"$scratch/snmpd.conf" <<'CONF'
agentaddress udp:127.0.0.1:161,udp:127.0.0.4:1161
rocommunity varnek
sysdescr Probe Columns test agent
sysname probe-test-agent
syslocation Test rack 1
syscontact noc@test.invalid
createUser win-none
createUser win-md5 MD5 "md5-secret-1"
createUser win-sha256 SHA-256 "auth-secret-256" AES "priv-secret-aes"
createUser win-sha-des SHA "auth-secret-sha" DES "priv-secret-des"
createUser win-sha512 SHA-512 "auth-secret-512" AES-256 "priv-secret-256"
rouser win-none noauth
rouser win-md5 auth
rouser win-sha256 priv
rouser win-sha-des priv
rouser win-sha512 priv
CONF
# The description of windows_test_host/test_network.h's kLongAgentDescription.
cat >"$scratch/long-snmpd.conf" <<'CONF'
agentaddress udp:127.0.0.2:161
rocommunity varnek
sysdescr Probe Columns long test agent: a system description of more than one hundred and twenty-eight bytes, so that every BER length of the reply takes the long form
CONF
cat >"$scratch/silent-snmpd.conf" <<'CONF'
agentaddress udp:127.0.0.3:161
rocommunity another-community
CONF

to_windows() { echo "Z:${1//\//\\}"; }
# Runs the test host of one build in a fresh sandbox and adds its counts.
#   run_host LABEL BUILD-DIR WINE-LOADER UNDER-QEMU(0 or 1)
# The sandbox is given the folder that holds both builds, the scratch folder
# and the prefix, so that all of them stay visible in it.
run_host() {
  local label=$1 dir=$2 loader=$3 status=0 log=$scratch/host-$1.log counts
  echo "== test host under $label Wine"
  PROBE_WINE_UNDER_QEMU=$4 unshare --net --mount --pid --mount-proc --fork --kill-child \
    bash windows_test_host/wine-sandbox.sh "$source_dir/build" "$scratch" "$build/wine-prefix" \
    "$(to_windows "$dir/windows_test_host/probe_dll_host.exe")" "$(to_windows "$dir/dlls")" \
    "$loader" 2>&1 | tee "$log" || status=$?
  # The host ends with "N passed, M failed, K skipped" (lines in CR LF); a run
  # that ended without it, or with a status its counts don't explain, is one
  # more failure.
  counts=$(tr -d '\r' <"$log" |
           sed -nE 's/^([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/p' | tail -n 1)
  if [ -z "$counts" ]; then
    echo "FAIL test host under $label Wine: ended without its summary (status $status)"
    failed=$((failed + 1))
    return
  fi
  local host_passed host_failed host_skipped
  read -r host_passed host_failed host_skipped <<<"$counts"
  passed=$((passed + host_passed))
  failed=$((failed + host_failed))
  skipped=$((skipped + host_skipped))
  if [ "$host_failed" -eq 0 ] && [ "$status" -ne 0 ]; then
    echo "FAIL test host under $label Wine: no case failed, yet it ended with status $status"
    failed=$((failed + 1))
  fi
}

run_host 32-bit "$build" /usr/lib/wine/wine "$under_qemu"
# 32-bit Wine under qemu-i386 crashes when several threads make socket calls
# at once, so the 32-bit run skips the concurrent Scans. The same code built
# for x64 runs here under 64-bit Wine, natively, where those cases run; the
# prefix is the one above (a 64-bit prefix with its 32-bit half).
if [ "$built64" -eq 1 ]; then
  run_host 64-bit "$build64" /usr/lib/wine/wine64 0
fi
exit 0
