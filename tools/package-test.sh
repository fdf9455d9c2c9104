#!/usr/bin/env bash
# The Debian package as a user gets it: builds it with CPack from the default
# build tree, has lintian check it (any error or warning fails), installs it
# with dpkg, finds the licence, changelog and README in its doc folder, scans loopback with the installed
# /usr/bin/scanhost (in a network namespace of its own, where nothing else
# answers), checks the man page and the completion are where the system looks,
# and removes the package again on every way out. As root.
#   tools/package-test.sh [BUILD_DIR]    (default build/default, already built)
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
mapfile -t modules < <(grep '^[a-z]' modules.txt)

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test.sh: skipping: installing a package needs root"
  exit 77
fi
if dpkg-query -W -f='${Status}' scanhost 2>/dev/null | grep -q 'ok installed'; then
  echo "package-test.sh: a scanhost package is installed already; not touching it (dpkg --purge scanhost first)" >&2
  exit 1
fi

work=$(mktemp -d)
installed=0
cleanup() {
  if [ "$installed" -eq 1 ]; then
    if ! dpkg --purge scanhost >"$work/remove.log" 2>&1 || [ -e /usr/bin/scanhost ]; then
      echo "FAIL: dpkg --purge scanhost left it installed"
      cat "$work/remove.log"
      rm -rf "$work"
      exit 1
    fi
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAIL: cpack -G DEB"; exit 1; }
package=$(ls "$work"/package/scanhost_*.deb 2>/dev/null | head -n 1)
[ -n "$package" ] || { cat "$work/cpack.log"; echo "FAIL: no package built"; exit 1; }
echo "built $(basename "$package")"

# What Debian's archive checks: lintian without a single error or warning
# (information and pedantic notes are shown, not counted).
if command -v lintian >/dev/null; then
  lintian --tag-display-limit 0 "$package" >"$work/lintian.log" 2>&1
  if grep -qE '^[EW]: ' "$work/lintian.log"; then
    fail "lintian: $(grep -cE '^[EW]: ' "$work/lintian.log") errors or warnings"
    grep -E '^[EW]: ' "$work/lintian.log" | sed 's/^/  /'
  else
    echo "lintian: no error, no warning"
  fi
else
  fail "lintian is not installed (bash tools/install-deps.sh native installs it)"
fi
# The modules are private: no maintainer scripts (no ldconfig).
dpkg-deb --ctrl-tarfile "$package" | tar -t | grep -qE '^\./(postinst|postrm|preinst|prerm)$' &&
  fail "the package has maintainer scripts: $(dpkg-deb --ctrl-tarfile "$package" | tar -t | paste -sd' ')"

installed=1
dpkg -i "$package" >"$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL: dpkg -i"; exit 1; }

installed_modules=()
for module in "${modules[@]}"; do installed_modules+=("/usr/lib/scanhost/plugins/$module.so"); done
for file in /usr/bin/scanhost "${installed_modules[@]}" \
            /usr/share/man/man1/scanhost.1.gz /usr/share/bash-completion/completions/scanhost \
            /usr/share/doc/scanhost/{copyright,changelog.Debian.gz,README.md}; do
  dpkg -S "$file" >/dev/null 2>&1 || fail "the package does not own $file"
done

grep -q '^License: Expat' /usr/share/doc/scanhost/copyright &&
  grep -q 'Permission is hereby granted, free of charge' /usr/share/doc/scanhost/copyright ||
  fail "the copyright file does not hold the MIT (Expat) licence"

# The installed program finds the installed modules by itself, and names their
# folder as it is: /usr/lib/..., not /usr/bin/../lib/...
found=$(/usr/bin/scanhost --list-plugins -v 2>&1 | grep -c '^/usr/lib/scanhost/plugins/.*\.so$')
[ "$found" -eq ${#modules[@]} ] ||
  { fail "scanhost --list-plugins found $found of ${#modules[@]} installed modules"; /usr/bin/scanhost --list-plugins -v; }

# Loopback in a namespace of its own: the SNMP port is closed, so the scan
# ends at once; every module's column shows in the header, and the address
# in its row (--all: nothing answers there).
unshare --net sh -c 'ip link set lo up && exec /usr/bin/scanhost -q --all --format csv 127.0.0.1' \
  >"$work/scan.csv" 2>"$work/scan.err"
status=$?
[ "$status" -eq 0 ] || fail "the installed scanhost exited with $status: $(cat "$work/scan.err")"
header=$(head -n 1 "$work/scan.csv" | tr -d '\r')
for column in SysName SysDescr SystimeUp SysObjectID SysLocation SysContact Aliases "ARP MAC"; do
  grep -q "$column" <<<"$header" || fail "column $column missing from '$header'"
done
tr -d '\r' <"$work/scan.csv" | grep -q '^127\.0\.0\.1,' || fail "no row for 127.0.0.1"
echo "scan of 127.0.0.1 with the installed scanhost:"
tr -d '\r' <"$work/scan.csv" | sed 's/^/  /'

if command -v man >/dev/null; then
  man -w scanhost 2>/dev/null | grep -qx /usr/share/man/man1/scanhost.1.gz ||
    fail "man -w scanhost does not find the installed page"
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "ok: the package installs, scans loopback and comes off again"
