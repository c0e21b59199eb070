#!/bin/sh
# Startet das Menü, wenn kein Programm dieses Computers PDF-Dokumente öffnet: sagt, wie
# man eines installiert. Das Menü wartet, bis dies endet, und sucht dann erneut.
command -v xmessage >/dev/null 2>&1 || exit 0
exec xmessage -title 'Quorvel Studio 7' -center -buttons OK \
  'Auf diesem Computer ist kein PDF-Betrachter installiert.

Installieren Sie einen über die Softwareverwaltung Ihres Desktops
oder in einem Terminal:
    sudo apt install evince        (Debian, Ubuntu)
    sudo dnf install evince        (Fedora)

Wählen Sie danach das Handbuch erneut.' >/dev/null 2>&1
