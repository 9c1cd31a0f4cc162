"""Finds the check boxes in a PNG of the root window (UI scale 1).

check_boxes.py PNG X0 Y0 X1 Y1
    prints "x y on" or "x y off" for the centre of every check box inside the rectangle,
    top to bottom, then left to right: a 12 x 12 square outlined in the check box colour,
    filled with it when ticked, hollow when not.
"""
import sys

from PIL import Image

BOX = (0x89, 0x92, 0x97)
SIZE = 12


def outlined(px, x, y):
    # The rounded corners differ; the middle of each side is the box colour.
    return (all(px[x + i, y] == BOX and px[x + i, y + SIZE - 1] == BOX for i in range(2, SIZE - 2)) and
            all(px[x, y + i] == BOX and px[x + SIZE - 1, y + i] == BOX for i in range(2, SIZE - 2)))


def main():
    png = sys.argv[1]
    x0, y0, x1, y1 = map(int, sys.argv[2:6])
    px = Image.open(png).convert("RGB").load()
    for y in range(y0, y1 - SIZE + 1):
        for x in range(x0, x1 - SIZE + 1):
            if outlined(px, x, y):
                centre = (x + SIZE // 2, y + SIZE // 2)
                print(centre[0], centre[1], "on" if px[x + 2, y + 2] == BOX else "off")


if __name__ == "__main__":
    main()
