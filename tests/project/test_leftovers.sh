#!/usr/bin/env bash
# Tests leave nothing in the temporary folder: the restart tests, whose death test ends a
# copy of the test program at once (with its own bus, stand-in and scratch folders), run
# with a temporary folder of their own, which is empty afterwards.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
bin_dir=${QV_BIN_DIR:?QV_BIN_DIR names the folder of the test programs}
command -v dbus-daemon >/dev/null || skip "dbus-daemon is not installed"
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-leftovers.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/tmp" "$work/runtime"
chmod 700 "$work/runtime"

TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/runtime "$bin_dir/RebootSystem_test" >"$work/out.log" 2>&1
status=$?
check "the restart tests pass" test "$status" -eq 0
((status == 0)) || cat "$work/out.log"
left=$(ls -A "$work/tmp")
check "they leave nothing in the temporary folder" test -z "$left"
[[ -z $left ]] || echo "left: $(tr '\n' ' ' <<<"$left")"
finish
