#!/usr/bin/env bash
# A test script says "skipped" by exiting with 77: every test that runs a script has
# SKIP_RETURN_CODE 77, so that ctest reports such a run as skipped, not as failed. The e2e
# library's ending gives 77 when a test skipped part of its checks, 1 when any failed.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-skip-codes.XXXXXX")
trap 'rm -rf "$work"' EXIT

ctest --test-dir "$build_dir" --show-only=json-v1 >"$work/tests.json" 2>/dev/null
without=$(python3 - "$work/tests.json" <<'PY'
import json, os, sys
for test in json.load(open(sys.argv[1]))["tests"]:
    command = test.get("command") or []
    if not command or os.path.basename(command[0]) not in ("bash", "sh", "python3"):
        continue
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if str(properties.get("SKIP_RETURN_CODE")) != "77":
        print(test["name"])
PY
)
check "every script test has SKIP_RETURN_CODE 77" test -z "$without"
[[ -z $without ]] || echo "without it: $(tr '\n' ' ' <<<"$without")"

# The e2e library's ending, in a shell of its own for each case.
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
finish
