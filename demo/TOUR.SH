#!/bin/sh
# The tour of the demo disc. It opens its window, titled "Quorvel Studio 7 tour", and ends
# at once, as a setup launcher does; the window closes by itself after a few seconds. The
# menu waits for this script to end and then for that window to come and go. The window is
# xmessage's, from x11-utils, which the Debian package of the menu depends on.
xmessage -title 'Quorvel Studio 7 tour' -center -timeout 5 -buttons Close \
  'Welcome to Quorvel Studio 7!

This tour would show you the highlights of the release:
the new editor, faster previews and twenty sample projects.

It closes by itself in a few seconds.' >/dev/null 2>&1 &
exit 0
