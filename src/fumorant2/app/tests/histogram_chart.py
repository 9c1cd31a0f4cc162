"""Finds the voxel histogram's chart in a PNG of the root window.

histogram_chart.py PNG X Y WIDTH HEIGHT
    prints "x0 y0 x1 y1", the screen bounds of the rows of a chart 512 pixels wide inside
    the window, or "none": the chart's pixels are neutral greys of exactly the levels its
    program writes (0, 46, 148 and 255), which no panel around it uses, in rows of 512. Of
    its 128 rows, those at the rounded corners of its clip and under the axis's ticks are
    left out; at least 100 must be whole.
"""
import sys
from collections import Counter

from PIL import Image

LEVELS = {0, 46, 148, 255}
WIDTH, HEIGHT = 512, 128
MIN_ROWS = 100


def chart_runs(row, width):
    """(start, end) of the runs of chart pixels 512 wide in one row of RGB triples."""
    runs, start = [], None
    for x in range(width + 1):
        inside = x < width and row[x][0] == row[x][1] == row[x][2] and row[x][0] in LEVELS
        if inside and start is None:
            start = x
        elif not inside and start is not None:
            if x - start == WIDTH:
                runs.append((start, x))
            start = None
    return runs


def main():
    png, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    window = Image.open(png).convert("RGB").crop((x, y, x + w, y + h))
    pixels = list(window.getdata())
    rows = Counter()
    first_row, last_row = {}, {}
    for j in range(h):
        for run in chart_runs(pixels[j * w:(j + 1) * w], w):
            rows[run] += 1
            first_row.setdefault(run, j)
            last_row[run] = j
    for run, count in rows.most_common():
        if count >= MIN_ROWS and last_row[run] - first_row[run] < HEIGHT:
            print(x + run[0], y + first_row[run], x + run[1], y + last_row[run] + 1)
            return
    print("none")


if __name__ == "__main__":
    main()
