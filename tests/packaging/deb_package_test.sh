#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder's installation; its control file
# names the package, the project's version and a dependency for every shared library the
# program links (dpkg-shlibdeps) besides the fonts it draws with (on a system with only
# those fonts its dialogs get a sans face), xmessage's package and the MIME database, and
# recommends desktop-file-utils; it holds the program (stripped: its debug information is in
# the -dbgsym package beside it), bitshim, the desktop entry, the icons, the man page, the
# docs and the MIT licence as the copyright file, and no maintainer script; the program in it
# runs.
set -uo pipefail
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
source_dir=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query readelf fc-match; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed" >&2; exit 77; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
check() {
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

start=$(date +%s)
if ! cpack --config "$build_dir/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack could not build the package"
  exit 1
fi
echo "cpack took $(($(date +%s) - start)) s"
debs=("$tmp"/out/*.deb)
check "one package was built" test "${#debs[@]}" -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}
field() { dpkg-deb -f "$deb" "$1"; }
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build_dir/CMakeCache.txt")
check "the package is quorvel" test "$(field Package)" == quorvel
check "its version is the project's ($version)" test "$(field Version)" == "$version"
check "it is named quorvel_VERSION_ARCH.deb" test "${deb##*/}" == "quorvel_${version}_$(field Architecture).deb"

# Every package name in Depends (alternatives and versions dropped).
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*//; s/^ *//; s/ *$//' | sort -u)
echo "Depends: $(field Depends)"
depends_on() { grep -qx "$1" <<<"$depends"; }
dpkg-deb -x "$deb" "$tmp/root"
program=$tmp/root/usr/bin/quorvel
# The package of each library the program and bitshim link, as this system resolves it.
for object in "$program" "$tmp"/root/usr/lib/*/quorvel/libbitshim.so; do
  for library in $(readelf -d "$object" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v l="$library" '$1 == l && /x86-64/ {print $NF; exit}')
    # The package database knows a file by the path it was packaged at ('/lib/...' on a
    # system whose /lib leads to /usr/lib), which need not be the one that links resolve to.
    package=$({ dpkg-query -S "$path" || dpkg-query -S "$(readlink -f "$path")"; } 2>/dev/null |
      head -n1 | cut -d: -f1)
    check "it depends on $package for $library" depends_on "$package"
  done
done
for package in fonts-liberation2 fonts-dejavu-core fontconfig shared-mime-info x11-utils; do
  check "it depends on $package" depends_on "$package"
done
recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/ *$//')
for package in desktop-file-utils qt6-translations-l10n qt6-wayland wine32; do
  check "it recommends $package" grep -qx "$package" <<<"$recommends"
done
check "it has no maintainer scripts" \
  test "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep . | sort | tr '\n' ' ')" == \
  "control md5sums "

# The fonts of the packages it depends on, and no others: the face that the toolkit's
# "Sans Serif" (its dialogs' font) gets there is a proportional one.
font_dirs=$(for package in $depends; do
  [[ $package == fonts-* ]] && dpkg-query -L "$package" 2>/dev/null
done | grep -E '\.(ttf|otf)$' | xargs -r -n1 dirname | sort -u)
{
  echo '<?xml version="1.0"?><!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd"><fontconfig>'
  echo '<include ignore_missing="yes">/etc/fonts/conf.d</include>'
  for dir in $font_dirs; do echo "<dir>$dir</dir>"; done
  echo "<cachedir>$tmp/font-cache</cachedir></fontconfig>"
} >"$tmp/fonts.conf"
sans=$(FONTCONFIG_FILE=$tmp/fonts.conf fc-match -f '%{family[0]}|%{spacing}' 'Sans Serif')
echo "with only the fonts it depends on, Sans Serif is $sans"
proportional() { [[ -n $font_dirs && ${sans#*|} != 100 && ${sans%%|*} != *Mono* ]]; }
check "with only the fonts it depends on, its dialogs get a proportional face" proportional

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
holds() { grep -qx "./usr/$1" "$tmp/files"; }
for file in bin/quorvel "lib/$(gcc -print-multiarch)/quorvel/libbitshim.so" \
  share/applications/quorvel.desktop \
  share/icons/hicolor/scalable/apps/quorvel.svg share/icons/hicolor/48x48/apps/quorvel.png \
  share/icons/hicolor/256x256/apps/quorvel.png share/man/man1/quorvel.1.gz \
  share/doc/quorvel/README.md share/doc/quorvel/platform.md share/doc/quorvel/copyright \
  $([[ -f $QV_BUILD_DIR/bin/qvfindwindow.exe ]] && echo "lib/$(gcc -print-multiarch)/quorvel/qvfindwindow.exe"); do
  check "it holds /usr/$file" holds "$file"
done
check "it holds nothing outside /usr" test -z "$(grep -v '^\./$' "$tmp/files" | grep -v '^\./usr/')"
# The MIT licence of LICENSE, in Debian's machine-readable form.
copyright=$tmp/root/usr/share/doc/quorvel/copyright
licence_text() { sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE"; }
copyright_text() { sed -n '/^ Permission is hereby granted/,$p' "$copyright" | sed 's/^ //; s/^\.$//'; }
check "its copyright file names the MIT licence" grep -qx 'License: MIT' "$copyright"
check "and holds the text of LICENSE" test "$(copyright_text)" == "$(licence_text)"
check "and the copyright of LICENSE" \
  grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$source_dir/LICENSE")" "$copyright"

# Stripped, with the debug information in the -dbgsym package, under its build id.
check "the program is stripped" bash -c "! readelf -S '$program' | grep -q '\.debug_info'"
build_id=$(readelf -n "$program" | sed -n 's/.*Build ID: *//p')
ddebs=("$tmp"/out/quorvel-dbgsym_*.ddeb)
check "a quorvel-dbgsym package is built beside it" test -f "${ddebs[0]}"
check "it holds the program's debug information" bash -c \
  "dpkg-deb -c '${ddebs[0]}' | grep -q '/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug\$'"
echo "package size: $(stat -c %s "$deb") bytes; the program $(stat -c %s "$program") bytes"

check "the program in it runs" bash -c "'$program' --version | grep -q '^quorvel (Quorvel) $version\$'"
if command -v apt-get >/dev/null; then
  check "apt can install it here (simulated)" bash -c "apt-get -s -q install '$deb' >'$tmp/apt.log' 2>&1 || { cat '$tmp/apt.log'; false; }"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
