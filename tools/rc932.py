#!/usr/bin/env python3
"""Converts a resource script from UTF-8 to code page 932 for windres.

windres reads a double-byte character whose trail byte is 0x5C (表, ソ, 能,
予 ...) as a backslash escape; such characters are written as octal escapes
of their two bytes, which windres takes as they are.

    rc932.py IN.rc OUT.rc
"""
import sys


def convert(text: str) -> bytes:
    out = bytearray()
    for ch in text:
        b = ch.encode("cp932")
        if len(b) == 2 and b[1] == 0x5C:
            out += ("\\%03o\\%03o" % (b[0], b[1])).encode("ascii")
        else:
            out += b
    return bytes(out)


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        data = convert(text)
    except UnicodeEncodeError as e:
        print(f"{sys.argv[1]}: character not in code page 932: {e}", file=sys.stderr)
        return 1
    with open(sys.argv[2], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
