"""Prints the bounding box "x0 y0 x1 y1" of the largest block of one colour in a picture,
or "none" when no block of at least the given size is there.

flat_block.py PICTURE RED GREEN BLUE TOLERANCE MIN_SIDE
"""
import sys

from PIL import Image


def main():
    path = sys.argv[1]
    target = [int(v) for v in sys.argv[2:5]]
    tolerance, min_side = int(sys.argv[5]), int(sys.argv[6])
    picture = Image.open(path).convert("RGB")
    width, height = picture.size
    pixels = picture.load()

    def near(x, y):
        return all(abs(c - t) <= tolerance for c, t in zip(pixels[x, y], target))

    # Column runs of matching pixels, kept per row as the height of the run ending there;
    # the largest rectangle of each row's histogram with a stack.
    heights = [0] * width
    best = None
    for y in range(height):
        for x in range(width):
            heights[x] = heights[x] + 1 if near(x, y) else 0
        stack = []
        for x in range(width + 1):
            h = heights[x] if x < width else 0
            start = x
            while stack and stack[-1][1] >= h:
                start, top = stack.pop()
                w = x - start
                if w >= min_side and top >= min_side and (best is None or w * top > best[0]):
                    best = (w * top, start, y - top + 1, x - 1, y)
            stack.append((start, h))
    print("none" if best is None else "%d %d %d %d" % best[1:])


main()
