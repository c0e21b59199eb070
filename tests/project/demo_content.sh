#!/usr/bin/env bash
# What the demo disc shows is meant: no font of its definitions is struck through (the link
# fonts underline), no button is a HELP target, which does nothing (the Help button leads to
# a Help screen of every configuration), and the German texts of its scripts, which their
# windows show, are written with real umlauts and ß in the disc's code page (Windows-1252),
# never as ASCII stand-ins.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
demo=${QV_SOURCE_DIR:?QV_SOURCE_DIR names the source folder}/demo

# Font specs: name|size|bold|italic|strikethrough|underline|colour.
struck=$(grep -H -E '^[A-Za-z]*Font=' "$demo"/*/*.ini | tr -d '\r' |
  awk -F'|' 'NF >= 5 && $5 != 0 && $5 != "" {print}')
check "no font of the demo is struck through" test -z "$struck"
[[ -z $struck ]] || echo "$struck"
underlined() { grep -q '^Font=[^|]*|[^|]*|[^|]*|[^|]*|0|-1|' <(tr -d '\r' <"$1"); }
for file in "$demo"/*/extras.ini; do
  check "the link of ${file#"$demo"/} is underlined" underlined "$file"
done

helps=$(grep -H -i -E "^Target= *HELP *"$'\r'"?\$" "$demo"/*/*.ini)
check "no button of the demo is a HELP target" test -z "$helps"
for file in "$demo"/*/qv.ini; do
  check "${file#"$demo"/}: Help leads to its Help screen" \
    bash -c "tr -d '\r' <'$file' | grep -qx 'Target=SCREEN, Help' && tr -d '\r' <'$file' | grep -qx '\[Help\]'"
done

# The German scripts: their non-ASCII letters are single bytes of Windows-1252 (which is not
# UTF-8), and none of the stand-ins a keyboard without umlauts types is left.
for name in RUNDGANG.SH PDFHILFE.SH SETUP/SETUP.SH; do
  file=$demo/$name
  check "$name holds umlauts" bash -c "LC_ALL=C grep -q \$'[\xe4\xf6\xfc\xc4\xd6\xdc\xdf]' '$file'"
  check "$name is in Windows-1252, not UTF-8" bash -c "! iconv -f UTF-8 -t UTF-8 '$file' >/dev/null 2>&1"
  standins=$(iconv -f CP1252 -t UTF-8 "$file" |
    grep -o -w -E '[A-Za-z]*(oe|ae|ue|ss)[a-z]*' |
    grep -x -E 'Hoehepunkte|Schliessen|schliesst|oeffnet|oeffnen|Menue|ueber|Waehlen|waehlen|fuer|Moechten|schliessen' || true)
  check "$name has no ASCII stand-ins for umlauts" test -z "$standins"
  [[ -z $standins ]] || echo "stand-ins: $(tr '\n' ' ' <<<"$standins")"
done
finish
