#!/usr/bin/python3
"""Prints what a screen reader finds of the running menu through AT-SPI: one line per
object of the application named quorvel, "role<TAB>name<TAB>description<TAB>children<TAB>text"
(text: what the object's text interface holds, or "-"). Waits up to the seconds given (first
argument) for the application to appear; exit status 1 when it does not."""
import sys
import time

import pyatspi


def find_app(deadline):
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == "quorvel":
                return app
        time.sleep(0.3)
    return None


def text_of(obj):
    try:
        text = obj.queryText()
    except NotImplementedError:
        return "-"
    return text.getText(0, -1).replace("\n", " ")


def walk(obj, depth=0):
    if obj is None or depth > 30:
        return
    line = "\t".join([obj.getRoleName(), obj.name or "", obj.description or "",
                      str(obj.childCount), text_of(obj)])
    print(line)
    for child in obj:
        walk(child, depth + 1)


def main():
    app = find_app(time.time() + float(sys.argv[1] if len(sys.argv) > 1 else 30))
    if app is None:
        print("the application quorvel is not on the bus", file=sys.stderr)
        return 1
    walk(app)
    return 0


if __name__ == "__main__":
    sys.exit(main())
