#!/usr/bin/env python3
"""Finds the viewport gizmo's white centre dot in a screenshot by what changed against one
without it: within the rectangle x0 y0 x1 y1, the pixels that are near white (every
channel at least 230) and differ by more than 40 on some channel from the first picture.
Prints "cx cy width height" of the box around them, or "none". With "any" after the
rectangle every changed pixel counts, white or not.

Usage: gizmo_dot.py without.png with.png x0 y0 x1 y1 [any]
"""
import sys

from PIL import Image


def main():
    without, with_dot = (Image.open(p).convert("RGB") for p in sys.argv[1:3])
    x0, y0, x1, y1 = (int(v) for v in sys.argv[3:7])
    floor = 0 if sys.argv[7:] == ["any"] else 230
    a, b = without.load(), with_dot.load()
    xs, ys = [], []
    for y in range(y0, y1):
        for x in range(x0, x1):
            if min(b[x, y]) >= floor and max(abs(p - q) for p, q in zip(a[x, y], b[x, y])) > 40:
                xs.append(x)
                ys.append(y)
    if not xs:
        print("none")
        return
    print((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2, max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


main()
