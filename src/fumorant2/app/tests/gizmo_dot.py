"""Finds the move gizmo on PNGs of the root window.

gizmo_dot.py dot BEFORE AFTER X0 Y0 X1 Y1
    prints "cx cy" of the pixels inside the rectangle that differ between the two pictures
    and are white in AFTER (the gizmo's centre dot), or "none".
gizmo_dot.py extent BEFORE AFTER X0 Y0 X1 Y1
    prints "x0 y0 x1 y1", the box around the pixels that differ inside the rectangle, or
    "none" when the two are equal there.
gizmo_dot.py colours PNG CX CY RADIUS
    looks within RADIUS pixels of (CX, CY) for the gizmo's red (255, 45, 70), green
    (28, 170, 2) and blue (0, 137, 255), each within 12 per bright channel, and prints
    "red X Y green yes|no blue yes|no": X Y the middle of the red pixels farthest out (the
    x axis's head), or "none none" without red.
gizmo_dot.py white PNG X Y
    prints "yes" when a pixel within 2 of (X, Y) is white, else "no".
gizmo_dot.py ring BEFORE AFTER CX CY RADIUS
    looks within RADIUS pixels of (CX, CY) for pixels that differ between the pictures and
    are bluish in AFTER (blue at least 60 above red: the rotate gizmo's z ring, a flat
    ellipse whose far half is hidden); when they lie on both sides of the centre, prints
    "X Y" of the middle of them in the column 0.6 of the way from the centre to the
    leftmost, where the ring runs more across the screen than down, else "none".
gizmo_dot.py hue BEFORE AFTER X0 Y0 X1 Y1 R G B DEGREES
    counts the pixels inside the rectangle that differ between the two pictures and whose
    hue in AFTER lies within DEGREES of the hue of (R, G, B), leaving out dim and greyish
    pixels, and prints "count x0 y0 x1 y1" with the box around them, the outermost hundredth
    on each side left out ("0 none" when there are none).
gizmo_dot.py near BEFORE AFTER X0 Y0 X1 Y1 R G B
    counts the pixels inside the rectangle that differ between the two pictures and lie
    within 12 of (R, G, B) in AFTER (30 for its channels below 60), and prints the count.
"""
import colorsys
import math
import sys

from PIL import Image, ImageChops

RED, GREEN, BLUE = (255, 45, 70), (28, 170, 2), (0, 137, 255)


def load(png):
    return Image.open(png).convert("RGB")


def is_white(p):
    return min(p) >= 235


def near(p, colour):
    # The overlay's passes are summed a quarter at a time into 8 bits of linear light, which
    # loses the dimmest channels (green's 28 of red comes out 0): those get a wider margin.
    return all(abs(a - b) <= (12 if b >= 60 else 30) for a, b in zip(p, colour))


def changed(before, after, box):
    # Changes of a few levels are the renderer's dithering, not the gizmo.
    diff = ImageChops.difference(load(before).crop(box), load(after).crop(box)).convert("L")
    return diff.point(lambda v: 255 if v > 8 else 0)


def dot(before, after, box):
    mask = changed(before, after, box)
    picture = load(after).crop(box)
    xs, ys = [], []
    px, m = picture.load(), mask.load()
    for y in range(picture.height):
        for x in range(picture.width):
            if m[x, y] and is_white(px[x, y]):
                xs.append(x)
                ys.append(y)
    if not xs:
        return "none"
    return f"{box[0] + round(sum(xs) / len(xs))} {box[1] + round(sum(ys) / len(ys))}"


def hue_of(p):
    return colorsys.rgb_to_hsv(*(c / 255 for c in p))


def hue_near(before, after, box, colour, degrees):
    want = hue_of(colour)[0] * 360
    mask = changed(before, after, box).load()
    picture = load(after).crop(box)
    px = picture.load()
    xs, ys = [], []
    for y in range(picture.height):
        for x in range(picture.width):
            if not mask[x, y]:
                continue
            h, s, v = hue_of(px[x, y])
            # Greys have no hue to speak of, and the ground grid's dim lines change between
            # pictures too.
            if s < 0.25 or v < 0.35:
                continue
            if abs((h * 360 - want + 180) % 360 - 180) <= degrees:
                xs.append(x)
                ys.append(y)
    if not xs:
        return "0 none"
    # A stray pixel elsewhere (an edge of the axis widget redrawn) must not stretch the box.
    xs.sort()
    ys.sort()
    cut = len(xs) // 100
    x0, x1, y0, y1 = xs[cut], xs[-1 - cut], ys[cut], ys[-1 - cut]
    return f"{len(xs)} {box[0] + x0} {box[1] + y0} {box[0] + x1} {box[1] + y1}"


def count_near(before, after, box, colour):
    mask = changed(before, after, box).load()
    picture = load(after).crop(box)
    px = picture.load()
    return sum(1 for y in range(picture.height) for x in range(picture.width)
               if mask[x, y] and near(px[x, y], colour))


def colours(png, cx, cy, radius):
    picture = load(png)
    px = picture.load()
    reds, found = [], {"green": False, "blue": False}
    for y in range(max(cy - radius, 0), min(cy + radius, picture.height)):
        for x in range(max(cx - radius, 0), min(cx + radius, picture.width)):
            p = px[x, y]
            if near(p, RED):
                reds.append((math.hypot(x - cx, y - cy), x, y))
            found["green"] |= near(p, GREEN)
            found["blue"] |= near(p, BLUE)
    red = "none none"
    if reds:
        far = max(d for d, _, _ in reds)
        outer = [(x, y) for d, x, y in reds if d >= 0.8 * far]
        red = f"{round(sum(x for x, _ in outer) / len(outer))} {round(sum(y for _, y in outer) / len(outer))}"
    yes = {True: "yes", False: "no"}
    return f"red {red} green {yes[found['green']]} blue {yes[found['blue']]}"


def ring(before, after, cx, cy, radius):
    box = (cx - radius, cy - radius, cx + radius, cy + radius)
    mask = changed(before, after, box).load()
    px = load(after).crop(box).load()
    bluish = []
    for y in range(2 * radius):
        for x in range(2 * radius):
            r, _, b = px[x, y]
            if mask[x, y] and b >= r + 60:
                bluish.append((x - radius, y - radius))
    left = [dx for dx, _ in bluish if dx < 0]
    if not left or not any(dx > 0 for dx, _ in bluish):
        return "none"
    column = round(0.6 * min(left))
    ys = [dy for dx, dy in bluish if abs(dx - column) <= 1]
    if not ys:
        return "none"
    return f"{cx + column} {cy + round(sum(ys) / len(ys))}"


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode in ("dot", "extent"):
        box = tuple(map(int, args[2:6]))
        if mode == "dot":
            print(dot(args[0], args[1], box))
        else:
            extent = changed(args[0], args[1], box).getbbox()
            print("none" if extent is None else
                  f"{box[0] + extent[0]} {box[1] + extent[1]} {box[0] + extent[2]} {box[1] + extent[3]}")
    elif mode == "colours":
        print(colours(args[0], *map(int, args[1:4])))
    elif mode == "hue":
        box = tuple(map(int, args[2:6]))
        print(hue_near(args[0], args[1], box, tuple(map(int, args[6:9])), float(args[9])))
    elif mode == "near":
        box = tuple(map(int, args[2:6]))
        print(count_near(args[0], args[1], box, tuple(map(int, args[6:9]))))
    elif mode == "white":
        picture = load(args[0])
        x, y = map(int, args[1:3])
        px = picture.load()
        print("yes" if any(is_white(px[i, j]) for i in range(x - 2, x + 3) for j in range(y - 2, y + 3)) else "no")
    elif mode == "ring":
        print(ring(args[0], args[1], *map(int, args[2:5])))
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
