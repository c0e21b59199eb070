#!/usr/bin/env bash
# The menu on the demo disc driven with the pointer: a SCREEN button changes the screen and
# shows Back, Back returns to the first screen, a press released off its button still
# activates the button, and Exit ends the program.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
e2e_start_app || exit 1

# The user buttons of the first screen from the bottom: Read me, User's manual, Extras, Tour,
# Install.
read -r install_x install_y < <(e2e_user_button_centre 4)
read -r back_x back_y < <(e2e_control_button_centre 1)

e2e_rest_pointer
first=$(e2e_checksum)
back_area() { e2e_checksum $((E2E_MAIN_X + back_x - 30)) $((E2E_MAIN_Y + back_y - 10)) 60 20; }
back_hidden=$(back_area)
e2e_screenshot "$E2E_TMP/shots/first.png"

e2e_click "$install_x" "$install_y"
e2e_rest_pointer
install=$(e2e_checksum)
e2e_screenshot "$E2E_TMP/shots/install.png"
e2e_check "a SCREEN button changes the screen" test "$install" != "$first"
e2e_check "Back is shown once there is a history" test "$(back_area)" != "$back_hidden"

e2e_click "$back_x" "$back_y"
e2e_rest_pointer
e2e_check "Back returns to the first screen" test "$(e2e_checksum)" == "$first"
e2e_check "Back is hidden again on the first screen" test "$(back_area)" == "$back_hidden"

# Press on Install, move off the button with the mouse button held, release elsewhere.
e2e_move "$install_x" "$install_y"
sleep 0.1
xdotool mousedown 1
sleep 0.1
# shellcheck disable=SC2046
e2e_move $(e2e_neutral_spot)
sleep 0.1
xdotool mouseup 1
sleep 0.2
e2e_rest_pointer
e2e_check "a press released off its button still activates it" test "$(e2e_checksum)" == "$install"

e2e_check_exit

e2e_finish
