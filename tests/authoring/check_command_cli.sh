#!/usr/bin/env bash
# `Qv32 --check` through the real binary, without a display: the exit status (0 clean, 1 with
# errors, 3 with a fatal problem, 2 when the check cannot run), the report lines, the summary
# under the name the program was started by, and the JSON document.
set -uo pipefail
bin=${QV_BIN_DIR:?QV_BIN_DIR names the folder of Qv32}/Qv32
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-check-cli.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
check() { # description, command...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}

disc=$work/disc
mkdir -p "$disc"
printf '[Language]\r\nDEFAULT=.\\qv.ini\r\n' >"$disc/dolang.ini"
printf '[Global]\r\nFirstScreen=Main\r\nExitButton=ExitBtn\r\n[ExitBtn]\r\nTitle=Exit\r\nTarget=EXIT\r\n[Main]\r\nButton0=Run\r\n[Run]\r\nTitle=Run\r\nTarget=APP, run.sh\r\n' >"$disc/qv.ini"
printf '#!/bin/sh\n' >"$disc/run.sh"

out=$("$bin" --check "$disc" 2>"$work/err")
status=$?
check "a clean disc exits with 0" test "$status" -eq 0
check "a clean disc reports nothing" test -z "$out"

sed -i 's/APP, run.sh/APP, gone.sh/' "$disc/qv.ini"
out=$("$bin" --check "$disc" 2>"$work/err")
status=$?
check "a disc with an error exits with 1" test "$status" -eq 1
check "the error is one line at its file and line" \
  test "$out" = "qv.ini:11: error: program 'GONE.SH' is not on the disc"
check "the summary goes to the error output" \
  grep -qx 'Qv32: no fatal problems, 1 error and no warnings in 1 configuration file for 1 language' \
  "$work/err"
ln -s "$bin" "$work/quorvel"
"$work/quorvel" --check "$disc" >/dev/null 2>"$work/err"
check "the summary names the program as it was started" grep -q '^quorvel: no fatal problems' "$work/err"

json=$("$bin" --check --json "$disc" 2>/dev/null)
status=$?
check "--json exits with 1 as well" test "$status" -eq 1
check "--json writes one JSON document with the problem" python3 -c '
import json, sys
doc = json.loads(sys.argv[1])
assert (doc["fatal"], doc["errors"], doc["warnings"]) == (0, 1, 0), doc
p = doc["problems"][0]
assert (p["file"], p["line"], p["severity"]) == ("qv.ini", 11, "error"), p
assert (p["rule"], p["language"]) == ("program-missing", ["DEFAULT"]), p
' "$json"

sed -i 's/Target=EXIT/Target=SCREEN, Gone/' "$disc/qv.ini"
out=$("$bin" --check "$disc" 2>"$work/err")
status=$?
check "a disc whose menu cannot start exits with 3" test "$status" -eq 3
check "the fatal problem is reported as fatal" grep -q '^qv.ini:6: fatal: screen section \[GONE\]' <<<"$out"
check "the summary says for which languages the menu does not start" \
  grep -q '; the menu does not start for DEFAULT$' "$work/err"

"$bin" --check --lang KLINGON "$disc" >/dev/null 2>&1
check "an unknown language key exits with 2" test "$?" -eq 2
"$bin" --check "$work/no-such-disc" >/dev/null 2>&1
check "a missing disc folder exits with 2" test "$?" -eq 2

# The demo disc as tools/run-demo assembles it checks clean in every language.
demo=$work/demo
if "${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}/tools/assemble-demo-disc" \
  "${QV_BIN_DIR}" "$demo" >"$work/assemble.log" 2>&1; then
  out=$("$bin" --check "$demo" 2>"$work/err")
  status=$?
  check "the demo disc exits with 0" test "$status" -eq 0
  check "the demo disc reports nothing" test -z "$out"
  check "the demo disc has two configuration files for four languages" \
    grep -q 'in 2 configuration files for 4 languages$' "$work/err"
else
  cat "$work/assemble.log"
  check "the demo disc is assembled" false
fi

# The preview's output folder: a link at its name is refused unless named as the folder
# behind it ('out/'); nothing is written through it.
sed -i 's/APP, gone.sh/APP, run.sh/' "$disc/qv.ini"
mkdir -p "$work/elsewhere"
ln -s "$work/elsewhere" "$work/out"
"$bin" --preview "$work/out" "$disc" >/dev/null 2>"$work/err"
check "a preview folder that is a link exits with 2" test "$?" -eq 2
check "and says so" grep -q "'$work/out' is a symbolic link" "$work/err"
check "and writes nothing there" test -z "$(ls -A "$work/elsewhere")"
"$bin" --preview "$work/out/" "$disc" >/dev/null 2>"$work/err"
check "the folder behind a link named with a slash is written" test -s "$work/elsewhere/index.html"

((failures == 0))
