"""Reads the viewport's picture from PNGs of the root window.

viewport_pixels.py rect PNG X Y WIDTH HEIGHT
    prints "x0 y0 x1 y1", the bounds of the viewport picture inside the window, or "none"
    when there is none: before anything is drawn into it, the bounds of its pure black
    pixels (the panels around it are grey); once the default project shows, the columns
    of its sky, from the sky's top down to the panel's edge (the first pixel of the
    style's background or divider colours below it).
viewport_pixels.py uniform PNG X0 Y0 X1 Y1
    prints "yes" when every pixel of the rectangle has the same colour, else "no".
viewport_pixels.py differ PNG PNG X0 Y0 X1 Y1
    prints "yes" when the two pictures differ inside the rectangle, else "no".
viewport_pixels.py distance PNG PNG X0 Y0 X1 Y1
    prints the mean absolute difference of the two pictures inside the rectangle, over
    every channel of every pixel (0 to 255).
viewport_pixels.py fire PNG X0 Y0 X1 Y1
    prints "inside" when the rectangle holds fire (bright orange to yellow pixels, which
    neither sky, ground nor the axis gizmo has) clear of its edges, "cut" when the fire
    touches an edge, and "none" when there is no fire.
viewport_pixels.py preview PNG X Y WIDTH HEIGHT
    finds the export progress window's preview cell, 360 pixels wide and filled black,
    centred in the window (the application window at a UI scale of 1), and prints "fire"
    when the picture fitted into it has warm bright pixels, else "empty".
"""
import sys

from PIL import Image, ImageChops, ImageFilter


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
        box = black.getbbox() or sky_picture(window)
        print("none" if box is None else f"{x + box[0]} {y + box[1]} {x + box[2]} {y + box[3]}")
    elif mode == "uniform":
        box = tuple(map(int, args[1:5]))
        lo_hi = load(args[0]).crop(box).getextrema()
        print("yes" if all(lo == hi for lo, hi in lo_hi) else "no")
    elif mode == "differ":
        box = tuple(map(int, args[2:6]))
        diff = ImageChops.difference(load(args[0]).crop(box), load(args[1]).crop(box))
        print("no" if diff.getbbox() is None else "yes")
    elif mode == "distance":
        box = tuple(map(int, args[2:6]))
        diff = ImageChops.difference(load(args[0]).crop(box), load(args[1]).crop(box))
        values = list(diff.getdata())
        print(f"{sum(map(sum, values)) / (3 * max(len(values), 1)):.3f}")
    elif mode == "fire":
        print(fire(load(args[0]).crop(tuple(map(int, args[1:5])))))
    elif mode == "preview":
        print(preview(load(args[0]), *map(int, args[1:5])))
    else:
        sys.exit(f"unknown mode {mode}")


# The panels' own colours, which no picture of the default project holds.
BACKGROUND = (37, 40, 41)
DIVIDER = (24, 26, 28)


def sky_picture(window):
    r, g, b = window.split()
    # Light blue: bright, and bluer than red by a margin no grey or fire colour has.
    sky = ImageChops.multiply(b.point(lambda v: 255 if v >= 150 else 0),
                              ImageChops.subtract(b, r).point(lambda v: 255 if v >= 20 else 0))
    # The timeline's playhead is a thin line of the same blue: an opening keeps the sky and
    # drops every line narrower than a few pixels.
    sky = sky.filter(ImageFilter.MinFilter(5)).filter(ImageFilter.MaxFilter(5))
    box = sky.getbbox()
    if box is None:
        return None
    column = (box[0] + box[2]) // 2
    bottom = box[3]
    while bottom < window.height and window.getpixel((column, bottom)) not in (BACKGROUND, DIVIDER):
        bottom += 1
    return (box[0], box[1], box[2], bottom)


def fire(picture):
    r, g, b = picture.split()
    warm = ImageChops.multiply(
        ImageChops.multiply(r.point(lambda v: 255 if v >= 150 else 0), g.point(lambda v: 255 if v >= 90 else 0)),
        ImageChops.subtract(r, b).point(lambda v: 255 if v >= 60 else 0))
    box = warm.getbbox()
    if box is None:
        return "none"
    inside = box[0] > 0 and box[1] > 0 and box[2] < picture.width and box[3] < picture.height
    return "inside" if inside else "cut"


def preview(image, x, y, w, h):
    cell = 360
    x0 = x + w // 2 - cell // 2
    # The cell's rows: the longest run of black down its right edge, where the fitted
    # picture of a centred scene is background.
    edge = x0 + cell - 2
    best, run_start, found = (0, 0), None, None
    for row in range(y, y + h + 1):
        black = row < y + h and image.getpixel((edge, row)) == (0, 0, 0)
        if black and run_start is None:
            run_start = row
        elif not black and run_start is not None:
            if row - run_start > best[1] - best[0]:
                best = (run_start, row)
            run_start = None
    if best[1] - best[0] < cell // 2:
        return "empty"
    warm = 0
    for px in image.crop((x0, best[0], x0 + cell, best[1])).getdata():
        r, g, b = px
        warm += r > 100 and r - b > 40
    return "fire" if warm > 20 else "empty"


if __name__ == "__main__":
    main()
