#!/usr/bin/env bash
# Installs what the project needs on a fresh Debian 12 machine (run as root).
#   install-deps.sh native    compilers, test libraries, the real peers, clang-format and
#                             clang-tidy (tools/lint.sh)
#   install-deps.sh windows   the mingw-w64 cross compilers, 32- and 64-bit Wine, Xvfb
#   install-deps.sh bench     the tools the benchmarks compare against
#   install-deps.sh browser   a headless browser for the HTML report's test
#   install-deps.sh all       everything above
set -euo pipefail

native=(cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-14-dev libgtest-dev
        libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev libssl-dev snmpd snmp dnsmasq-base iproute2
        procps binutils dpkg-dev man-db lintian python3 python3-jsonschema ieee-data)
windows=(cmake ninja-build g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 zip wine wine32:i386 wine64 qemu-user
         xvfb snmpd iproute2 util-linux python3)
bench=(nmap onesixtyone arp-scan hyperfine time)
browser=(chromium)

wanted=()
for group in "${@:-native}"; do
  case "$group" in
    native) wanted+=("${native[@]}") ;;
    windows) wanted+=("${windows[@]}") ;;
    bench) wanted+=("${bench[@]}") ;;
    browser) wanted+=("${browser[@]}") ;;
    all) wanted+=("${native[@]}" "${windows[@]}" "${bench[@]}" "${browser[@]}") ;;
    *) echo "install-deps.sh: unknown group '$group' (native, windows, bench, browser, all)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps.sh: missing packages (${missing[*]}); run as root to install them" >&2
  exit 1
fi
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine often runs an apt of its own at boot: wait for its lock
# (at most PROBE_APT_LOCK_WAIT seconds, 10 minutes by default) instead of
# failing, and say so.
lock_wait=${PROBE_APT_LOCK_WAIT:-600}
holder=$(pgrep -a -x 'apt|apt-get|aptitude|dpkg|unattended-upgr|packagekitd' 2>/dev/null | head -n 1 || true)
if [ -n "$holder" ]; then
  echo "install-deps.sh: another package manager is running ($holder); waiting up to ${lock_wait} s for its lock" >&2
fi
apt-get update -qq -o DPkg::Lock::Timeout="$lock_wait"
# snmpd's package would start a system agent; the tests run their own. The
# policy that forbids it would block every service start on the machine if
# it stayed, so it goes on every way out, a failed install or Ctrl-C too.
# (PROBE_POLICY_RC_D points elsewhere only for the test of this script.)
policy=${PROBE_POLICY_RC_D:-/usr/sbin/policy-rc.d}
if [ ! -e "$policy" ]; then
  trap 'rm -f "$policy"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  printf '#!/bin/sh\nexit 101\n' >"$policy"
  chmod +x "$policy"
fi
apt-get install -y -qq -o DPkg::Lock::Timeout="$lock_wait" "${missing[@]}"
