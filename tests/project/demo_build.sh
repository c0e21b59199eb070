#!/usr/bin/env bash
# The README's command that runs the demo builds only what the demo needs: its build preset's
# targets take no step of the tests, benchmarks or fuzz targets, and include assembling the
# demo disc; the README's test command builds everything (the default preset, no targets).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
[[ -f $build_dir/build.ninja ]] || skip "the build folder is not a Ninja build"

demo_command=$(grep -E '^ +tools/bootstrap .*tools/run-demo' "$source_dir/README.md" | head -n1)
test_command=$(grep -E '^ +tools/bootstrap .*ctest --preset default' "$source_dir/README.md" | head -n1)
preset=$(sed -n 's/.*cmake --build --preset \([^ ]*\).*/\1/p' <<<"$demo_command")
check "the README has a command that runs the demo" test -n "$demo_command"
check "it builds with a preset of its own (not default): '$preset'" \
  test -n "$preset" -a "$preset" != default
targets=$(python3 - "$source_dir/CMakePresets.json" "$preset" <<'PY'
import json, sys
for p in json.load(open(sys.argv[1]))["buildPresets"]:
    if p["name"] == sys.argv[2]:
        print(" ".join(p.get("targets", [])))
PY
)
check "the preset names its targets: $targets" test -n "$targets"
# shellcheck disable=SC2086
steps=$(ninja -C "$build_dir" -t commands $targets 2>&1)
no_test_steps() { ! grep -qE '/(tests|bench|fuzz)/' <<<"$steps"; }
check "its steps build no test, benchmark or fuzz target" no_test_steps
check "its steps assemble the demo disc" grep -q 'assemble-demo-disc' <<<"$steps"
check "the README's test command builds everything" \
  grep -q 'cmake --build --preset default && ctest' <<<"$test_command"
finish
