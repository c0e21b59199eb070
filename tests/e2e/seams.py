#!/usr/bin/env python3
"""Looks for seams in a screenshot: a line of near-black pixels, one pixel thin, crossing
the picture where the menu's art has none (a row or column of at least MIN_RUN pixels whose
neighbours on both sides are lighter). Usage: seams.py PIXELS WIDTH HEIGHT [LEFT TOP RIGHT
BOTTOM], the pixels as 8-bit RGB triples (convert's rgb: format), searched in the rectangle
given (default all); exit status 1 and the places on
standard output when there are some."""
import sys


def main():
    width, height = int(sys.argv[2]), int(sys.argv[3])
    with open(sys.argv[1], "rb") as f:
        pixels = f.read()
    assert len(pixels) >= width * height * 3, "fewer pixels than the size says"
    left, top, right, bottom = (
        [int(v) for v in sys.argv[4:8]] if len(sys.argv) >= 8 else [0, 0, width, height])
    left, top = max(left, 1), max(top, 1)
    right, bottom = min(right, width - 1), min(bottom, height - 1)
    min_run = 24

    def dark(x, y):
        i = (y * width + x) * 3
        return pixels[i] < 12 and pixels[i + 1] < 12 and pixels[i + 2] < 12

    def light(x, y):
        i = (y * width + x) * 3
        return pixels[i] + pixels[i + 1] + pixels[i + 2] > 60

    found = []
    # Rows: a run of dark pixels with light pixels above and below each of them.
    for y in range(top, bottom):
        run = 0
        for x in range(left, right):
            if dark(x, y) and light(x, y - 1) and light(x, y + 1):
                run += 1
                if run == min_run:
                    found.append(f"row {y} from x {x - min_run + 1}")
            else:
                run = 0
    for x in range(left, right):
        run = 0
        for y in range(top, bottom):
            if dark(x, y) and light(x - 1, y) and light(x + 1, y):
                run += 1
                if run == min_run:
                    found.append(f"column {x} from y {y - min_run + 1}")
            else:
                run = 0
    for place in found:
        print(place)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
