#!/usr/bin/env bash
# The desktop installation: `cmake --install` into a scratch prefix lays out the program as
# quorvel with bitshim, the desktop entry (valid, offered for discs with an AUTORUN.INF or
# an autorun.sh), the icons, the man page and the docs. The installed quorvel runs the demo
# disc named on its command line and a disc whose AUTORUN.INF opens the menu in a sub-folder;
# without a disc it runs the one mounted below /run/media, or says why it cannot (on standard
# error, and in a message box when that is no terminal).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v desktop-file-validate >/dev/null ||
  { echo "SKIP: desktop-file-validate is not installed" >&2; exit 77; }
e2e_setup
build_dir=$(dirname "$E2E_BIN_DIR")
prefix=$E2E_TMP/prefix
cmake --install "$build_dir" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 ||
  { e2e_log "cmake --install failed"; exit 1; }

quorvel=$prefix/bin/quorvel
e2e_check "the program is installed as bin/quorvel" test -x "$quorvel"
e2e_check "bitshim lies in its private folder" \
  test -f "$prefix/lib/$(gcc -print-multiarch)/quorvel/libbitshim.so"
e2e_check "Qv32 is not installed under its disc name" test ! -e "$prefix/bin/Qv32"
desktop=$prefix/share/applications/quorvel.desktop
e2e_check "the desktop entry is valid" desktop-file-validate "$desktop"
e2e_check "the desktop entry names the windows' class" grep -qx 'StartupWMClass=quorvel' "$desktop"
e2e_check "the desktop entry runs quorvel on the disc" grep -qx 'Exec=quorvel %f' "$desktop"
e2e_check "it is offered for discs with an AUTORUN.INF and with an autorun.sh" \
  grep -qx 'MimeType=x-content/win32-software;x-content/software;' "$desktop"
icons=$prefix/share/icons/hicolor
e2e_check "the scalable icon is installed" test -s "$icons/scalable/apps/quorvel.svg"
icon_size() { identify -format '%wx%h' "$1" 2>/dev/null; }
for size in 16 22 24 32 48 64 128 256; do
  e2e_check "the ${size}x$size icon is a PNG of that size" \
    test "$(icon_size "$icons/${size}x$size/apps/quorvel.png")" == "${size}x$size"
done
man_page=$prefix/share/man/man1/quorvel.1.gz
version=$("$quorvel" --version | grep -o '[0-9][0-9.]*' | head -n1)
man_title() { zcat "$man_page" | grep -q "^\.TH QUORVEL 1 .* \"Quorvel $version\""; }
e2e_check "the man page quorvel(1) carries the version ($version)" man_title
e2e_check "the man page renders without warnings" \
  bash -c "test -z \"\$(zcat '$man_page' | groff -man -ww -z 2>&1)\""
e2e_check "the docs are installed" test -s "$prefix/share/doc/quorvel/README.md" -a \
  -s "$prefix/share/doc/quorvel/platform.md"
e2e_check "quorvel --help names itself quorvel" bash -c "'$quorvel' --help | grep -q '^Usage: quorvel '"

# A disc made for Windows carries no Linux program: the installed one runs its menu and
# loads bitshim from the installation (the disc check uses it on every button).
rm -f "$E2E_DISC/Qv32" "$E2E_DISC/libbitshim.so"
if e2e_start_command "$quorvel" "$E2E_DISC"; then
  e2e_rest_pointer
  first=$(e2e_checksum)
  read -r install_x install_y < <(e2e_user_button_centre 4)
  e2e_click "$install_x" "$install_y"
  e2e_rest_pointer
  e2e_check "quorvel DISC shows the demo's menu, whose buttons work" test "$(e2e_checksum)" != "$first"
  e2e_stop_app
else
  e2e_check "quorvel DISC shows the demo's menu" false
fi

# A disc whose AUTORUN.INF opens the Windows menu program in a sub-folder, named in
# another case than on the disc.
fixture=$E2E_TMP/fixture
mkdir -p "$fixture"
mv "$E2E_DISC" "$fixture/Menu"
printf 'MZ' >"$fixture/Menu/Qv32.exe"
printf '[AutoRun]\r\nopen=MENU\\QV32.EXE\r\nicon=MENU\\QV32.EXE,0\r\n' >"$fixture/autorun.inf"
if e2e_start_command "$quorvel" "$fixture"; then
  e2e_check "AUTORUN.INF leads quorvel to the menu in the sub-folder" true
  e2e_stop_app
else
  e2e_check "AUTORUN.INF leads quorvel to the menu in the sub-folder" false
fi

# Without a disc: the mounted media, in a mount namespace whose /run (and /media) hold only
# the discs mounted here.
if e2e_find_unshare; then
  # with-media "FOLDER=NAME ..." COMMAND [ARGUMENT...]: the command, with only those folders
  # mounted, as /run/media/tester/NAME.
  cat >"$E2E_TMP/with-media" <<'SCRIPT'
#!/usr/bin/env bash
export MEDIA=$1
shift
# shellcheck disable=SC2086
exec $UNSHARE bash -c '
  mount -t tmpfs quorvel-test /run || exit 99
  if [[ -d /media ]]; then mount -t tmpfs quorvel-test /media || exit 99; fi
  for spec in $MEDIA; do
    mkdir -p "/run/media/tester/${spec#*=}" || exit 99
    mount --bind "${spec%%=*}" "/run/media/tester/${spec#*=}" || exit 99
  done
  exec "$@"' bash "$@"
SCRIPT
  chmod +x "$E2E_TMP/with-media"
  export UNSHARE="${E2E_UNSHARE[*]}"
  with_media=$E2E_TMP/with-media
  other=$E2E_TMP/other second=$E2E_TMP/second
  mkdir -p "$other/MUSIC" "$second"
  cp "$fixture/Menu/dolang.ini" "$second/"

  # Its standard error is no terminal here, as when it is started from the desktop's menu:
  # the reason is also shown in a message box.
  "$with_media" "$other=MUSIC" "$quorvel" >/dev/null 2>"$E2E_TMP/none.err" &
  E2E_APP_PID=$!
  box=""
  find_box() { box=$(e2e_windows | e2e_window_named Quorvel); [[ -n $box ]]; }
  e2e_wait_until 60 find_box && e2e_answer_box "$box"
  e2e_check "without a disc and no menu mounted, quorvel shows a message box" test -n "$box"
  e2e_wait_app_exit 30
  e2e_check "and ends with status 2" test "${E2E_APP_STATUS:-}" == 2
  e2e_check "and says so on standard error" grep -qx 'quorvel: no disc with a menu is mounted below /media or /run/media; name the disc folder on the command line' "$E2E_TMP/none.err"

  # On the offscreen platform the message box goes to standard error too.
  QT_QPA_PLATFORM=offscreen timeout 60 "$with_media" \
    "$fixture=PRODUCT $second=SECOND $other=MUSIC" "$quorvel" >/dev/null 2>"$E2E_TMP/several.err"
  e2e_check "with two menus mounted, quorvel ends with status 2" test $? -eq 2
  e2e_check "and lists both" grep -qxF "quorvel: several discs with a menu are mounted ('/run/media/tester/PRODUCT', '/run/media/tester/SECOND'); name one on the command line" "$E2E_TMP/several.err"
  e2e_check "in its message box too" grep -qF "Several discs with a menu are inserted:" "$E2E_TMP/several.err"

  if e2e_start_command "$with_media" "$fixture=PRODUCT $other=MUSIC" "$quorvel"; then
    e2e_check "with one menu mounted, quorvel runs it" true
    e2e_stop_app
  else
    e2e_check "with one menu mounted, quorvel runs it" false
  fi
else
  e2e_skipped "this machine allows no mount namespace, so no media can be mounted"
fi
e2e_finish
