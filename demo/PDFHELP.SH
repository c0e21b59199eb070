#!/bin/sh
# Run by the menu when no program on this computer opens PDF documents: tells the user how
# to install one. The menu waits until this ends, then looks for a PDF viewer again.
command -v xmessage >/dev/null 2>&1 || exit 0
exec xmessage -title 'Quorvel Studio 7' -center -buttons OK \
  'No PDF viewer is installed on this computer.

Install one from your desktop'"'"'s software centre, or in a terminal:
    sudo apt install evince        (Debian, Ubuntu)
    sudo dnf install evince        (Fedora)

Then choose the manual again.' >/dev/null 2>&1
