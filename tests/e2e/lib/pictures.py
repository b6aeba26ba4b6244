#!/usr/bin/env python3
"""Pictures for the window's end-to-end tests: X window dumps (xwd) and binary PPMs.

  pictures.py same A B            exit 0 when A and B show the same pixels, else say where not
  pictures.py has-colour A RRGGBB exit 0 when some pixel of A has that colour
  pictures.py size A              print WIDTHxHEIGHT

A file is read as a PPM when it starts with "P6", as an xwd dump otherwise.
"""
import struct
import sys


def read_ppm(data: bytes):
    fields = []
    pos = 2
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    width, height, _ = fields
    pos += 1  # the one blank after the maximum
    return width, height, data[pos:pos + width * height * 3]


def shift_of(mask: int) -> int:
    return (mask & -mask).bit_length() - 1


def read_xwd(data: bytes):
    """A ZPixmap of 24 or 32 bits a pixel, as xwd writes a true-colour window."""
    header = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format = header[0:3]
    width, height = header[4], header[5]
    byte_order, bits_per_pixel, bytes_per_line = header[7], header[11], header[12]
    masks = header[14:17]
    ncolors = header[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"unexpected xwd: format {pixmap_format}, {bits_per_pixel} bits")
    start = header_size + 12 * ncolors
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        out = memoryview(rgb)[y * width * 3:(y + 1) * width * 3]
        if step == 4 and order == "little" and masks == (0xFF0000, 0xFF00, 0xFF):
            out[0::3], out[1::3], out[2::3] = row[2::4], row[1::4], row[0::4]  # B, G, R, pad
            continue
        for x in range(width):
            v = int.from_bytes(row[x * step:(x + 1) * step], order)
            out[x * 3:x * 3 + 3] = bytes((v & m) >> shift_of(m) for m in masks)
    return width, height, bytes(rgb)


def read(path: str):
    with open(path, "rb") as f:
        data = f.read()
    return read_ppm(data) if data[:2] == b"P6" else read_xwd(data)


def same(a: str, b: str) -> int:
    wa, ha, pa = read(a)
    wb, hb, pb = read(b)
    if (wa, ha) != (wb, hb):
        print(f"{a} is {wa}x{ha}, {b} is {wb}x{hb}")
        return 1
    if pa == pb:
        return 0
    differ = [i // 3 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3]]
    if differ:
        x, y = differ[0] % wa, differ[0] // wa
        print(f"{len(differ)} pixels differ, the first at ({x}, {y}): "
              f"{pa[differ[0] * 3:differ[0] * 3 + 3].hex()} against "
              f"{pb[differ[0] * 3:differ[0] * 3 + 3].hex()}")
        return 1
    return 0


def has_colour(a: str, colour: str) -> int:
    _, _, pixels = read(a)
    want = bytes.fromhex(colour)
    at = pixels.find(want)
    while at >= 0 and at % 3 != 0:
        at = pixels.find(want, at + 1)
    return 0 if at >= 0 else 1


def main() -> int:
    command, *args = sys.argv[1:]
    if command == "same":
        return same(*args)
    if command == "has-colour":
        return has_colour(*args)
    if command == "size":
        width, height, _ = read(args[0])
        print(f"{width}x{height}")
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
