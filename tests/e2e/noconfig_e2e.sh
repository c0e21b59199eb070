#!/usr/bin/env bash
# Start-up without a configuration file: the real program shows one message box naming the
# configuration path and the number 1002, the main window never appears, and after OK the
# program ends. The box's text is read from the offscreen run of the same program, where the
# window layer writes every message box it is given to the error output.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup

# A disc folder holding the program and nothing else: no language map, no qv.ini.
bare=$E2E_TMP/bare
mkdir -p "$bare"
cp "$E2E_BIN_DIR/Qv32" "$E2E_BIN_DIR/libbitshim.so" "$bare/"

QUORVEL_DRIVE_D=$bare "$bare/Qv32" >"$E2E_TMP/app.log" 2>&1 &
E2E_APP_PID=$!

# Messages: mapped windows titled like the task-bar entry that lie on the screen.
message_boxes() { e2e_windows | awk '$6 == "Kestrane" && $7 == "CDROM" && $2 >= 0 {print $1}'; }

# A sanitizer build starts slowly on a loaded machine: the waits are bounded by time.
main_seen=0
message=""
deadline=$(($(e2e_now) + 60))
while (($(e2e_now) < deadline)); do
  [[ -n $(e2e_main_window) ]] && main_seen=1
  message=$(message_boxes | head -n1)
  [[ -n $message ]] && break
  e2e_app_running || break
  sleep 0.1
done
e2e_app_running || e2e_log "Qv32 ended with status $E2E_APP_STATUS before any message appeared"
e2e_check "a message box appears" test -n "$message"
e2e_check "exactly one message box" test "$(message_boxes | wc -l)" -eq 1
[[ -n $(e2e_main_window) ]] && main_seen=1
e2e_check "the main window has not appeared" test "$main_seen" -eq 0
if [[ -n $message ]]; then
  e2e_screenshot "$E2E_TMP/shots/message.png" "$message" 2>/dev/null || true
fi

# OK (the box's default button) ends the program without showing the main window.
if [[ -n $message ]]; then
  read -r _ x y _ _ < <(e2e_windows | grep "^$message ")
  xdotool mousemove $((x + 20)) $((y + 20)) click 1
  sleep 0.2
  xdotool key space
fi
ended=0
deadline=$(($(e2e_now) + 30))
while (($(e2e_now) < deadline)); do
  [[ -n $(e2e_main_window) ]] && main_seen=1
  if ! e2e_app_running; then
    ended=1
    break
  fi
  sleep 0.1
done
e2e_check "after OK the program ends" test "$ended" -eq 1
e2e_check "with status 1" test "$E2E_APP_STATUS" = 1
e2e_check "the main window never appeared" test "$main_seen" -eq 0
e2e_check "no window of the program is left" test -z "$(e2e_windows | grep -E 'Quorvel|Kestrane')"

# The text of the box, from the offscreen run (with a runtime folder of its own, so that a
# first run left behind cannot make it a silent second instance).
mkdir -m 700 "$E2E_TMP/runtime2"
XDG_RUNTIME_DIR=$E2E_TMP/runtime2 QT_QPA_PLATFORM=offscreen QUORVEL_DRIVE_D=$bare \
  timeout 60 "$bare/Qv32" >"$E2E_TMP/offscreen.log" 2>&1
status=$?
# The disc folder is the root of drive D:, so the path is the folder's name "D:\" with
# "\qv.ini" appended as it stands.
expected='Kestrane CDROM: Unable to find initial screen file <D:\\qv.ini>(1002).'$'\r''Quorvel execution terminated.'
e2e_check "the offscreen run ends by itself" test "$status" -ne 124
e2e_check "a broken disc ends with status 1" test "$status" -eq 1
e2e_check "the message names the configuration path and 1002" \
  grep -qF -- "$expected" <(tr -d '\n' <"$E2E_TMP/offscreen.log")
e2e_check "it is the only message" test "$(grep -c 'Kestrane CDROM:' "$E2E_TMP/offscreen.log")" -eq 1
e2e_finish
