#!/usr/bin/env python3
"""Checks that every program and DLL in a folder is a PE32 image for i386.

    check-pe32.py FOLDER NAME...

The NAMEs (without extension) must all be present, so a missing deliverable
fails as well.
"""
import os
import struct
import sys


def machine_and_magic(path):
    with open(path, "rb") as f:
        head = f.read(4096)
    if head[:2] != b"MZ":
        return None
    (pe,) = struct.unpack_from("<I", head, 0x3C)
    if head[pe:pe + 4] != b"PE\0\0":
        return None
    (machine,) = struct.unpack_from("<H", head, pe + 4)
    (magic,) = struct.unpack_from("<H", head, pe + 24)
    return machine, magic


def main():
    folder, names = sys.argv[1], sys.argv[2:]
    bad = []
    seen = set()
    for entry in sorted(os.listdir(folder)):
        base, ext = os.path.splitext(entry)
        if ext.lower() not in (".exe", ".dll"):
            continue
        seen.add(base)
        got = machine_and_magic(os.path.join(folder, entry))
        if got != (0x14C, 0x10B):
            bad.append(f"{entry}: not a PE32 i386 image ({got})")
    for n in names:
        if n not in seen:
            bad.append(f"{n}: missing")
    for b in bad:
        print(b)
    print(f"{len(seen)} images checked")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
