"""Reads the widget gallery's screenshots (PNGs of the root window).

gallery_pixels.py outline PNG X0 Y0 X1 Y1
    prints "yes" when the selection border's blue lies along at least a fifth of the
    rectangle's outline (within a pixel of it), else "no". The rubber band's dashes are
    the only blue there: the page around it is grey.
gallery_pixels.py color PNG X Y
    prints the pixel's red, green and blue, "R G B".
"""
import sys

from PIL import Image


def bluish(pixel):
    r, g, b = pixel[:3]
    return b >= 90 and b - r >= 40


def outline(png, x0, y0, x1, y1):
    image = Image.open(png).convert("RGB")
    points = [(x, y) for x in range(x0, x1 + 1) for y in (y0, y1)]
    points += [(x, y) for y in range(y0 + 1, y1) for x in (x0, x1)]
    hits = 0
    for x, y in points:
        near = [(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]
        hits += any(bluish(image.getpixel(p)) for p in near)
    return hits * 5 >= len(points)


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "outline":
        print("yes" if outline(args[0], *map(int, args[1:5])) else "no")
    elif mode == "color":
        r, g, b = Image.open(args[0]).convert("RGB").getpixel((int(args[1]), int(args[2])))
        print(r, g, b)
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
