#!/bin/sh
# The installer of the demo disc. It installs nothing: it shows its window for a few seconds
# and then tells the menu how the installation went.
#
# The menu copies SETUP.INI into its Windows directory ($QUORVEL_WINDIR) as KesSetup.ini and
# ZTSetup.ini, starts this script from its folder, and waits while InstallShared in those
# copies holds a value. This installer changes its own copy, KesSetup.ini, at the end:
# InstallShared empty when it has finished, Error when it has failed. The whole file is
# written under another name and then renamed over the copy, so that the menu never reads
# half of it.
#
# Switches: /CUSTOM (a custom installation), /FAIL (report a failure), /LANG=DE (German).
# Its texts are in the disc's code page (Windows-1252), which xmessage shows.
# The window is xmessage's, from x11-utils, which the Debian package of the menu depends on.
seconds=4
kind=typical value='' lang=en
for switch in "$@"; do
  case $(printf '%s' "$switch" | tr '[:lower:]' '[:upper:]') in
    /CUSTOM) kind=custom ;;
    /FAIL) value=Error ;;
    /LANG=DE) lang=de ;;
  esac
done

copy=${QUORVEL_WINDIR:-}/KesSetup.ini
if [ -z "${QUORVEL_WINDIR:-}" ] || [ ! -f "$copy" ]; then
  echo "SETUP.SH: no KesSetup.ini in the Windows directory; start the installation from the menu" >&2
  exit 1
fi

title='Quorvel Studio 7 Setup'
if [ "$lang" = de ]; then
  case $kind in
    custom) what='Benutzerdefinierte Installation' ;;
    *) what='Standardinstallation' ;;
  esac
  if [ -n "$value" ]; then
    outcome='meldet es dem Menü, dass die Installation fehlgeschlagen ist.'
  else
    outcome='meldet es dem Menü, dass die Installation fertig ist.'
  fi
  text="$what von Quorvel Studio 7 ...

Diese Demo kopiert nichts auf Ihren Computer.
In ein paar Sekunden $outcome"
else
  case $kind in
    custom) what='Custom installation' ;;
    *) what='Typical installation' ;;
  esac
  if [ -n "$value" ]; then
    outcome='tells the menu that the installation has failed.'
  else
    outcome='tells the menu that the installation is done.'
  fi
  text="$what of Quorvel Studio 7 ...

This demo copies nothing to your computer.
In a few seconds it $outcome"
fi

window=
if command -v xmessage >/dev/null 2>&1; then
  xmessage -title "$title" -buttons '' "$text" >/dev/null 2>&1 &
  window=$!
fi
sleep "$seconds"
if [ -n "$window" ]; then
  kill "$window" 2>/dev/null
  wait "$window" 2>/dev/null
fi

# The copy has Windows line ends: the value ends before the carriage return.
cr=$(printf '\r')
temporary=$QUORVEL_WINDIR/.KesSetup.ini.$$
if sed "s/^InstallShared=[^$cr]*/InstallShared=$value/" "$copy" >"$temporary" &&
  mv -f "$temporary" "$copy"; then
  exit 0
fi
rm -f "$temporary"
exit 1
