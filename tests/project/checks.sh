# What the project's script tests share: named checks, counted, and the ending that says
# how they went (0 all passed, 1 some failed, 77 skipped). Source it.
CHECK_FAILURES=0

check() { # description, command...
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    CHECK_FAILURES=$((CHECK_FAILURES + 1))
  fi
}

skip() { echo "SKIP: $*" >&2; exit 77; }

finish() {
  if ((CHECK_FAILURES > 0)); then
    echo "$CHECK_FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}
