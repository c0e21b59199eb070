#!/bin/sh
# Der Rundgang der Demo-CD. Er öffnet sein Fenster "Rundgang durch Quorvel Studio 7" und
# endet sofort, wie ein Setup-Starter; das Fenster schließt sich nach einigen Sekunden
# selbst. Das Menü wartet, bis dieses Skript endet und das Fenster kommt und geht. Das
# Fenster ist das von xmessage aus x11-utils, von dem das Debian-Paket des Menüs abhängt.
# Die Texte sind in der Codepage der CD (Windows-1252) geschrieben, die xmessage zeigt.
xmessage -title 'Rundgang durch Quorvel Studio 7' -center -timeout 5 -buttons Schließen \
  'Willkommen bei Quorvel Studio 7!

Dieser Rundgang zeigt Ihnen die Höhepunkte dieser Version:
den neuen Editor, schnellere Vorschauen und zwanzig Beispielprojekte.

Er schließt sich in einigen Sekunden von selbst.' >/dev/null 2>&1 &
exit 0
