; Erste Schritte: erst die Liesmich-Hinweise und dann das Handbuch.
APPASSO, LIESMICH.TXT, "Auf diesem Computer ist kein Programm für Textdokumente eingerichtet."
PDF, HANDBUCH.PDF
