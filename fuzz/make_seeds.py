"""Writes the fuzz corpus seeds that peers and plain text make (run with Debian's
/usr/bin/python3, which has PIL and OpenVDB): fuzz/make_seeds.py CORPUS_FOLDER.

Seeds stay tiny: a fuzzer mutates them, so a few valid small files of each kind
reach as far into a reader as large ones do.
"""
import base64
import io
import os
import struct
import subprocess
import sys
import zipfile

import numpy
import pyopenvdb as vdb
from PIL import Image

corpus = sys.argv[1]


def save(target, name, data):
    os.makedirs(os.path.join(corpus, target), exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(corpus, target, name), "wb") as f:
        f.write(data)


def image_bytes(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def images():
    rgba = Image.new("RGBA", (5, 3))
    rgba.putdata([(x * 50, y * 80, 200, 255 - x) for y in range(3) for x in range(5)])
    rgb = rgba.convert("RGB")
    save("image", "rgba.png", image_bytes(rgba, "PNG"))
    save("image", "gray16.png", image_bytes(Image.new("I;16", (4, 2), 40000), "PNG"))
    save("image", "palette.png", image_bytes(rgb.convert("P"), "PNG"))
    save("image", "rgb.jpg", image_bytes(rgb, "JPEG", quality=80))
    save("image", "rgb.bmp", image_bytes(rgb, "BMP"))
    save("image", "rgba.tga", image_bytes(rgba, "TGA"))
    save("image", "rgb_rle.tga", image_bytes(rgb, "TGA", compression="tga_rle"))
    # Radiance RGBE, flat (not run-length) scanlines.
    header = b"#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 3\n"
    save("image", "flat.hdr", header + bytes([128, 64, 32, 129] * 6))


def tiled_exr():
    # The tools' tiles, with mipmap levels, from the scanline seed our writer made (run
    # fuzz_seed_writer first, as fuzz/make_seeds does).
    scanlines = os.path.join(corpus, "exr", "rgba_half.exr")
    subprocess.run(["exrmaketiled", "-m", "-t", "2", "2", scanlines, os.path.join(corpus, "exr", "tiled_mipmap.exr")],
                   check=True)


def volumes():
    fog = vdb.FloatGrid()
    fog.name = "density"
    fog.gridClass = vdb.GridClass.FOG_VOLUME
    accessor = fog.getAccessor()
    for ijk, value in (((0, 0, 0), 1.0), ((1, 2, 3), 0.5), ((-1, 0, 0), 0.25), ((9, -4, 2), 2.0)):
        accessor.setValueOn(ijk, value)
    fog.transform = vdb.createLinearTransform(voxelSize=0.5)
    path = os.path.join(corpus, "vdb", "fog.vdb")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    vdb.write(path, grids=[fog])

    velocity = vdb.Vec3SGrid()
    velocity.name = "vel"
    velocity.saveFloatAsHalf = True
    velocity.copyFromArray(numpy.ones((2, 2, 2, 3), dtype=numpy.float32), ijk=(6, 6, 6))
    temperature = vdb.FloatGrid(background=0.0)
    temperature.name = "temperature"
    temperature.fill((0, 0, 0), (7, 7, 7), 300.0)  # one whole leaf: kept as a tile
    vdb.write(os.path.join(corpus, "vdb", "vel_and_tile.vdb"), grids=[velocity, temperature])


def archives():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        z.writestr(zipfile.ZipInfo("empty/"), b"")
        z.writestr("a.txt", b"stored text\n", compress_type=zipfile.ZIP_STORED)
        z.writestr("dir/b.txt", b"deflated " * 20, compress_type=zipfile.ZIP_DEFLATED)
        z.writestr("dir/sub/c.bin", bytes(range(64)), compress_type=zipfile.ZIP_DEFLATED)
    save("zip", "mixed.zip", out.getvalue())
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        z.writestr("only.txt", b"", compress_type=zipfile.ZIP_STORED)
    save("zip", "empty_file.zip", out.getvalue())


def texts():
    save("obj", "triangle.obj", "# one triangle\nv 0 0 0\nv 1 0 0\nv 0 1 0 1 0 0\nvt 0 0\nvt 1 0\nvt 0 1\n"
         "vn 0 0 1\ng tri\nf 1/1/1 2/2/1 3/3/1\n")
    save("obj", "groups.obj", "o first\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n"
         "g second\nf -4//  -3 -2\nl 1 2\nusemtl x\n")
    save("fga", "two_cells.fga", "2, 1, 1\n-50, -50, 0\n50, 50, 100\n1, 0, 0\n0, 0.5, 0\n")
    save("fga", "cube.fga", "2,2,2,\n0,0,0,\n1,1,1,\n" + "".join(f"{i},{-i},0.25,\n" for i in range(8)))
    save("expr", "constants.txt", "2*pi + e^2 - 0x1F % 7")
    save("expr", "functions.txt", "clamp(sin(x) * 3, -1, 1) + lerp(1, 2, 0.5) + min3(1, 2, 3)")
    save("expr", "implicit.txt", "2(3 + -4) ** 0b101 / 0o17")
    save("expr", "random.txt", "rand() + norm_rand(0, 1) + rand_range(2, 3); f(1, 2)")
    save("path", "mixed.txt", "/a/b/../c//./d/\nrel/../../x\n\\win\\dir\\file.txt\n.\n/\n../..\na/./b/.\n")
    save("http_header", "response.txt", "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nAge: 30\r\n"
         "Cache-Control: public, max-age=3600, must-revalidate\r\n\r\n")
    save("http_header", "redirect.txt", "HTTP/1.1 301 Moved\r\nLocation: /x\r\n\r\nHTTP/1.1 200 OK\r\n"
         "cache-control: no-store,no-cache\r\nAGE: +5\r\n\r\n")


def records():
    entries = [(0x0123456789ABCDEF0011223344556677, 1700000000, 3600, 4), (5381, 0, 0, 1)]
    index = struct.pack("<II", 1, len(entries))
    for key, time, lifetime, flags in entries:
        index += key.to_bytes(16, "little") + struct.pack("<qII", time, lifetime, flags)
    save("net_index", "two_entries.bin", index)

    def gradient_text(space, keys):
        data = struct.pack("<BBH", space, 0, len(keys))
        for key in keys:
            data += struct.pack("<5e", *key)
        return base64.b64encode(data).decode()

    save("gradient", "rgb.txt", gradient_text(1, [(0, 0, 0, 0, 1), (0.5, 1, 0.5, 0, 1), (1, 1, 1, 1, 0.5)]))
    save("gradient", "hsv_one_key.txt", gradient_text(2, [(0.25, 0.2, 0.4, 0.6, 1)]))


images()
tiled_exr()
volumes()
archives()
texts()
records()
