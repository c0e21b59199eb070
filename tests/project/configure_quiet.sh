#!/usr/bin/env bash
# Configuring the project as the default preset does, in a fresh folder, finds everything it
# looks for: no "Could NOT find" line and no warning, so that a real problem stands out.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-configure.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$source_dir" && cmake --preset default -B "$work/build") >"$work/out.log" 2>&1
status=$?
check "the default preset configures" test "$status" -eq 0
check "every package it looks for is found" \
  bash -c "! grep -i 'could not find' '$work/out.log'"
check "it warns of nothing" bash -c "! grep -E 'CMake (Deprecation )?Warning' '$work/out.log'"
((CHECK_FAILURES == 0)) || cat "$work/out.log"
finish
