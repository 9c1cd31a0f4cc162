"""Reads the main window's rows from a PNG of the root window.

screen_rows.py PNG X Y WIDTH HEIGHT [SCALE] [SIDE] prints "ok", or the first pixel that
differs. SIDE is where the graph panel is: "right" (the default layout) or "left".
At UI scale 1 the title and menu row is 38 px high and the status bar 24 px, each
parted from the panels by a divider line, on the style's background; both grow with the
UI scale (57 and 36 px at 1.5).
"""
import sys

from PIL import Image

BACKGROUND = (37, 40, 41)
DIVIDER = (24, 26, 28)


def main():
    png, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
    scale = float(sys.argv[6]) if len(sys.argv) > 6 else 1.0
    side = sys.argv[7] if len(sys.argv) > 7 else "right"
    row, status = round(38 * scale), round(24 * scale)
    im = Image.open(png).convert("RGB")
    # A column through the graph panel's body, clear of headers, splitters and text.
    column = x + (w * 3 // 4 if side == "right" else w // 4)
    expected = [
        ("the row's last line", y + row - 1, BACKGROUND),
        ("the line under the row", y + row, DIVIDER),
        ("the line over the status bar", y + h - status, DIVIDER),
        ("the status bar", y + h - status + 2, BACKGROUND),
        ("an empty panel body", y + h // 4, BACKGROUND),
    ]
    for what, row, colour in expected:
        got = im.getpixel((column, row))
        if any(abs(a - b) > 2 for a, b in zip(got, colour)):
            print(f"{what} at ({column}, {row}) is {got}, not {colour}")
            return
    print("ok")


main()
