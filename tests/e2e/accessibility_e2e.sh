#!/usr/bin/env bash
# What a screen reader finds of the menu, read through AT-SPI on a private session bus:
# each button is one push button named by its caption and described by its tool tip, with
# nothing inside it; the tip pane holds the tip text as its text, and its text follows the
# pointer.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_setup
PYTHON=/usr/bin/python3
for need in dbus-daemon /usr/libexec/at-spi-bus-launcher; do
  command -v "$need" >/dev/null || { echo "SKIP: $need is not installed" >&2; exit 77; }
done
"$PYTHON" -c 'import pyatspi' 2>/dev/null || { echo "SKIP: python3-pyatspi is not installed" >&2; exit 77; }

# A session bus of the test's own; the accessibility bus is started on it by activation.
dbus-daemon --config-file=/usr/share/dbus-1/session.conf --nofork --nopidfile \
  --print-address=3 3>"$E2E_TMP/session-address" 2>>"$E2E_TMP/session-bus.log" &
E2E_SERVICE_PIDS+=("$!")
DBUS_SESSION_BUS_ADDRESS=$(e2e_first_line "$E2E_TMP/session-address" "$!" 30) ||
  { e2e_log "the session bus did not start"; exit 1; }
export DBUS_SESSION_BUS_ADDRESS
# The toolkit offers its tree whether or not a screen reader announced itself.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

e2e_start_app || exit 1
tree() { timeout 60 "$PYTHON" "$E2E_SOURCE_DIR/tests/e2e/atspi_tree.py" 30 >"$E2E_TMP/tree.txt" 2>>"$E2E_TMP/atspi.log"; }
# role, name, description, children of a push button with the name given.
button() { awk -F'\t' -v n="$1" '$1 == "push button" && $2 == n {print $1 "|" $3 "|" $4; exit}' "$E2E_TMP/tree.txt"; }
tree || { e2e_log "the accessible tree could not be read"; cat "$E2E_TMP/atspi.log" >&2; exit 1; }
e2e_check "Install is a push button described by its tip, with nothing inside" \
  test "$(button Install)" == "push button|Install Quorvel Studio 7|0"
e2e_check "Exit is a push button described by its tip" \
  test "$(button Exit)" == "push button|Close the menu|0"
e2e_check "the URL button is a push button" \
  test "$(button kestrane.example)" == "push button|Open the Kestrane web site|0"
e2e_check "no caption is read as a label of its own" \
  bash -c "! awk -F'\t' '\$1 == \"label\" && \$2 == \"Install\"' '$E2E_TMP/tree.txt' | grep -q ."
tip="Welcome to Quorvel Studio 7. Point at a button to learn what it does."
tip_pane() { awk -F'\t' -v t="$1" '$5 == t {found = 1} END {exit !found}' "$E2E_TMP/tree.txt"; }
e2e_check "the tip pane's text is the tip" tip_pane "$tip"
read -r x y < <(e2e_user_button_centre 4)
e2e_move "$x" "$y"
sleep 0.5
tree
e2e_check "the tip pane's text follows the pointer" tip_pane "Copies Quorvel Studio 7 to your hard disk."
e2e_finish
