#!/usr/bin/python3
"""A small, independent reader of Alembic archives in the Ogawa layout, for tests.

Prints one fact a line: the header, the root group, the archive metadata, the time
samplings, and every object and property with its kind, extent, time sampling, sample
count and metadata, named by its path ("/Xform/Points/.geom/P"); for point positions
also the number of points in each stored sample ("points /Xform/Points/.geom/P 3,0")."""

import struct
import sys

DATA_BIT = 1 << 63
KINDS = {0: "compound", 1: "scalar", 2: "array"}
POD_BYTES = [1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8]
KEY_BYTES = 16


class Archive:
    def __init__(self, data):
        self.data = data

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def u64(self, at):
        return struct.unpack_from("<Q", self.data, at)[0]

    def group(self, ref):
        if ref == 0:
            return []
        if ref & DATA_BIT:
            raise ValueError("expected a group at %#x" % ref)
        count = self.u64(ref)
        if ref + 8 + 8 * count > len(self.data):
            raise ValueError("group at %#x runs past the end" % ref)
        return [self.u64(ref + 8 + 8 * i) for i in range(count)]

    def block(self, ref):
        if not ref & DATA_BIT:
            raise ValueError("expected a data block at %#x" % ref)
        at = ref & ~DATA_BIT
        if at == 0:
            return b""
        size = self.u64(at)
        if at + 8 + size > len(self.data):
            raise ValueError("data block at %#x runs past the end" % at)
        return self.data[at + 8:at + 8 + size]


def metadata(text):
    return [tuple(entry.split("=", 1)) for entry in text.split(";") if entry]


def read_text(buf, at):
    n = struct.unpack_from("<I", buf, at)[0]
    return buf[at + 4:at + 4 + n].decode(), at + 4 + n


def properties(archive, ref, path):
    children = archive.group(ref)
    if not children:
        return
    headers = archive.block(children[-1])
    at = 0
    index = 0
    while at < len(headers):
        info = struct.unpack_from("<I", headers, at)[0]
        at += 4
        kind = KINDS[info & 3]
        samples = ts = extent = pod = None
        if kind != "compound":
            samples, ts = struct.unpack_from("<II", headers, at)
            at += 8
            pod = (info >> 4) & 0xF
            extent = (info >> 12) & 0xFF
        name, at = read_text(headers, at)
        meta, at = read_text(headers, at)
        full = path + "/" + name
        line = "property %s kind=%s" % (full, kind)
        if kind != "compound":
            line += " pod=%d extent=%d ts=%d samples=%d" % (pod, extent, ts, samples)
            slots = len(archive.group(children[index]))
            line += " slots=%d" % slots
        print(line)
        for key, value in metadata(meta):
            print("meta %s %s=%s" % (full, key, value))
        if kind == "array" and name == "P":
            print("points %s %s" % (full, ",".join(map(str, point_counts(archive, children[index], pod, extent)))))
        if kind == "compound":
            properties(archive, children[index], full)
        index += 1


def point_counts(archive, ref, pod, extent):
    """A sample is a data block (a key, then the values) and a block of dimensions,
    empty for a plain list."""
    slots = archive.group(ref)
    counts = []
    for i in range(0, len(slots), 2):
        dims = archive.block(slots[i + 1]) if i + 1 < len(slots) else b""
        if dims:
            counts.append(struct.unpack_from("<Q", dims, 0)[0])
        else:
            values = max(len(archive.block(slots[i])) - KEY_BYTES, 0)
            counts.append(values // (POD_BYTES[pod] * extent))
    return counts


def objects(archive, ref, path):
    children = archive.group(ref)
    properties(archive, children[0], path)
    headers = archive.block(children[-1])[:-32]
    at = 0
    index = 1
    while at < len(headers):
        name, at = read_text(headers, at)
        if headers[at] != 0xFF:
            raise ValueError("indexed metadata is not expected")
        meta, at = read_text(headers, at + 1)
        full = path + "/" + name
        print("object %s" % full)
        for key, value in metadata(meta):
            print("meta %s %s=%s" % (full, key, value))
        objects(archive, children[index], full)
        index += 1


def main():
    data = open(sys.argv[1], "rb").read()
    archive = Archive(data)
    print("magic %s" % data[0:5].decode(errors="replace"))
    print("frozen %d" % data[5])
    print("version %d %d" % (data[6], data[7]))
    root = archive.group(archive.u64(8))
    print("root_children %d" % len(root))
    print("file_version %d" % struct.unpack("<I", archive.block(root[0]))[0])
    print("library_version %d" % struct.unpack("<I", archive.block(root[1]))[0])
    for key, value in metadata(archive.block(root[3]).decode()):
        print("archive %s=%s" % (key, value))
    samplings = archive.block(root[4])
    at = 0
    index = 0
    while at < len(samplings):
        maximum, per_cycle, count = struct.unpack_from("<IdI", samplings, at)
        at += 16
        times = struct.unpack_from("<%dd" % count, samplings, at)
        at += 8 * count
        print("time_sampling %d max=%d per_cycle=%.9f times=%s" %
              (index, maximum, per_cycle, ",".join("%.9f" % t for t in times)))
        index += 1
    print("indexed_metadata %#x" % root[5])
    objects(archive, root[2], "")


if __name__ == "__main__":
    main()
