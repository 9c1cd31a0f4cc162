"""Prints "x0 y0 x1 y1" of the lowest horizontal run of one colour whose length lies between
two bounds, below a given row of a picture, or "none".

widget_runs.py PICTURE RED GREEN BLUE TOLERANCE MIN_LENGTH MAX_LENGTH BELOW_Y

A widget drawn on a flat background (a button of a known width) shows as such runs on each
of its rows; the run found and the rows above it with the same ends give its box.
"""
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    target = [int(v) for v in sys.argv[2:5]]
    tolerance, shortest, longest, below = (int(v) for v in sys.argv[5:9])
    picture = Image.open(path).convert("RGB")
    width, height = picture.size
    pixels = picture.load()

    def near(x, y):
        return all(abs(c - t) <= tolerance for c, t in zip(pixels[x, y], target))

    def runs(y):
        found, x = [], 0
        while x < width:
            if not near(x, y):
                x += 1
                continue
            start = x
            while x < width and near(x, y):
                x += 1
            if shortest <= x - start <= longest:
                found.append((start, x - 1))
        return found

    for y in range(height - 1, below, -1):
        for x0, x1 in runs(y):
            top = y
            while top - 1 > below and (x0, x1) in runs(top - 1):
                top -= 1
            print("%d %d %d %d" % (x0, top, x1, y))
            return
    print("none")


main()
