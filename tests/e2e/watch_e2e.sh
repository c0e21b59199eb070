#!/usr/bin/env bash
# The author's watched menu (Qv32 --watch): an edited caption shows at once on the screen
# the author is on, and the same screen comes back with the caption undone; a broken link
# opens the note beside the menu and tells the problem on standard error, and mending it
# closes the note; a first screen that is gone leaves the menu as it was; Exit ends the
# program, note and all.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
ini=$E2E_DISC/english/qv.ini

QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" --watch --lang KLINGON "$E2E_DISC" \
  2>"$E2E_TMP/klingon.log"
e2e_check "a language the disc does not have ends with status 2" test $? -eq 2
e2e_check "and says which" grep -q "KLINGON" "$E2E_TMP/klingon.log"

e2e_launch QUORVEL_DRIVE_D="$E2E_DISC" "$E2E_DISC/Qv32" --watch --lang USENGLISH "$E2E_DISC" ||
  exit 1

# Waits until the main window has stayed the same window for three seconds (an editor's
# save may be seen as more than one change, and a file read within the two seconds of its
# stamp's step is read again once that has passed; each load makes a window of its own),
# then sets E2E_MAIN to it and waits for its pixels to settle.
settled_main_window() {
  local last="" same=0 deadline=$(($(e2e_now) + 30))
  while (($(e2e_now) < deadline)); do
    local id
    id=$(e2e_main_window)
    if [[ -n $id && $id == "$last" ]]; then
      if ((++same >= 30)); then
        e2e_wait_main_window 5 && e2e_wait_stable && return 0
        return 1
      fi
    else
      last=$id same=0
    fi
    e2e_app_running || return 1
    sleep 0.1
  done
  return 1
}
# Waits until a main window other than the one given is up and settled, and sets E2E_MAIN
# to it.
new_main_window() {
  local old=$1 deadline=$(($(e2e_now) + 30))
  while (($(e2e_now) < deadline)); do
    local id
    id=$(e2e_main_window)
    if [[ -n $id && $id != "$old" ]]; then
      settled_main_window && return 0
      return 1
    fi
    e2e_app_running || return 1
    sleep 0.1
  done
  return 1
}
note_shown() { [[ -n $(e2e_windows | e2e_window_named "Quorvel: problems of the disc") ]]; }
note_gone() { ! note_shown; }
# Edits the English configuration in place, as an editor that saves over the file.
edit() { sed -i "$1" "$ini"; }

# Files the disc was just given may count as changed once (their stamps are too fresh to
# prove them unchanged), so the first window may be replaced by a second load.
settled_main_window || exit 1
e2e_rest_pointer
main_screen=$(e2e_checksum)
e2e_go_to 3 # Take the tour
tour=$(e2e_checksum)
e2e_check "the tour screen is shown" test "$tour" != "$main_screen"

window=$E2E_MAIN
edit 's/^Title=Start the tour/Title=Begin the tour now/'
new_main_window "$window"
e2e_check "the menu loads again when a caption is edited" test "$E2E_MAIN" != "$window"
e2e_rest_pointer
edited=$(e2e_checksum)
e2e_check "the edited caption shows" test "$edited" != "$tour"
e2e_check "no note for a disc without problems" note_gone

window=$E2E_MAIN
edit 's/^Title=Begin the tour now/Title=Start the tour/'
new_main_window "$window"
e2e_rest_pointer
e2e_check "the same screen comes back with the caption undone" test "$(e2e_checksum)" == "$tour"

window=$E2E_MAIN
edit 's/^Target=SCREEN, Install/Target=SCREEN, Nowhere/'
new_main_window "$window"
e2e_wait_until 10 note_shown
e2e_check "a broken link opens the note" note_shown
e2e_check "and tells the problem on standard error" \
  grep -q 'fatal: screen section \[NOWHERE\] is missing or empty' "$E2E_TMP/app.log"
e2e_check "the menu runs on" e2e_app_running

window=$E2E_MAIN
edit 's/^Target=SCREEN, Nowhere/Target=SCREEN, Install/'
new_main_window "$window"
e2e_wait_until 10 note_gone
e2e_check "mending the link closes the note" note_gone

window=$E2E_MAIN
edit 's/^FirstScreen=Main/FirstScreen=Gone/'
e2e_wait_until 20 note_shown
e2e_check "a first screen that is gone opens the note" note_shown
sleep 1
e2e_check "and leaves the menu as it was" test "$(e2e_main_window)" == "$window"
edit 's/^FirstScreen=Gone/FirstScreen=Main/'
new_main_window "$window"
e2e_wait_until 10 note_gone
e2e_check "mending it shows the menu again" note_gone

read -r exit_x exit_y < <(e2e_control_button_centre 3)
e2e_click "$exit_x" "$exit_y"
e2e_check "Exit ends the program" e2e_wait_app_exit 30
e2e_finish
