#!/usr/bin/env python3
# Computes the zone keys and instance ids that keys_test.cpp pins, from the written rule
# and not from the C++ code: FNV-1a-64 runs, each result kept to 63 bits, each run after
# the first seeded with (previous result, or 1 when 0) + the offset basis.
import struct

BASIS = 0xcbf29ce484222325
PRIME = 0x100000001b3
M64 = (1 << 64) - 1
M63 = (1 << 63) - 1


def fnv(data, seed=BASIS):
    h = seed
    for b in data:
        h = ((h ^ b) * PRIME) & M64
    return h & M63


def zone_key(file, line, column, procedure, name):
    key = fnv(file.encode())
    for part in (struct.pack('<I', line), struct.pack('<I', column), procedure.encode(), name.encode()[:256]):
        key = fnv(part, ((key or 1) + BASIS) & M64)
    return key or 1


def instance_id(key, created):
    return fnv(struct.pack('<Q', key), (created + BASIS) & M64) or 1


CASES = [
    ("src/fumorant2/app/main_loop.cpp", 42, 9, "void fumorant2::run_main_loop()", "Main Loop", 1),
    ("src/tessel/renderer/gl/gl_backend.cpp", 115, 31, "bool gl_end(void*, Draw_List*)", "Render UI", 2),
    ("", 0, 0, "", "", 300),
]
for file, line, column, procedure, name, created in CASES:
    key = zone_key(file, line, column, procedure, name)
    print(f'{{"{file}", {line}, {column}, "{procedure}", "{name}", {created}, 0x{key:x}ull, 0x{instance_id(key, created):x}ull}},')
