#!/usr/bin/env bash
# Checks the C++ sources; run from any folder.
#   lint.sh format   every tracked .cpp and .h against .clang-format
#   lint.sh tidy     clang-tidy (.clang-tidy) over every tracked .cpp of the
#                    product that the native build compiles (tests and benchmarks
#                    left out), from build/default's compile database
#                    (configured first if it is missing)
#   lint.sh          both
# Says each file that fails and what it found; exits non-zero if any did.
# LINT_JOBS sets how many clang-tidy processes run at once (2 by default).
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root" || exit 2

check_format() {
  local files output
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
  echo "lint format: ${#files[@]} files"
  if ! output=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
    printf '%s\n' "$output" | head -n 60
    local failed
    mapfile -t failed < <(printf '%s\n' "$output" | sed -nE 's/^([^:]+):[0-9]+:[0-9]+: error: .*/\1/p' | sort -u)
    echo "lint format: ${#failed[@]} of ${#files[@]} files are not formatted (clang-format -i FILE):"
    printf '  %s\n' "${failed[@]}"
    return 1
  fi
  echo "lint format: clean"
}

# Prints the tracked .cpp files of the product that the compile database
# compiles: generated sources (in the build folder), the ones only other
# builds compile (the *_win32.cpp files, the fuzz targets), and the tests and
# benchmarks are left out.
database_files() {
  local database=$1
  python3 - "$database" "$root" <<'EOF'
import json, os, subprocess, sys
database, root = sys.argv[1], sys.argv[2]
compiled = set()
for entry in json.load(open(database)):
    compiled.add(os.path.normpath(os.path.join(entry["directory"], entry["file"])))
tracked = subprocess.run(["git", "ls-files", "*.cpp"], cwd=root, check=True,
                         capture_output=True, text=True).stdout.split()
def is_test(path):
    parts = path.split("/")
    return "tests" in parts[:-1] or parts[0] == "bench" or path.endswith("_test.cpp")
for path in tracked:
    if os.path.normpath(os.path.join(root, path)) in compiled and not is_test(path):
        print(path)
EOF
}

check_tidy() {
  local build=build/default database=build/default/compile_commands.json
  if [ ! -f "$database" ]; then
    echo "lint tidy: no $database; configuring the default preset"
    local configured
    if ! configured=$(cmake --preset default 2>&1); then
      printf '%s\n' "$configured"
      echo "lint tidy: cmake --preset default failed"
      return 1
    fi
  fi
  local files
  mapfile -t files < <(database_files "$database")
  if [ ${#files[@]} -eq 0 ]; then
    echo "lint tidy: $database names none of the tracked .cpp files"
    return 1
  fi
  echo "lint tidy: ${#files[@]} files, $(git ls-files '*.cpp' | wc -l) tracked" \
       "(tests, benchmarks and what only other builds compile left out)"
  local failures
  failures=$(mktemp -d) || return 1
  # Each file's findings are printed whole once it is done, and only when it
  # has any (clang-tidy fails on every finding: WarningsAsErrors '*'), so that
  # two files in parallel never mix their lines.
  printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "${LINT_JOBS:-2}" bash -c '
      out=$(clang-tidy -p "$1" --quiet "$3" 2>&1) && exit 0
      out=$(printf "%s\n" "$out" | grep -vE "^[0-9]+ warnings? generated\.$")
      printf "lint tidy: %s\n%s\n" "$3" "$out"
      touch "$2/$(printf %s "$3" | tr / _)"
      exit 0' lint-tidy "$build" "$failures"
  local failed
  failed=$(find "$failures" -type f | wc -l)
  rm -rf "$failures"
  if [ "$failed" -ne 0 ]; then
    echo "lint tidy: $failed of ${#files[@]} files failed"
    return 1
  fi
  echo "lint tidy: clean"
}

case "${1:-all}" in
  format) check_format ;;
  tidy) check_tidy ;;
  all)
    status=0
    check_format || status=1
    check_tidy || status=1
    exit "$status"
    ;;
  *) echo "usage: lint.sh [format|tidy]" >&2; exit 2 ;;
esac
