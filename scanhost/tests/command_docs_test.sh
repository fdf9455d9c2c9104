#!/usr/bin/env bash
# The man page and the bash completion against the program they describe:
# the page renders without warnings, every option that `scanhost --help`
# lists is in both, the completion offers what a table of command lines
# expects, and the README counts the modules that modules.txt lists.
#   command_docs_test.sh SCANHOST MAN_PAGE COMPLETION
set -uo pipefail
scanhost=$1 page=$2 completion=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The long options of the help text, one a line.
options=$("$scanhost" --help | grep -E '^  +-' | grep -oE -- '--[a-zA-Z][a-zA-Z0-9-]*' | sort -u)
[ -n "$options" ] || fail "no options in scanhost --help"

if command -v man >/dev/null; then
  warnings=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man reports: $warnings"
  rendered=$(MANWIDTH=200 man -l "$page" 2>/dev/null)
  for option in $options; do
    grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$rendered" || fail "the man page lacks $option"
  done
else
  echo "note: man is not installed; the page's rendering is not checked"
fi

# complete WORD...: what the completion offers for the last word, one a line.
complete_line() {
  COMPLETION=$completion bash -c '
    source "$COMPLETION"
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    _scanhost
    printf "%s\n" "${COMPREPLY[@]}"' completion "$@" | sort
}

offered=$(complete_line "$scanhost" --)
for option in $options; do
  grep -qx -- "$option" <<<"$offered" || fail "the completion lacks $option"
done

# The README counts the modules as modules.txt lists them.
root=$(dirname "$page")/..
words=(zero one two three four five six seven eight nine ten eleven twelve)
count=$(grep -c '^[a-z]' "$root/modules.txt")
said=$(tr '\n' ' ' <"$root/README.md" |
  grep -oiE "\b($(IFS="|"; echo "${words[*]}")) +(modules|32-bit (Windows )?DLLs)\b" | cut -d' ' -f1 | sort -u)
[ -n "$said" ] || fail "the README never counts the modules"
for word in $said; do
  [ "${word,,}" == "${words[count]}" ] || fail "the README says '$word' modules; modules.txt lists $count"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/report.html" "$work/targets.txt"
mkdir "$work/modules"
plugins=$(dirname "$scanhost")/plugins

# command line (words, the last one being completed) | expected, one per line (sorted)
check() {
  local expected=$1
  shift
  local seen
  seen=$(complete_line "$@")
  [ "$seen" == "$expected" ] || fail "completing '$*': expected [$expected], got [$seen]"
}
check $'--format' "$scanhost" --form
check $'csv\nhtml\njson\njsonl\ntable' "$scanhost" --format ""
check $'html' "$scanhost" --format = h
check $'html' "$scanhost" -f h
check $'--plugin\n--plugin-dir' "$scanhost" --plu
check "$work/report.html" "$scanhost" -o "$work/rep"
check "$work/modules" "$scanhost" --plugin-dir "$work/mo"
check "$work/targets.txt" "$scanhost" --plugin "$work/tar"
check "$work/targets.txt" "$scanhost" -iL "$work/tar"
check "$work/targets.txt" "$scanhost" --enterprise-file "$work/tar"
if [ -d "$plugins" ]; then
  check $'ARP\\ MAC\nAliases' "$scanhost" --plugin-dir "$plugins" --only A
  check $'SysDescr' "$scanhost" --plugin "$plugins/agentlabel.so" --only ""
  check $'Name,ARP\\ MAC' "$scanhost" --plugin-dir "$plugins" --columns Name,AR
  check $'Name\nPing\nSysDescr' "$scanhost" --plugin "$plugins/agentlabel.so" --columns ""
  check $'Maker\nSysObjectID' "$scanhost" --plugin "$plugins/agentoid.so" --only ""
  check $'SysObjectID,Maker' "$scanhost" --plugin "$plugins/agentoid.so" --columns SysObjectID,M
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "ok: the man page and the completion match scanhost --help"
