#!/bin/sh
# Der Rundgang der Demo-CD. Er oeffnet sein Fenster "Rundgang durch Quorvel Studio 7" und
# endet sofort, wie ein Setup-Starter; das Fenster schliesst sich nach einigen Sekunden
# selbst. Das Menue wartet, bis dieses Skript endet und das Fenster kommt und geht. Das
# Fenster ist das von xmessage (Paket x11-utils); ohne xmessage wartet das Menue weiter.
xmessage -title 'Rundgang durch Quorvel Studio 7' -center -timeout 5 -buttons Schliessen \
  'Willkommen bei Quorvel Studio 7!

Dieser Rundgang zeigt Ihnen die Hoehepunkte dieser Version:
den neuen Editor, schnellere Vorschauen und zwanzig Beispielprojekte.

Er schliesst sich in einigen Sekunden von selbst.' >/dev/null 2>&1 &
exit 0
