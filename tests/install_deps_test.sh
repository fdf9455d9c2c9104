#!/usr/bin/env bash
# tools/install-deps.sh against stand-in apt-get, dpkg-query and id in a
# scratch folder: the policy that keeps package scripts from starting
# services must be in place during the install and gone afterwards, however
# the install ends; a policy that was there before is left alone; both apt-get
# calls wait for the package lock instead of failing on a busy machine. The
# machine's own policy file and packages are never touched.
set -euo pipefail

script=$(cd "$(dirname "$0")/.." && pwd)/tools/install-deps.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/install-deps-test.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mkdir "$scratch/bin"
# Every package looks missing, and the caller looks like root.
printf '#!/bin/sh\nexit 1\n' >"$scratch/bin/dpkg-query"
printf '#!/bin/sh\necho 0\n' >"$scratch/bin/id"
# apt-get: "update" succeeds; "install" notes whether the policy is in place
# and refuses starts, then ends as STUB_INSTALL says.
cat >"$scratch/bin/apt-get" <<'STUB'
#!/bin/sh
echo "$1 $*" >>"$STUB_CALLS"
[ "$1" = update ] && exit 0
if [ -x "$PROBE_POLICY_RC_D" ] && ! "$PROBE_POLICY_RC_D"; then echo yes; else echo no; fi >"$STUB_SEEN"
case "$STUB_INSTALL" in
  ok) exit 0 ;;
  fail) exit 100 ;;
  terminated) kill -TERM "$PPID"; exit 0 ;;
esac
STUB
chmod +x "$scratch/bin/"*

# label | install ends | policy before | status | policy seen | policy after
cases=(
  "failed install|fail|none|100|yes|none"
  "install that works|ok|none|0|yes|none"
  "terminated during the install|terminated|none|143|yes|none"
  "an earlier policy stays|fail|earlier|100|no|earlier"
)

failures=0
for row in "${cases[@]}"; do
  IFS='|' read -r label install before want_status want_seen want_after <<<"$row"
  policy=$scratch/policy-rc.d
  rm -f "$policy" "$scratch/seen" "$scratch/calls"
  [ "$before" = earlier ] && printf '#!/bin/sh\nexit 0\n' >"$policy" && chmod +x "$policy"
  status=0
  PATH="$scratch/bin:$PATH" PROBE_POLICY_RC_D=$policy STUB_INSTALL=$install \
    STUB_SEEN="$scratch/seen" STUB_CALLS="$scratch/calls" PROBE_APT_LOCK_WAIT=7 bash "$script" native >"$scratch/out" 2>&1 || status=$?
  seen=$(cat "$scratch/seen" 2>/dev/null || echo "install not reached")
  after=none
  if [ -e "$policy" ]; then
    after=other
    grep -q 'exit 0' "$policy" && after=earlier
  fi
  problems=""
  for call in update install; do
    grep -q "^$call .*-o DPkg::Lock::Timeout=7" "$scratch/calls" 2>/dev/null ||
      problems+=" apt-get $call does not wait for the package lock;"
  done
  [ "$status" = "$want_status" ] || problems+=" status $status, not $want_status;"
  [ "$seen" = "$want_seen" ] || problems+=" policy in force during the install: $seen, not $want_seen;"
  [ "$after" = "$want_after" ] || problems+=" policy afterwards: $after, not $want_after;"
  if [ -z "$problems" ]; then
    echo "PASS $label"
  else
    echo "FAIL $label:$problems"
    sed 's/^/    /' "$scratch/out"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ]
