"""Reads the Render and Export tabs' pictures from PNGs of the root window (UI scale 1).

render_export_tabs_pixels.py colours PNG X0 Y0 X1 Y1
    prints the number of colours inside the rectangle.
render_export_tabs_pixels.py matches SCREEN FRAME X0 Y0 X1 Y1
    prints "yes" when the picture inside the rectangle, shown at its own size, has the mean
    colour of the exported FRAME composited over the panels' background, within 3 levels
    a channel, and no pixel differs by more than 8; else what it found. The picture is
    found where the pixels that differ from the background begin, as they begin in the
    composited frame; an empty frame matches a rectangle of the background alone.
"""
import sys

from PIL import Image, ImageChops

BACKGROUND = (37, 40, 41)
TOLERANCE = 3
PIXEL_TOLERANCE = 8
SEARCH = 8


def linear(v):
    return (v / 255.0) ** 2.2


def encoded(v):
    return max(0.0, v) ** (1 / 2.2) * 255.0


def composited(frame):
    """The frame over the background, premultiplied, on linear values."""
    out = Image.new("RGB", frame.size)
    back = [linear(c) for c in BACKGROUND]
    pixels = [tuple(int(round(encoded(b * (1 - a / 255.0) + linear(c))))
                    for c, b in zip(p[:3], back)) for a, p in ((p[3], p) for p in frame.getdata())]
    out.putdata(pixels)
    return out


def content(picture):
    plain = Image.new("RGB", picture.size, BACKGROUND)
    return ImageChops.difference(picture, plain).getbbox()


def mean(picture):
    data = list(picture.getdata())
    return [sum(p[i] for p in data) / max(len(data), 1) for i in range(3)]


def main():
    mode, args = sys.argv[1], sys.argv[2:]
    if mode == "colours":
        box = tuple(map(int, args[1:5]))
        print(len(Image.open(args[0]).convert("RGB").crop(box).getcolors(1 << 24)))
    elif mode == "matches":
        box = tuple(map(int, args[2:6]))
        screen = Image.open(args[0]).convert("RGB").crop(box)
        wanted = composited(Image.open(args[1]).convert("RGBA"))
        shown_box, wanted_box = content(screen), content(wanted)
        # A frame with nothing in it composites to the background alone.
        if shown_box is None and wanted_box is None:
            print("yes")
            return
        if shown_box is None or wanted_box is None:
            print(f"no picture (shown {shown_box}, frame {wanted_box})")
            return
        # Faint edge pixels may round to the background on screen, so the anchor is
        # searched a few pixels around the one the boxes give.
        left, top = shown_box[0] - wanted_box[0], shown_box[1] - wanted_box[1]
        worst, shown = None, None
        for dy in range(-SEARCH, SEARCH + 1):
            for dx in range(-SEARCH, SEARCH + 1):
                x, y = left + dx, top + dy
                candidate = screen.crop((x, y, x + wanted.width, y + wanted.height))
                diff = max(hi for _, hi in ImageChops.difference(candidate, wanted).getextrema())
                if worst is None or diff < worst:
                    worst, shown = diff, candidate
        got, want = mean(shown), mean(wanted)
        if worst > PIXEL_TOLERANCE:
            print(f"a pixel differs by {worst} from the composited frame")
            return
        ok = all(abs(a - b) <= TOLERANCE for a, b in zip(got, want))
        print("yes" if ok else f"mean {[round(v) for v in got]} against {[round(v) for v in want]}")
    else:
        sys.exit(f"unknown mode {mode}")


if __name__ == "__main__":
    main()
