; Getting started: the read-me notes first and then the manual.
APPASSO, README.TXT, "No program on this computer opens text documents."
PDF, MANUAL.PDF
