#!/usr/bin/env bash
# The helpers that start a private X server (the e2e library, the bench scripts' module) let
# the server choose a free display itself (-displayfd, no display number), so that runs side
# by side never meet. A stand-in Xvfb on PATH records its arguments and names display 42.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-xvfb-display.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/Xvfb" <<'STANDIN'
#!/usr/bin/env bash
printf '%s\n' "$*" >>"$XVFB_RECORD"
for ((i = 1; i <= $#; i++)); do
  if [[ ${!i} == -displayfd ]]; then
    j=$((i + 1))
    echo 42 >&"${!j}"
  fi
done
exec sleep 30
STANDIN
# The e2e library asks the server whether it answers.
printf '#!/bin/sh\nexit 0\n' >"$work/bin/xdpyinfo"
chmod +x "$work/bin/Xvfb" "$work/bin/xdpyinfo"
export PATH=$work/bin:$PATH

# Whether the arguments recorded in the file ask for -displayfd and name no display.
chooses_itself() {
  [[ -s $1 ]] && grep -q -- '-displayfd' "$1" && ! grep -qE '(^| ):[0-9]+' "$1"
}

display=$(XVFB_RECORD=$work/e2e.args bash -c '
  source "$1/tests/e2e/lib.sh"
  E2E_TMP=$2
  e2e_start_xvfb && echo "$DISPLAY"
  kill "$E2E_XVFB_PID"' bash "$source_dir" "$work" 2>/dev/null)
check "the e2e library starts the server with -displayfd and no display number" \
  chooses_itself "$work/e2e.args"
check "and takes the display it names" test "$display" == ":42"

display=$(XVFB_RECORD=$work/bench.args python3 - "$source_dir/bench" "$work" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import screenwatch
xvfb, display = screenwatch.start_xvfb(sys.argv[2])
xvfb.kill()
print(display)
PY
)
check "the bench scripts start the server with -displayfd and no display number" \
  chooses_itself "$work/bench.args"
check "and take the display it names" test "$display" == ":42"
finish
