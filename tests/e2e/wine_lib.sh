# Shared helpers of the end-to-end tests of the Windows menu under wine. Source it after
# lib.sh; call wine_require before e2e_setup and wine_setup after it.
#
# Wine runs in a prefix of the test's own folder, made once for the test (its first boot is
# slow), and `wineserver -k` ends it before the X server and the folder go, so no wine
# process is left behind. Only the wine commands see the prefix, so that the processes that
# hold it in their environment are wine's alone.

# The windows build's bin folder (its test programs), and the folder of the Windows menu
# under test (Qv32.exe and bitshim.dll): QV_WINDOWS_MENU_DIR, to try another build's menu
# with this build's test programs, or the build's own.
WIN_BIN=${QV_WINDOWS_BIN_DIR:-$E2E_SOURCE_DIR/build/windows/bin}
WIN_MENU=${QV_WINDOWS_MENU_DIR:-$WIN_BIN}
WINE=/usr/lib/wine/wine64
[[ -x $WINE ]] || WINE=$(command -v wine64 || command -v wine || true)
WINESERVER=/usr/lib/wine/wineserver64
[[ -x $WINESERVER ]] || WINESERVER=$(command -v wineserver || true)
PREFIX=""
WINDIR=""

# Skips the test (77) unless wine is installed, the windows build holds the test programs
# given, and the menu folder a Qv32.exe with its window layer, and bitshim.dll. A Qv32.exe
# that imports no CreateWindowEx from USER32 has no window layer yet: it shows no window.
wine_require() {
  local f
  for f in "$@"; do
    [[ -f $WIN_BIN/$f ]] || { echo "SKIP: $WIN_BIN/$f is missing (build the windows preset)" >&2; exit 77; }
  done
  for f in Qv32.exe bitshim.dll; do
    [[ -f $WIN_MENU/$f ]] || { echo "SKIP: $WIN_MENU/$f is missing (build the windows preset)" >&2; exit 77; }
  done
  [[ -n $WINE && -n $WINESERVER ]] || { echo "SKIP: wine is not installed" >&2; exit 77; }
  command -v x86_64-w64-mingw32-objdump >/dev/null ||
    { echo "SKIP: x86_64-w64-mingw32-objdump is not installed (tools/bootstrap)" >&2; exit 77; }
  if ! x86_64-w64-mingw32-objdump -p "$WIN_MENU/Qv32.exe" |
    awk '/DLL Name:/ {user = toupper($3) == "USER32.DLL"} user && /CreateWindowEx[AW]$/ {found = 1}
      END {exit !found}'; then
    echo "SKIP: $WIN_MENU/Qv32.exe has no window layer yet (it imports no CreateWindowEx)" >&2
    exit 77
  fi
}

wine_env() {
  env WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all WINELOADER="$WINE" \
    WINESERVER="$WINESERVER" WINEDLLOVERRIDES="mscoree=;mshtml=" LANG=en_US.UTF-8 "$@"
}

# Processes of wine in the test's prefix.
wine_processes() {
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}
    pid=${pid%/environ}
    [[ $pid == "$BASHPID" ]] && continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qxF "WINEPREFIX=$PREFIX" && echo "$pid"
  done
}
no_wine_processes() { [[ -z $(wine_processes) ]]; }

# The EXIT trap: the program and wine's server end before lib.sh's cleanup.
wine_cleanup() {
  local status=$?
  if [[ $BASHPID == "$E2E_SHELL_PID" && -n $PREFIX && -d $PREFIX ]]; then
    wine_env "$WINESERVER" -k 2>/dev/null
    timeout 30 env WINEPREFIX="$PREFIX" "$WINESERVER" -w 2>/dev/null
  fi
  (exit "$status")
  e2e_cleanup
}

# Makes the prefix, without a display so that wine shows no window of its own meanwhile.
wine_setup() {
  PREFIX=$E2E_TMP/wine/prefix
  WINDIR=$PREFIX/drive_c/windows
  trap wine_cleanup EXIT
  mkdir -p "$PREFIX"
  if ! DISPLAY= wine_env "$WINE" wineboot --init >"$E2E_TMP/wineboot.log" 2>&1; then
    e2e_log "wine could not make its prefix"
    return 1
  fi
  # Windows' core fonts are not in the prefix: their names are drawn in the Liberation faces
  # made to their measures, as fontconfig's aliases draw them for the Linux build.
  local pair
  for pair in "Arial=Liberation Sans" "Times New Roman=Liberation Serif" \
    "Courier New=Liberation Mono"; do
    DISPLAY= wine_env "$WINE" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" \
      /t REG_SZ /d "${pair#*=}" /f >>"$E2E_TMP/wineboot.log" 2>&1 ||
      { e2e_log "wine could not set the font replacement $pair"; return 1; }
  done
  wine_env "$WINESERVER" -w || { e2e_log "wine's server did not end after making the prefix"; return 1; }
}

# Starts the disc folder's Qv32.exe from there, as the program under test.
wine_start_menu() {
  (cd "$1" && exec env -u QUORVEL_DRIVE_D WINEPREFIX="$PREFIX" WINEARCH=win64 WINEDEBUG=-all \
    WINELOADER="$WINE" WINESERVER="$WINESERVER" WINEDLLOVERRIDES="mscoree=;mshtml=" \
    LANG=en_US.UTF-8 "$WINE" ./Qv32.exe) >"$E2E_TMP/app.log" 2>&1 &
  E2E_APP_PID=$!
}

# Ends the session and checks that no wine process of the prefix is left.
wine_check_nothing_left() {
  wine_env "$WINESERVER" -k 2>/dev/null
  e2e_wait_until 30 no_wine_processes
  e2e_check "no wine process is left" no_wine_processes
}
