#!/usr/bin/env bash
# The Debian package: CPack builds it from the build folder's installation; its control file
# names the package, the project's version and a dependency for every shared library the
# program links (dpkg-shlibdeps) besides the fonts it draws with; it holds the program,
# bitshim, the desktop entry, the icons, the man page and the docs; the program in it runs.
set -uo pipefail
build_dir=${QV_BUILD_DIR:?QV_BUILD_DIR names the build folder}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-query readelf; do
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
for object in "$program" "$tmp"/root/usr/lib/quorvel/libbitshim.so; do
  for library in $(readelf -d "$object" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v l="$library" '$1 == l && /x86-64/ {print $NF; exit}')
    # The package database knows a file by the path it was packaged at ('/lib/...' on a
    # system whose /lib leads to /usr/lib), which need not be the one that links resolve to.
    package=$({ dpkg-query -S "$path" || dpkg-query -S "$(readlink -f "$path")"; } 2>/dev/null |
      head -n1 | cut -d: -f1)
    check "it depends on $package for $library" depends_on "$package"
  done
done
for package in fonts-liberation2 fontconfig shared-mime-info; do
  check "it depends on $package" depends_on "$package"
done
recommends=$(field Recommends | tr ',' '\n' | sed 's/^ *//; s/ *$//')
for package in qt6-translations-l10n qt6-wayland wine32; do
  check "it recommends $package" grep -qx "$package" <<<"$recommends"
done

dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/files"
holds() { grep -qx "./usr/$1" "$tmp/files"; }
for file in bin/quorvel lib/quorvel/libbitshim.so share/applications/quorvel.desktop \
  share/icons/hicolor/scalable/apps/quorvel.svg share/icons/hicolor/48x48/apps/quorvel.png \
  share/icons/hicolor/256x256/apps/quorvel.png share/man/man1/quorvel.1.gz \
  share/doc/quorvel/README.md share/doc/quorvel/platform.md \
  $([[ -f $QV_BUILD_DIR/bin/qvfindwindow.exe ]] && echo lib/quorvel/qvfindwindow.exe); do
  check "it holds /usr/$file" holds "$file"
done
check "it holds nothing outside /usr" test -z "$(grep -v '^\./$' "$tmp/files" | grep -v '^\./usr/')"
check "the program in it runs" bash -c "'$program' --version | grep -q '^quorvel (Quorvel) $version\$'"
if command -v apt-get >/dev/null; then
  check "apt can install it here (simulated)" bash -c "apt-get -s -q install '$deb' >'$tmp/apt.log' 2>&1 || { cat '$tmp/apt.log'; false; }"
fi

if ((failures > 0)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
