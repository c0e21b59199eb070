#!/usr/bin/env bash
# A test script says "skipped" by exiting with 77: every test that runs a script has
# SKIP_RETURN_CODE 77, so that ctest reports such a run as skipped, not as failed.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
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

finish
