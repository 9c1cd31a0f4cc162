"""OpenVDB's side of the VDB tests (run with Debian's /usr/bin/python3).

  vdb_peer.py dump IN.vdb OUT.json   what OpenVDB reads from a file
  vdb_peer.py fog OUT.vdb OUT.json   writes a half-float fog volume (Blosc), then dumps it
  vdb_peer.py centred OUT.vdb OUT.json  writes a fog volume around the index origin, with
                                     voxels at negative coordinates, then dumps it
  vdb_peer.py bench IN.vdb OUT.vdb N loads IN, then times writing its grids to OUT and
                                     reading OUT back
"""
import json
import math
import sys
import time

import numpy
import pyopenvdb as vdb


def plain(value):
    if isinstance(value, (tuple, list)):
        return [plain(v) for v in value]
    return value


def transform_of(grid):
    t = grid.transform
    origin = t.indexToWorld((0, 0, 0))
    rows = []
    for axis in ((1, 0, 0), (0, 1, 0), (0, 0, 1)):
        p = t.indexToWorld(axis)
        rows.append([p[i] - origin[i] for i in range(3)])
    return {"rows": rows, "translation": list(origin)}


def voxels_of(grid):
    # Active values as boxes [min, max, value]: single voxels and whole tiles.
    return [[list(item.min), list(item.max), plain(item.value)] for item in grid.citerOnValues()]


def dump(grids, path):
    out = []
    for grid in grids:
        out.append({
            "name": grid.name,
            "type": grid.valueTypeName,
            "half": grid.saveFloatAsHalf,
            "class": grid.gridClass,
            "active": grid.activeVoxelCount(),
            "metadata": {k: plain(v) for k, v in grid.metadata.items()},
            "transform": transform_of(grid),
            "voxels": voxels_of(grid),
        })
    with open(path, "w") as f:
        json.dump(out, f)


def fog(vdb_path, json_path):
    # A soft sphere of density, plus a solid box that OpenVDB keeps as tiles.
    n = 48
    i = numpy.indices((n, n, n), dtype=numpy.float32) - (n - 1) / 2
    r = numpy.sqrt((i * i).sum(axis=0)) / (n / 2)
    density = numpy.clip(1.0 - r, 0.0, None).astype(numpy.float32) * 3.0
    grid = vdb.FloatGrid()
    grid.copyFromArray(density, ijk=(100, 4000, 7))
    grid.fill((256, 256, 256), (256 + 31, 256 + 15, 256 + 10), 0.75)  # leaf tiles and leaves
    grid.fill((384, 0, 0), (511, 127, 127), 0.5)  # one tile of 128^3
    grid.name = "density"
    grid.gridClass = vdb.GridClass.FOG_VOLUME
    grid.saveFloatAsHalf = True
    grid.transform = vdb.createLinearTransform(0.25)
    vdb.write(vdb_path, grids=[grid])
    grids, _ = vdb.readAll(vdb_path)
    dump(grids, json_path)


def centred(vdb_path, json_path):
    # Voxels on both sides of the origin, as OpenVDB's own tools place them: a small
    # ramp, single voxels, a leaf-sized tile and one voxel far out along +x.
    n = 12
    ramp = numpy.arange(n * n * n, dtype=numpy.float32).reshape((n, n, n)) / 100.0 + 0.25
    grid = vdb.FloatGrid()
    grid.copyFromArray(ramp, ijk=(-6, -20, -5))
    access = grid.getAccessor()
    access.setValueOn((-1, 0, 0), 2.0)
    access.setValueOn((-4096, -1, -4096), 3.0)
    access.setValueOn((4000, 10, 10), 1.5)
    grid.fill((-16, -8, 0), (-9, -1, 7), 0.5)
    grid.name = "density"
    grid.gridClass = vdb.GridClass.FOG_VOLUME
    transform = vdb.createLinearTransform(0.25)
    transform.translate((1.0, -2.0, 0.5))
    grid.transform = transform
    vdb.write(vdb_path, grids=[grid])
    grids, _ = vdb.readAll(vdb_path)
    dump(grids, json_path)


def bench(in_path, out_path, rounds):
    grids, _ = vdb.readAll(in_path)
    write = read = math.inf
    for _ in range(rounds):
        start = time.perf_counter()
        vdb.write(out_path, grids=grids)
        write = min(write, time.perf_counter() - start)
        start = time.perf_counter()
        again, _ = vdb.readAll(out_path)
        read = min(read, time.perf_counter() - start)
        assert again[0].activeVoxelCount() == grids[0].activeVoxelCount()
    print(json.dumps({"write_s": write, "read_s": read}))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "dump":
        grids, _ = vdb.readAll(sys.argv[2])
        dump(grids, sys.argv[3])
    elif command == "fog":
        fog(sys.argv[2], sys.argv[3])
    elif command == "centred":
        centred(sys.argv[2], sys.argv[3])
    elif command == "bench":
        bench(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    else:
        sys.exit("unknown command " + command)
