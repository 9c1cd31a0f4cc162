"""Compares regions of PNGs of the root window for the viewport area's peer.

viewport_area_pixels.py diffbox PNG PNG X0 Y0 X1 Y1
    prints "x0 y0 x1 y1" (x1, y1 exclusive), the bounds of the pixels that differ between
    the two pictures inside the rectangle, or "none".
viewport_area_pixels.py contentbox PNG X0 Y0 X1 Y1
    prints the bounds of the pixels inside the rectangle that are not the panels'
    background colour, or "none".
"""
import sys

from PIL import Image, ImageChops

BACKGROUND = (37, 40, 41)


def load(png, box):
    return Image.open(png).convert("RGB").crop(box)


def shifted(bbox, box):
    if bbox is None:
        return "none"
    return f"{box[0] + bbox[0]} {box[1] + bbox[1]} {box[0] + bbox[2]} {box[1] + bbox[3]}"


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "diffbox":
        box = tuple(map(int, args[2:6]))
        print(shifted(ImageChops.difference(load(args[0], box), load(args[1], box)).getbbox(), box))
    elif mode == "contentbox":
        box = tuple(map(int, args[1:5]))
        picture = load(args[0], box)
        plain = Image.new("RGB", picture.size, BACKGROUND)
        print(shifted(ImageChops.difference(picture, plain).getbbox(), box))
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
