"""Reads the graph panel's canvas from a PNG of the root window (UI scale 1).

graph_canvas.py boxes PNG X0 Y0 X1 Y1
    prints "x0 y0 x1 y1" (exclusive ends) for every node box inside the rectangle: a
    connected area of the Node_Background colour at least 20 pixels wide and high.
graph_canvas.py dots PNG X0 Y0 X1 Y1
    prints how many isolated grid dots (Grid_Dot squares of at most 2 x 2 pixels with the
    canvas colour around them) the rectangle shows.
graph_canvas.py red PNG X0 Y0 X1 Y1
    prints how many pixels inside the rectangle are plainly red (as text in #FF0000).
graph_canvas.py joined PNG X0 X1 Y0 Y1
    prints "yes" when some row between Y0 and Y1 is brighter than the canvas in every
    pixel from X0 to X1 (exclusive), else "no".
"""
import sys

from PIL import Image

NODE_BACKGROUND = (26, 27, 29)
CANVAS = (37, 40, 41)
GRID_DOT = (47, 50, 51)


def load(png):
    return Image.open(png).convert("RGB").load()


def boxes(px, x0, y0, x1, y1):
    seen = set()
    found = []
    for sy in range(y0, y1):
        for sx in range(x0, x1):
            if (sx, sy) in seen or px[sx, sy] != NODE_BACKGROUND:
                continue
            stack = [(sx, sy)]
            seen.add((sx, sy))
            bx0, by0, bx1, by1 = sx, sy, sx, sy
            while stack:
                x, y = stack.pop()
                bx0, by0, bx1, by1 = min(bx0, x), min(by0, y), max(bx1, x), max(by1, y)
                for n in ((x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)):
                    if x0 <= n[0] < x1 and y0 <= n[1] < y1 and n not in seen and px[n] == NODE_BACKGROUND:
                        seen.add(n)
                        stack.append(n)
            if bx1 - bx0 >= 19 and by1 - by0 >= 19:
                found.append((bx0, by0, bx1 + 1, by1 + 1))
    for box in sorted(found):
        print(*box)


def dots(px, x0, y0, x1, y1):
    count = 0
    for y in range(y0 + 1, y1 - 3):
        for x in range(x0 + 1, x1 - 3):
            # The top-left pixel of a dot: canvas before it and two pixels after it.
            if px[x, y] == GRID_DOT and all(px[n] == CANVAS for n in ((x - 1, y), (x, y - 1), (x + 2, y), (x, y + 2))):
                count += 1
    print(count)


def red(px, x0, y0, x1, y1):
    print(sum(1 for y in range(y0, y1) for x in range(x0, x1)
              if px[x, y][0] > 150 and px[x, y][1] < 80 and px[x, y][2] < 80))


def brighter(pixel):
    return any(a > b + 3 for a, b in zip(pixel, CANVAS))


def joined(px, x0, x1, y0, y1):
    run = any(all(brighter(px[x, y]) for x in range(x0, x1)) for y in range(y0, y1))
    print("yes" if run else "no")


def main():
    command, png = sys.argv[1], sys.argv[2]
    args = list(map(int, sys.argv[3:7]))
    {"boxes": boxes, "dots": dots, "red": red, "joined": joined}[command](load(png), *args)


if __name__ == "__main__":
    main()
