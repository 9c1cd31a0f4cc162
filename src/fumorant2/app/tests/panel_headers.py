"""Reads the main window's section headers and the viewport's camera gizmo from a PNG of
the root window (UI scale 1).

panel_headers.py bands PNG X Y WIDTH HEIGHT
    prints "x0 y0 x1 y1" (x1, y1 exclusive) for every header band inside the window: a
    rectangle of the Section_Header_Background colour 24 px high and at least 100 px wide
    that shows an icon in its first 18 px (the drag handle) and in the 20 px before its
    last 4 (the fullscreen button).
panel_headers.py label PNG HUE X0 Y0 X1 Y1
    prints "x y", the middle of a dark axis label on a gizmo disc of that hue ("red" for
    X, "green" for Y, "white" for the disc under the pointer) inside the rectangle, or
    "none".
"""
import sys

from PIL import Image

BAND = (32, 34, 35)
BACKGROUND = (37, 40, 41)  # the panels' body, which a selected tab flows into
BAND_HEIGHT = 24


def is_band(pixel):
    return all(abs(a - b) <= 3 for a, b in zip(pixel[:3], BAND))


def is_background(pixel):
    return all(abs(a - b) <= 3 for a, b in zip(pixel[:3], BACKGROUND))


def differs(pixel):
    return any(abs(a - b) > 30 for a, b in zip(pixel[:3], BAND))


def bands(png, x, y, w, h):
    im = Image.open(png).convert("RGB")
    px = im.load()
    # Columns whose band-coloured run is exactly one header high, by the run's top row.
    tops = {}
    for cx in range(x, x + w):
        run = 0
        for cy in range(y, y + h + 1):
            inside = cy < y + h and is_band(px[cx, cy])
            if inside:
                run += 1
                continue
            if BAND_HEIGHT - 1 <= run <= BAND_HEIGHT + 1:
                tops.setdefault(cy - run, []).append(cx)
            run = 0
    found = []
    for top, columns in sorted(tops.items()):
        rows = range(top, top + BAND_HEIGHT)

        # An icon, a text or a tab cuts columns out of a band but leaves some of the band's colour
        # in each of them, and a selected tab fills its columns with the panel's background;
        # the line between two panels leaves neither.
        def bridged(a, b):
            return all(any(is_band(px[c, r]) for r in rows) or is_background(px[c, top]) for c in range(a + 1, b))

        start = previous = columns[0]
        for cx in columns[1:] + [None]:
            if cx is not None and bridged(previous, cx):
                previous = cx
                continue
            if previous - start >= 100:
                found.append((start, top, previous + 1, top + BAND_HEIGHT))
            if cx is not None:
                start = previous = cx
    for x0, y0, x1, y1 in found:
        def icon_in(a, b):
            return any(differs(px[i, j]) for i in range(a, b) for j in range(y0, y1))
        if icon_in(x0, x0 + 18) and icon_in(x1 - 24, x1 - 4):
            print(x0, y0, x1, y1)


# The gizmo's discs: bright when near, half as bright when far, white under the pointer.
def reddish(pixel):
    r, g, b = pixel[:3]
    return r >= 90 and g * 3 < r and b * 3 < r * 2


def greenish(pixel):
    r, g, b = pixel[:3]
    return g >= 80 and r * 3 < g and b * 2 < g


def whitish(pixel):
    return min(pixel[:3]) >= 200


# Each hue with the brightest a label pixel on it may be: the label is drawn with the
# disc's alpha, so over white it comes out lighter.
HUES = {"red": (reddish, 70), "green": (greenish, 70), "white": (whitish, 120)}


def label(png, hue, x0, y0, x1, y1):
    im = Image.open(png).convert("RGB")
    px = im.load()
    coloured, darkest = HUES[hue]

    def dark(pixel):
        return max(pixel[:3]) < darkest

    # Label pixels are dark and walled in by their disc's colour on all four sides.
    reach = 9

    def walled(i, j):
        def along(di, dj):
            return any(coloured(px[i + di * k, j + dj * k]) for k in range(1, reach + 1))
        return along(1, 0) and along(-1, 0) and along(0, 1) and along(0, -1)

    points = [(i, j) for i in range(x0 + reach, x1 - reach) for j in range(y0 + reach, y1 - reach)
              if dark(px[i, j]) and walled(i, j)]
    if len(points) < 4:
        print("none")
        return
    print(round(sum(p[0] for p in points) / len(points)), round(sum(p[1] for p in points) / len(points)))


def main():
    mode, png, *rest = sys.argv[1:]
    if mode == "bands":
        bands(png, *map(int, rest))
    elif mode == "label":
        label(png, rest[0], *map(int, rest[1:]))
    else:
        sys.exit(f"unknown mode {mode}")


main()
