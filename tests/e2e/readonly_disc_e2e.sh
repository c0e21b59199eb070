#!/usr/bin/env bash
# The demo disc as a disc image: tools/make-disc puts the portable build on it and writes
# an ISO 9660 image (Joliet, Rock Ridge), which fuseiso mounts read-only where udisks would
# (/media/USER/LABEL, here below the test folder). The disc's autorun.sh starts the menu
# from the image, traced: start-up tries to write nothing on the disc (not even the INI
# file of a button whose file is missing, which a writable disc would get empty), a button
# starts its program (the tour's script, which has no run bit on the disc), and once the
# image is unmounted under the running menu, the next launch asks for the disc.
#
# Skipped (77) where this machine has no /dev/fuse to mount with.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
if [[ ! -c /dev/fuse || ! -r /dev/fuse || ! -w /dev/fuse ]]; then
  echo "SKIP: /dev/fuse is not available here" >&2
  exit 77
fi
for tool in fuseiso fusermount xorriso strace findmnt; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (tools/bootstrap)" >&2; exit 1; }
done
e2e_setup

# The disc as its author has it, with one button on the Extras screen whose INI file is not
# on the disc.
sed -i 's/^Button2=Previous\r$/Button2=Previous\r\nButton3=LATER.INI|Later\r/' "$E2E_DISC/english/extras.ini"
e2e_check "the disc names a button file that is not there" grep -q '^Button3=LATER.INI|Later' \
  "$E2E_DISC/english/extras.ini"
image=$E2E_TMP/demo.iso
e2e_make_portable_disc --iso "$image" --label QVDEMO || exit 1
e2e_check "make-disc writes the image" test -s "$image"

# Mounted read-only by fuseiso in the foreground, so that the cleanup ends it (which
# unmounts the image) after the program.
media=$E2E_TMP/media/${USER:-user}
mount_point=$media/QVDEMO
mkdir -p "$mount_point"
fuseiso -n "$image" "$mount_point" -f -o ro 2>"$E2E_TMP/fuseiso.log" &
E2E_SERVICE_PIDS+=($!)
mounted() { findmnt -n "$mount_point" >/dev/null; }
if ! e2e_wait_until 20 mounted; then
  if grep -qi 'fuse' "$E2E_TMP/fuseiso.log" && grep -qiE 'device|/dev/fuse' "$E2E_TMP/fuseiso.log"; then
    cat "$E2E_TMP/fuseiso.log" >&2
    echo "SKIP: fuse cannot mount here" >&2
    exit 77
  fi
  e2e_log "fuseiso did not mount the image"
  exit 1
fi
e2e_check "the image is mounted read-only" bash -c "findmnt -n -o OPTIONS '$mount_point' | grep -qE '(^|,)ro(,|$)'"
e2e_check "the disc's autorun.sh keeps its run bits in the image" test -x "$mount_point/autorun.sh"
# By the mode: fuseiso answers every access test with yes.
no_run_bit() { (((0$(stat -c %a "$1") & 0111) == 0)); }
e2e_check "the disc's scripts have none, as on the folder" no_run_bit "$mount_point/TOUR.SH"

trace=$E2E_TMP/strace.log
if ! e2e_start_command strace -f -qq --seccomp-bpf -e trace=%file -e signal=none \
  -o "$trace" "$mount_point/autorun.sh"; then
  e2e_check "the menu starts from the read-only image" false
  e2e_finish
fi
# autorun.sh becomes Qv32: the one child of strace. It is ended after strace by the cleanup.
qv32=$(pgrep -P "$E2E_APP_PID" | head -n1)
[[ -n $qv32 ]] && E2E_SERVICE_PIDS+=("$qv32")
e2e_check "the menu runs from the image" \
  bash -c "grep -q '$mount_point/plugins/platforms/libqxcb.so' /proc/$qv32/maps"

# Every write that a read-only file system refuses fails with EROFS; writes through the
# disc's paths would name its mount point.
writes_to_disc() {
  grep -E "EROFS|$mount_point[^\"]*\", [^)]*O_(WRONLY|RDWR|CREAT)|(mkdir|unlink|rename|rmdir|creat)[a-z]*\([^)]*$mount_point" "$trace"
}
e2e_check "start-up tries to write nothing on the disc" test -z "$(writes_to_disc)"
e2e_check "nor does it make the missing button file" test ! -e "$mount_point/LATER.INI"

# The tour: Take the tour (user button 3 of the first screen), Start the tour (2). Its
# window closes by itself; then the menu's closing message is answered.
tour_window() { [[ -n $(e2e_windows | e2e_window_named "Quorvel Studio 7 tour") ]]; }
closing_message() { e2e_windows | e2e_message_box; }
has_closing_message() { [[ -n $(closing_message) ]]; }
e2e_go_to 3
e2e_click_user_button 2
e2e_wait_until 30 tour_window
e2e_check "a button starts its program from the disc" tour_window
e2e_wait_until 60 has_closing_message
box=$(closing_message)
e2e_check "the menu waits for the tour and says its closing message" test -n "$box"
[[ -n $box ]] && e2e_answer_box "$box"
e2e_rest_pointer

# The disc goes while the menu runs: a lazy unmount, since the running menu holds it.
fusermount -u -z "$mount_point"
e2e_check "the image is unmounted" bash -c "! findmnt -n '$mount_point' >/dev/null"
e2e_click_user_button 2
dialog=$(e2e_wait_disc_dialog 10)
e2e_check "the next launch asks for the disc" test -n "$dialog"
e2e_check "the menu still runs" e2e_app_running
e2e_check "nothing was written on the disc all along" test -z "$(writes_to_disc)"
writes_to_disc | head -n 20 >&2

[[ -n $qv32 ]] && kill "$qv32" 2>/dev/null
e2e_wait_app_exit 30
e2e_finish
