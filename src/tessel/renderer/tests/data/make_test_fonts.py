#!/usr/bin/python3
"""Makes the renderer's test fonts with fontTools into the folder given as argument.

  liga.ttf           "liga" lists lookups 3 (f f i -> f_f_i) and 7 (f i -> f_i)
  no-gsub.ttf        the same glyphs without a GSUB table
  gsub-1-1.ttf       liga.ttf with a GSUB table of version 1.1
  fixed-advance.ttf  every printable ASCII glyph 500 units wide (em 1000), with GSUB:
                     at size n it measures n / 2 pixels per character
"""
import os
import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ADVANCE = 500
ASCII = range(0x20, 0x7F)

LIGA_FEATURES = """
languagesystem DFLT dflt;
lookup L0 { sub a by b; } L0;
lookup L1 { sub b by c; } L1;
lookup L2 { sub c by d; } L2;
lookup L3 { sub f f i by f_f_i; } L3;
lookup L4 { sub d by e; } L4;
lookup L5 { sub e by g; } L5;
lookup L6 { sub g by h; } L6;
lookup L7 { sub f i by f_i; } L7;
feature salt { lookup L0; lookup L1; lookup L2; lookup L4; lookup L5; lookup L6; } salt;
feature liga { lookup L3; lookup L7; } liga;
"""

FIXED_FEATURES = """
languagesystem DFLT dflt;
feature liga { sub f i by f_i; } liga;
"""


def glyph_name(code):
    return UV2AGL.get(code, "uni%04X" % code)


def box_glyph(empty):
    pen = TTGlyphPen(None)
    if not empty:
        pen.moveTo((50, 0))
        pen.lineTo((50, 700))
        pen.lineTo((450, 700))
        pen.lineTo((450, 0))
        pen.closePath()
    return pen.glyph()


def build(path, family, features, gsub_version=None):
    cmap = {code: glyph_name(code) for code in ASCII}
    order = [".notdef"] + [cmap[c] for c in ASCII] + ["f_i", "f_f_i"]
    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({name: box_glyph(name == "space") for name in order})
    fb.setupHorizontalMetrics({name: (ADVANCE, 50) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": family, "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    if features:
        fb.addOpenTypeFeatures(features)
    if gsub_version is not None:
        fb.font["GSUB"].table.Version = gsub_version
        fb.font["GSUB"].table.FeatureVariations = None
    fb.save(path)


def check_liga_lookups(path):
    from fontTools.ttLib import TTFont
    gsub = TTFont(path)["GSUB"].table
    liga = [r.Feature.LookupListIndex for r in gsub.FeatureList.FeatureRecord if r.FeatureTag == "liga"]
    assert liga == [[3, 7]], liga


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    build(os.path.join(out, "liga.ttf"), "Liga Test", LIGA_FEATURES)
    check_liga_lookups(os.path.join(out, "liga.ttf"))
    build(os.path.join(out, "no-gsub.ttf"), "No GSUB Test", None)
    build(os.path.join(out, "gsub-1-1.ttf"), "GSUB 1.1 Test", LIGA_FEATURES, 0x00010001)
    build(os.path.join(out, "fixed-advance.ttf"), "Fixed Advance Test", FIXED_FEATURES)


if __name__ == "__main__":
    main()
