"""What OpenVDB reads from a file, as JSON (run with Debian's /usr/bin/python3).

  vdb_peer_summary.py IN.vdb X Y Z   per grid: name, class, active voxel count, the
                                     index-to-world scale, and the value at (X, Y, Z)
"""
import json
import sys

import pyopenvdb as vdb


def plain(value):
    if isinstance(value, (tuple, list)):
        return [float(v) for v in value]
    return float(value)


def main():
    path = sys.argv[1]
    ijk = tuple(int(v) for v in sys.argv[2:5])
    grids, _ = vdb.readAll(path)
    out = []
    for grid in grids:
        value, active = grid.getConstAccessor().probeValue(ijk)
        out.append({
            "name": grid.name,
            "class": grid.gridClass,
            "active": grid.activeVoxelCount(),
            "voxel_size": list(grid.transform.voxelSize()),
            "value": plain(value),
            "value_active": bool(active),
        })
    json.dump(out, sys.stdout)


main()
