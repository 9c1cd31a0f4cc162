"""Reads the viewport's picture from PNGs of the root window.

viewport_pixels.py rect PNG X Y WIDTH HEIGHT
    prints "x0 y0 x1 y1", the bounds of the pure black pixels inside the window: the
    viewport picture before anything is drawn into it (the panels around it are grey),
    or "none" when there are none.
viewport_pixels.py uniform PNG X0 Y0 X1 Y1
    prints "yes" when every pixel of the rectangle has the same colour, else "no".
viewport_pixels.py differ PNG PNG X0 Y0 X1 Y1
    prints "yes" when the two pictures differ inside the rectangle, else "no".
"""
import sys

from PIL import Image, ImageChops


def load(png):
    return Image.open(png).convert("RGB")


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "rect":
        x, y, w, h = map(int, args[1:5])
        window = load(args[0]).crop((x, y, x + w, y + h))
        # A pixel is black only when all three channels are 0.
        r, g, b = window.split()
        black = ImageChops.darker(ImageChops.darker(r.point(lambda v: 255 if v == 0 else 0),
                                                    g.point(lambda v: 255 if v == 0 else 0)),
                                  b.point(lambda v: 255 if v == 0 else 0))
        box = black.getbbox()
        print("none" if box is None else f"{x + box[0]} {y + box[1]} {x + box[2]} {y + box[3]}")
    elif mode == "uniform":
        box = tuple(map(int, args[1:5]))
        lo_hi = load(args[0]).crop(box).getextrema()
        print("yes" if all(lo == hi for lo, hi in lo_hi) else "no")
    elif mode == "differ":
        box = tuple(map(int, args[2:6]))
        diff = ImageChops.difference(load(args[0]).crop(box), load(args[1]).crop(box))
        print("no" if diff.getbbox() is None else "yes")
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
