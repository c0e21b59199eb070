#!/usr/bin/env bash
# tools/make-disc on small discs: it keeps the disc's own files (lib/README.TXT and
# fonts/DISC.TTF beside the folders it fills), records its copies in a manifest and
# replaces only those, removes its own copies that it writes no more (not changed ones),
# writes nothing when a file of the disc stands where it writes, a folder on the way is a
# link, or the check finds a fatal problem (unless --force), makes a disc with errors all
# the same, and writes an ISO 9660 image with Joliet and Rock Ridge, run bits and label.
# The Windows menu goes beside the Linux one: Qv32.exe stripped, bitshim.dll and an
# AUTORUN.INF that starts it, unless the disc has an AUTORUN.INF of its own.
set -uo pipefail
bin_dir=${QV_BIN_DIR:?QV_BIN_DIR names the folder of Qv32}
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
for tool in xorriso sha256sum readelf x86_64-w64-mingw32-gcc x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (tools/bootstrap)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qv-make-disc.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

# The portable build of the end-to-end tests, taken in turn with them.
source "$source_dir/tests/e2e/lib.sh"
E2E_BIN_DIR=$bin_dir E2E_TMP=$work
build_dir=$(e2e_portable_build) || { cat "$work"/portable-*.log; exit 1; }
# A windows build of the test's own: a Windows program with its debug information, and a
# stand-in for bitshim.dll (make-disc only copies it).
windows_dir=$work/windows
mkdir -p "$windows_dir/bin"
printf 'int main(void) { return 0; }\n' >"$work/menu.c"
x86_64-w64-mingw32-gcc -g -o "$windows_dir/bin/Qv32.exe" "$work/menu.c" || exit 1
echo "the shim" >"$windows_dir/bin/bitshim.dll"
make_disc() {
  "$source_dir/tools/make-disc" --build-dir "$build_dir" --windows-build-dir "$windows_dir" "$@" \
    >"$work/out.log" 2>&1
}

# A disc that checks clean, with files of its own in the folders make-disc fills.
new_disc() {
  local disc=$1
  mkdir -p "$disc/lib" "$disc/fonts"
  printf '[Language]\r\nDEFAULT=.\\qv.ini\r\n' >"$disc/dolang.ini"
  printf '[Global]\r\nFirstScreen=Main\r\nExitButton=ExitBtn\r\n[ExitBtn]\r\nTitle=Exit\r\nTarget=EXIT\r\n[Main]\r\nButton0=Run\r\n[Run]\r\nTitle=Run\r\nTarget=APP, run.sh\r\n' >"$disc/qv.ini"
  printf '#!/bin/sh\n' >"$disc/run.sh"
  echo "Notes on the libraries of this disc" >"$disc/lib/README.TXT"
  echo "the disc's own typeface" >"$disc/fonts/DISC.TTF"
}
# Every file of a folder with its sum, links and modes, to tell whether anything changed.
tree_state() { (cd "$1" && find . -printf '%p %y %m %l\n' | LC_ALL=C sort && find . -type f -exec sha256sum {} + | LC_ALL=C sort); }

disc=$work/disc
new_disc "$disc"
make_disc "$disc"
check "make-disc makes a disc that checks clean" test $? -eq 0
check "the disc's lib/README.TXT is kept" grep -qx "Notes on the libraries of this disc" "$disc/lib/README.TXT"
check "the disc's fonts/DISC.TTF is kept" grep -qx "the disc's own typeface" "$disc/fonts/DISC.TTF"
check "Qv32, its libraries, fonts and autorun.sh are there" test -x "$disc/Qv32" -a -x "$disc/autorun.sh" \
  -a -f "$disc/lib/libQt6Core.so.6" -a -f "$disc/fonts/LiberationSans-Regular.ttf"
check "the manifest holds every file make-disc wrote and no file of the disc's own" \
  bash -c "cd '$disc' && sha256sum --quiet -c .make-disc-manifest && ! grep -qE ' (lib/README.TXT|fonts/DISC.TTF|qv.ini)$' .make-disc-manifest"

has_debug_sections() { x86_64-w64-mingw32-objdump -h "$1" | grep -q '\.debug_'; }
check "the Windows menu is there: Qv32.exe stripped, bitshim.dll" \
  bash -c "test -f '$disc/Qv32.exe' && ! x86_64-w64-mingw32-objdump -h '$disc/Qv32.exe' | grep -q '\.debug_' &&
    cmp -s '$windows_dir/bin/bitshim.dll' '$disc/bitshim.dll'"
check "(the build's own has its debug information)" has_debug_sections "$windows_dir/bin/Qv32.exe"
check "AUTORUN.INF starts Qv32.exe, in CR LF lines" \
  test "$(cat "$disc/AUTORUN.INF" 2>/dev/null)" == $'[autorun]\r\nopen=Qv32.exe\r'
check "the manifest holds the Windows menu" \
  test "$(grep -cE '  (Qv32\.exe|bitshim\.dll|AUTORUN\.INF)$' "$disc/.make-disc-manifest")" -eq 3

make_disc "$disc"
check "a second run replaces its own copies" test $? -eq 0
check "and still keeps the disc's own files" test -f "$disc/lib/README.TXT" -a -f "$disc/fonts/DISC.TTF"

# Its own copy of a library it no longer bundles goes; a changed one stays.
echo "an old library" >"$disc/lib/libold.so.1"
echo "an old note" >"$disc/lib/licenses/old"
{ (cd "$disc" && sha256sum lib/libold.so.1 lib/licenses/old); cat "$disc/.make-disc-manifest"; } >"$work/manifest"
cp "$work/manifest" "$disc/.make-disc-manifest"
echo "changed by the author" >>"$disc/lib/licenses/old"
make_disc "$disc"
check "its own copy that it writes no more is removed" test ! -e "$disc/lib/libold.so.1"
check "its own copy that was changed since is left alone" test -f "$disc/lib/licenses/old"
check "and said" grep -q "left alone: lib/licenses/old" "$work/out.log"

# A file of the disc where make-disc writes: nothing is written at all.
rm "$disc/lib/licenses/old"
cp "$disc/fonts/DISC.TTF" "$disc/fonts/LiberationSerif-Bold.ttf"
echo "# the author's own start" >>"$disc/autorun.sh"
before=$(tree_state "$disc")
make_disc "$disc"
status=$?
check "a file of the disc where make-disc writes stops it" test "$status" -ne 0
check "and it names the files" bash -c "grep -q 'fonts/LiberationSerif-Bold.ttf' '$work/out.log' && grep -q 'autorun.sh' '$work/out.log'"
check "and writes nothing" test "$(tree_state "$disc")" == "$before"
rm "$disc/fonts/LiberationSerif-Bold.ttf"
sed -i '$d' "$disc/autorun.sh"

# A folder on the way that is a link could lead off the disc.
elsewhere=$work/elsewhere
mkdir -p "$elsewhere"
mv "$disc/plugins" "$work/plugins-kept"
ln -s "$elsewhere" "$disc/plugins"
before=$(tree_state "$disc")
make_disc "$disc"
check "a linked folder where make-disc writes stops it" test $? -ne 0
check "and nothing is written through it" test -z "$(ls -A "$elsewhere")"
check "nor on the disc" test "$(tree_state "$disc")" == "$before"
rm "$disc/plugins"
mv "$work/plugins-kept" "$disc/plugins"

# A disc's own AUTORUN.INF, in any case, is left alone and gets none beside it; make-disc's
# earlier one then goes.
printf '[autorun]\r\nopen=own.exe\r\n' >"$disc/autorun.inf"
make_disc "$disc"
check "with an AUTORUN.INF of the disc's own, the disc is made" test $? -eq 0
check "its autorun.inf is kept" test "$(cat "$disc/autorun.inf")" == $'[autorun]\r\nopen=own.exe\r'
check "make-disc's earlier AUTORUN.INF goes" test ! -e "$disc/AUTORUN.INF"
check "and it says so" grep -q "the disc's own autorun.inf is left alone" "$work/out.log"
check "the Windows menu is there all the same" test -f "$disc/Qv32.exe" -a -f "$disc/bitshim.dll"
rm "$disc/autorun.inf"
make_disc "$disc"
check "without it, AUTORUN.INF is written again" test -f "$disc/AUTORUN.INF"
# --no-windows: its earlier Windows copies go. Without a windows build, the disc gets no
# Windows menu, with a warning.
"$source_dir/tools/make-disc" --build-dir "$build_dir" --no-windows "$disc" >"$work/out.log" 2>&1
check "--no-windows makes the disc without the Windows menu" \
  test $? -eq 0 -a ! -e "$disc/Qv32.exe" -a ! -e "$disc/bitshim.dll" -a ! -e "$disc/AUTORUN.INF"
nowin=$work/nowin
new_disc "$nowin"
(cd "$work" && mkdir -p nosource/tools && cp "$source_dir/tools/make-disc" nosource/tools/ &&
  nosource/tools/make-disc --build-dir "$build_dir" "$nowin") >"$work/out.log" 2>&1
check "without a windows build the disc is made" test $? -eq 0 -a -x "$nowin/Qv32" -a ! -e "$nowin/Qv32.exe"
check "with a warning" grep -q "warning: no Windows menu" "$work/out.log"
"$source_dir/tools/make-disc" --build-dir "$build_dir" --no-windows --windows-build-dir "$windows_dir" \
  "$nowin" >"$work/out.log" 2>&1
check "--no-windows with --windows-build-dir is refused" test $? -eq 2
make_disc "$disc"

# The check first: a fatal problem stops it, --force goes on; errors do not stop it.
fatal=$work/fatal
new_disc "$fatal"
sed -i 's/Target=EXIT/Target=SCREEN, Gone/' "$fatal/qv.ini"
before=$(tree_state "$fatal")
make_disc "$fatal"
check "a disc whose menu would not start is refused" test $? -ne 0
check "with the check's report" grep -q "fatal: screen section \[GONE\]" "$work/out.log"
check "and nothing written" test "$(tree_state "$fatal")" == "$before"
make_disc --force "$fatal"
check "--force makes it all the same" test $? -eq 0 -a -x "$fatal/Qv32"
errors=$work/errors
new_disc "$errors"
sed -i 's/APP, run.sh/APP, gone.sh/' "$errors/qv.ini"
make_disc "$errors"
check "a disc with errors is made" test $? -eq 0 -a -x "$errors/Qv32"
check "and the errors are shown" grep -q "error: program 'GONE.SH' is not on the disc" "$work/out.log"

# The image.
iso=$work/disc.iso
make_disc --iso "$iso" --label "QV_DEMO" "$disc"
check "--iso writes the image" test $? -eq 0 -a -s "$iso"
check "with the volume label given" bash -c "xorriso -indev '$iso' -pvd_info 2>/dev/null | grep -q \"^Volume Id *: QV_DEMO\$\""
listing=$(xorriso -indev "$iso" -lsl / /lib 2>/dev/null)
check "with Rock Ridge: autorun.sh and Qv32 keep their run bits" \
  bash -c "grep -qE '^-r-xr-xr-x .*autorun.sh' <<<\"\$1\" && grep -qE '^-r-xr-xr-x .*Qv32' <<<\"\$1\"" _ "$listing"
check "the disc's own files are in it, names in their case" grep -q "'README.TXT'" <<<"$listing"
check "and the Windows menu with its AUTORUN.INF" \
  bash -c "grep -q \"'Qv32.exe'\" <<<\"\$1\" && grep -q \"'AUTORUN.INF'\" <<<\"\$1\"" _ "$listing"
# A Joliet image has a supplementary volume descriptor (type 2) with the UCS-2 escape.
joliet() {
  local sector
  for sector in 17 18 19 20; do
    [[ $(dd if="$1" bs=1 skip=$((sector * 2048)) count=6 2>/dev/null | od -An -tx1 | tr -d ' \n') == 024344303031 ]] &&
      [[ $(dd if="$1" bs=1 skip=$((sector * 2048 + 88)) count=2 2>/dev/null) == "%/" ]] && return 0
  done
  return 1
}
check "with Joliet names" joliet "$iso"
make_disc --iso "$disc/inside.iso" "$disc"
check "an image inside the disc folder is refused" test $? -eq 2 -a ! -e "$disc/inside.iso"
make_disc --iso "$work/default.iso" "$disc"
check "the label defaults to the folder's name" \
  bash -c "xorriso -indev '$work/default.iso' -pvd_info 2>/dev/null | grep -q '^Volume Id *: DISC\$'"

((failures == 0))
