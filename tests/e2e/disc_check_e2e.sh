#!/usr/bin/env bash
# The disc check on the demo disc: with the drive gone (the folder that stands in for drive
# D: moved away), a click shows the disc dialog, which comes back after every OK until the
# drive is there again; then the click goes on and changes the screen.
#
# The demo's own language map names the configuration relative to the program's folder
# (.\english\qv.ini): the current directory keeps drive D: while the drive is gone, so the
# check still tests drive D:.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
e2e_check "the language map names the configuration relative to the program's folder" \
  grep -q '=\.\\english\\qv\.ini' "$E2E_DISC/dolang.ini"
e2e_start_app || exit 1

read -r install_x install_y < <(e2e_user_button_centre 4)
e2e_rest_pointer
first=$(e2e_checksum)
# The right-hand strip of the window, which the centred dialog leaves uncovered: it shows
# the buttons of the screen, so it tells whether the menu has moved on.
strip() { e2e_window_area_checksum $((E2E_MAIN_W * 3 / 4 - 20)) 0 $((E2E_MAIN_W / 4 + 20)) "$E2E_MAIN_H"; }
first_strip=$(strip)

e2e_check "no disc dialog while the drive is there" test -z "$(e2e_disc_dialog)"

mv "$E2E_DISC" "$E2E_DISC.away"
e2e_click "$install_x" "$install_y"
dialog=$(e2e_wait_disc_dialog 5)
e2e_check "the disc dialog appears when the drive is gone" test -n "$dialog"
if [[ -n $dialog ]]; then
  e2e_screenshot "$E2E_TMP/shots/dialog.png" "${dialog%% *}"
  e2e_click_disc_ok "$dialog"
  again=$(e2e_wait_disc_dialog 5)
  e2e_check "the dialog comes back after OK while the drive is gone" test -n "$again"
  # A new dialog each time: the first has closed, another window has opened.
  e2e_check "the dialog that came back is a new one" test "${again%% *}" != "${dialog%% *}"
  e2e_check "the menu did not move on meanwhile" test "$(strip)" == "$first_strip"

  mv "$E2E_DISC.away" "$E2E_DISC"
  [[ -n $again ]] && e2e_click_disc_ok "$again"
  sleep 1
  e2e_check "after OK with the drive back, no dialog is left" test -z "$(e2e_disc_dialog)"
  e2e_rest_pointer
  e2e_check "the click then goes on and changes the screen" test "$(e2e_checksum)" != "$first"
fi
[[ -d $E2E_DISC.away ]] && mv "$E2E_DISC.away" "$E2E_DISC"
e2e_check "the program is still running" e2e_app_running

e2e_finish
