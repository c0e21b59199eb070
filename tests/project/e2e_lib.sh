#!/usr/bin/env bash
# The e2e library's own behaviour: its ending gives 77 when a test skipped part of its
# checks (1 when any failed); what it counts as left running is this test's only, never a
# process of a test beside it on a display of its own.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-e2e-lib.XXXXXX")
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

# The ending, in a shell of its own for each case.
ending() { # what was skipped (or ""), how many checks fail
  bash -c '
    source "$1/tests/e2e/lib.sh"
    E2E_SHELL_PID=$BASHPID
    [[ -n $2 ]] && e2e_skipped "$2"
    for ((i = 0; i < $3; i++)); do e2e_check "a failing check" false; done
    e2e_check "a passing check" true
    e2e_finish' bash "$source_dir" "$1" "$2" >/dev/null 2>&1
  echo $?
}
check "all checks run and passed: 0" test "$(ending "" 0)" -eq 0
check "a check failed: 1" test "$(ending "" 1)" -eq 1
check "part of the checks skipped, the rest passed: 77" test "$(ending "no mount namespace" 0)" -eq 77
check "part skipped and a check failed: 1" test "$(ending "no mount namespace" 1)" -eq 1

# A stand-in for a disc script's window, with the title in its command line: one on another
# display, one on this test's.
title="Quorvel e2e-lib stand-in $$"
DISPLAY=:9990 bash -c 'exec -a "$0" sleep 60' "$title other" &
pids+=($!)
DISPLAY=:9991 bash -c 'exec -a "$0" sleep 60' "$title own" &
pids+=($!)
for ((i = 0; i < 100; i++)); do
  (($(ps -eo args= | grep -c "^$title") >= 2)) && break
  sleep 0.1
done
left=$(bash -c '
  source "$1/tests/e2e/lib.sh"
  E2E_TMP=$2 DISPLAY=:9991
  e2e_leftovers "$3"' bash "$source_dir" "$work" "$title")
check "a process with the title on this test's display is left running" \
  grep -q "$title own" <<<"$left"
check "one on another test's display is not this test's" bash -c "! grep -q '$title other' <<<'$left'"
finish
