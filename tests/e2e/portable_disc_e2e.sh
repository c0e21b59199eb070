#!/usr/bin/env bash
# A disc made for Linux: the portable build's Qv32 put on the demo disc by tools/make-disc
# starts where no Qt is installed. In a mount namespace where the system's Qt and ICU
# libraries are empty files and Qt's plug-in folder is empty, ldd resolves every Qt and ICU
# library from the disc's lib/, the disc's autorun.sh starts the menu from the disc (bound
# onto itself, so that it is a mount of its own and so drive D:), its fonts are known to
# fontconfig, the running menu has mapped the disc's Qt and no other, and its buttons work.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_find_unshare || { echo "SKIP: this machine allows no mount namespace" >&2; exit 77; }
e2e_setup

# The portable preset, built in a folder of this build's own (the first time takes a while).
source "$E2E_SOURCE_DIR/tests/support/portable_build.sh"
started=$(e2e_now)
build_dir=$(portable_build "$E2E_BIN_DIR" "$E2E_TMP") || { e2e_log "the portable build failed"; exit 1; }
e2e_log "the portable build took $(($(e2e_now) - started)) s"
# The disc as its author has it: the program is what make-disc adds.
rm -f "$E2E_DISC/Qv32" "$E2E_DISC/libbitshim.so"
"$E2E_SOURCE_DIR/tools/make-disc" --build-dir "$build_dir" "$E2E_DISC" \
  >"$E2E_TMP/make-disc.log" 2>&1 || { e2e_log "make-disc failed"; exit 1; }
e2e_check "the disc carries autorun.sh with its run bits" test -x "$E2E_DISC/autorun.sh"

# hide-qt DISC REPORT: in a namespace of its own, hides the system's Qt and ICU, writes what
# ldd and fontconfig make of the disc to REPORT, and starts the disc's autorun.sh.
cat >"$E2E_TMP/hide-qt" <<'SCRIPT'
#!/usr/bin/env bash
disc=$1 report=$2
shopt -s nullglob
for lib in /usr/lib/*-linux-gnu/libQt6*.so* /usr/lib/*-linux-gnu/libicu*.so* \
  /usr/local/lib/libQt6*.so* /usr/local/lib/libicu*.so*; do
  readlink -f "$lib"
done | sort -u | while read -r file; do
  mount --bind /dev/null "$file" || exit 99
done || exit 99
for plugins in /usr/lib/*-linux-gnu/qt6; do
  mount -t tmpfs quorvel-test "$plugins" || exit 99
done
mount --bind "$disc" "$disc" || exit 99
{
  echo "hidden: $(find -L /usr/lib/*-linux-gnu -maxdepth 1 -name 'libQt6Core.so*' -size +0 | wc -l) left"
  ldd "$disc/Qv32" 2>&1 | sed "s|^\t*|Qv32: |"
  # A plug-in has no search path of its own: the program's RPATH is what finds its
  # libraries when Qt loads it, which LD_LIBRARY_PATH stands for here.
  for plugin in "$disc"/plugins/*/*.so; do
    LD_LIBRARY_PATH=$disc/lib ldd "$plugin" 2>&1 | sed "s|^\t*|${plugin##*/}: |"
  done
  FONTCONFIG_FILE=$disc/fonts.conf fc-list : file | sed 's/^/font: /'
} >"$report"
cd /
exec "$disc/autorun.sh"
SCRIPT
chmod +x "$E2E_TMP/hide-qt"
export UNSHARE="${E2E_UNSHARE[*]}"
report=$E2E_TMP/hidden.txt
# shellcheck disable=SC2086
if e2e_start_command $UNSHARE "$E2E_TMP/hide-qt" "$E2E_DISC" "$report"; then
  e2e_check "the system's Qt is hidden" grep -qx 'hidden: 0 left' "$report"
  e2e_check "ldd finds every library" test -z "$(grep -E 'not found|error while loading' "$report")"
  from_elsewhere=$(grep -E '(libQt6|libicu)[^ ]* =>' "$report" | grep -v "=> $E2E_DISC/lib/")
  e2e_check "ldd takes every Qt and ICU library from the disc" test -z "$from_elsewhere"
  e2e_check "ldd saw the Qt of the program and the xcb plug-in's own" \
    test "$(grep -cE '^(Qv32: libQt6Core|libqxcb.so: libQt6XcbQpa).so.6 => ' "$report")" -eq 2
  e2e_check "fontconfig knows the disc's fonts" \
    test "$(grep -c "^font: $E2E_DISC/fonts/Liberation" "$report")" -eq 8
  qt_cores=$(grep -o '/[^ ]*libQt6Core[^ ]*' "/proc/$E2E_APP_PID/maps" | sort -u)
  e2e_check "the running menu maps the disc's Qt and no other" \
    test "$qt_cores" == "$E2E_DISC/lib/libQt6Core.so.6"
  e2e_check "and the disc's xcb plug-in" grep -q "$E2E_DISC/plugins/platforms/libqxcb.so" \
    "/proc/$E2E_APP_PID/maps"
  e2e_rest_pointer
  first=$(e2e_checksum)
  read -r install_x install_y < <(e2e_user_button_centre 4)
  e2e_click "$install_x" "$install_y"
  e2e_rest_pointer
  e2e_check "its buttons work (the disc check loads the disc's bitshim)" \
    test "$(e2e_checksum)" != "$first"
  [[ -n $from_elsewhere ]] && e2e_log "from elsewhere: $from_elsewhere"
  e2e_stop_app
else
  e2e_check "the disc's autorun.sh starts the menu with the system's Qt hidden" false
  [[ -f $report ]] && cat "$report" >&2
fi
e2e_finish
