#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
# the native suite, the sanitizer builds, the fuzzers, and the Windows DLLs
# under 32-bit Wine (and their x64 build under 64-bit Wine). Run as root: the
# tests build network namespaces.
# Every stage runs even when an earlier one failed; each prints its counts,
# and the last line, "summary: N passed, M failed, K skipped", adds them up.
# Skipped cases are never counted as passed. Exits non-zero if anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
mkdir -p build

passed=0 failed=0 skipped=0
section() { printf '\n==== %s ====\n' "$*"; }
# Adds one stage's counts to the totals and says them.
tally() {
  echo "$1: $2 passed, $3 failed, $4 skipped"
  passed=$((passed + $2)) failed=$((failed + $3)) skipped=$((skipped + $4))
}

# ctest's own totals count skipped tests among the passed ones, so each test's
# result line is read instead: "Passed", "***Skipped" and "***Not Run
# (Disabled)", anything else a failure. A test run again (--repeat) has one
# result line per run, and the numbered one ("3/10 Test #7: ...") only when it
# passed every time: each test counts once, by its last line. A run that broke
# before its tests, or that failed where no line says so, is one failure.
# Further arguments go to ctest.
run_ctest() {
  local stage=$1 preset=$2
  shift 2
  local log=build/ctest-${stage// /-}.log
  ctest --preset "$preset" "$@" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local results ok skip all
  results=$(grep -E '^ *([0-9]+/[0-9]+ )?Test +#[0-9]+: ' "$log" |
            awk 'match($0, /Test +#[0-9]+:/) { id = substr($0, RSTART, RLENGTH)
                                               if (!(id in last)) order[n++] = id
                                               last[id] = $0 }
                 END { for (i = 0; i < n; i++) print last[order[i]] }')
  all=$(grep -c . <<<"$results")
  ok=$(grep -cE ' Passed +[0-9.]+ sec$' <<<"$results")
  skip=$(grep -cE '\*\*\*Skipped|\*\*\*Not Run \(Disabled\)' <<<"$results")
  if [ "$status" -ne 0 ] && [ $((all - ok - skip)) -eq 0 ]; then
    tally "$stage" "$ok" 1 "$skip"
  else
    tally "$stage" "$ok" $((all - ok - skip)) "$skip"
  fi
}

# configure and build one preset; a failure counts once and skips its tests.
build_preset() {
  cmake --preset "$1" && cmake --build --preset "$1"
}

section "installing what is missing"
if ! bash tools/install-deps.sh all; then
  tally "install-deps" 0 1 0
fi

section "native build and tests"
if build_preset default; then run_ctest native default; else tally native 0 1 0; fi

section "lint: clang-format and clang-tidy"
# tidy reads the compile database the native build left in build/default.
for check in format tidy; do
  if bash tools/lint.sh "$check"; then tally "lint $check" 1 0 0; else tally "lint $check" 0 1 0; fi
done

section "Debian package: build, install, scan loopback, remove"
bash tools/package-test.sh build/default
case $? in
  0) tally package 1 0 0 ;;
  77) tally package 0 0 1 ;;
  *) tally package 0 1 0 ;;
esac

section "AddressSanitizer + UndefinedBehaviorSanitizer"
if build_preset sanitize; then run_ctest sanitize sanitize; else tally sanitize 0 1 0; fi

section "ThreadSanitizer (concurrency tests)"
if build_preset tsan; then
  run_ctest tsan tsan
  # The scheduler's start and end of its worker pool, twenty times over: a
  # race there shows only now and then.
  run_ctest "tsan scheduler repeat" tsan -R '^ScanScheduler' --repeat until-fail:20
else
  tally tsan 0 1 0
fi

section "fuzzing the readers of network, kernel, environment and file bytes"
# Every target the fuzz preset built runs for a bounded time from the seeds in
# fuzz/corpus/<target>; what it learns goes to build/fuzz/corpus/<target>,
# the seeds stay as they are. A target without a seed folder fails.
if build_preset fuzz; then
  for binary in build/fuzz/fuzz/*_fuzz; do
    target=$(basename "$binary" _fuzz)
    mkdir -p "build/fuzz/corpus/$target"
    if [ -x "$binary" ] && [ -d "fuzz/corpus/$target" ] &&
       "$binary" -max_total_time="${FUZZ_SECONDS:-15}" -print_final_stats=1 \
         "build/fuzz/corpus/$target" "fuzz/corpus/$target"; then
      tally "fuzz $target" 1 0 0
    else
      tally "fuzz $target" 0 1 0
    fi
  done
else
  tally fuzz 0 1 0
fi

section "Windows DLLs under 32-bit Wine, and their x64 build under 64-bit Wine"
bash windows_test_host/run-tests.sh 2>&1 | tee build/windows-tests.log
windows_status=${PIPESTATUS[0]}
# Its last line: "N passed, M failed, K skipped" (the host's lines end in CR LF).
windows_counts=$(tr -d '\r' <build/windows-tests.log |
                 sed -nE 's/^([0-9]+) passed, ([0-9]+) failed, ([0-9]+) skipped$/\1 \2 \3/p' | tail -n 1)
if [ -n "$windows_counts" ]; then
  read -r windows_passed windows_failed windows_skipped <<<"$windows_counts"
  tally windows "$windows_passed" "$windows_failed" "$windows_skipped"
  # 77: the whole part was skipped, and its counts say so.
  if [ "$windows_failed" -eq 0 ] && [ "$windows_status" -ne 0 ] && [ "$windows_status" -ne 77 ]; then
    tally "windows, ended with status $windows_status" 0 1 0
  fi
else
  tally "windows, ended without its counts" 0 1 0
fi

echo
echo "summary: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
