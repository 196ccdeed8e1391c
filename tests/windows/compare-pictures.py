#!/usr/bin/env python3
"""Compares two PNG pictures of the same size pixel by pixel.

    compare-pictures.py A.png B.png [--max-mean M] [--over N --max-share S]

Prints the mean absolute difference per channel (over all pixels and the
three colour channels, in 0..255 steps) and the share of pixels in which some
channel differs by more than N (default 16). With limits, exits 1 when the
mean exceeds M or the share exceeds S (a fraction, 0..1), 2 when a picture
cannot be read or the sizes differ. Reads 8-bit RGB and RGBA PNGs,
non-interlaced, as the snapshot program writes them; Python's standard
library alone.
"""
import argparse
import struct
import sys
import zlib


class PictureError(Exception):
    pass


def read_png(path):
    """Returns (width, height, rows): rows a list of bytes, 3 per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PictureError(f"{path}: not a PNG")
    at = 8
    header = None
    compressed = bytearray()
    while True:
        if at + 8 > len(data):
            raise PictureError(f"{path}: ends inside a chunk header")
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if at + 12 + length > len(data):
            raise PictureError(f"{path}: chunk {kind!r} runs past the end")
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            if length != 13:
                raise PictureError(f"{path}: IHDR of {length} bytes")
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PictureError(f"{path}: no IHDR")
    width, height, bits, colour, _, _, interlace = header
    if bits != 8 or colour not in (2, 6) or interlace != 0:
        raise PictureError(f"{path}: not an 8-bit RGB or RGBA picture without interlacing")
    channels = 3 if colour == 2 else 4
    stride = width * channels
    raw = zlib.decompress(bytes(compressed))
    if len(raw) != height * (stride + 1):
        raise PictureError(f"{path}: {len(raw)} bytes of pixels for {width}x{height}")
    rows = []
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        line = bytearray(raw[start + 1:start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                line[i] = (line[i] + line[i - channels]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - channels] if i >= channels else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                c = previous[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        elif kind != 0:
            raise PictureError(f"{path}: row {y} has filter {kind}")
        previous = line
        if channels == 4:
            del line[3::4]
        rows.append(bytes(line))
    return width, height, rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("first")
    parser.add_argument("second")
    parser.add_argument("--over", type=int, default=16)
    parser.add_argument("--max-mean", type=float)
    parser.add_argument("--max-share", type=float)
    options = parser.parse_args()
    try:
        w1, h1, rows1 = read_png(options.first)
        w2, h2, rows2 = read_png(options.second)
    except (OSError, PictureError, zlib.error) as error:
        print(f"compare-pictures: {error}", file=sys.stderr)
        return 2
    if (w1, h1) != (w2, h2):
        print(f"compare-pictures: {w1}x{h1} against {w2}x{h2}", file=sys.stderr)
        return 2
    total = 0
    differing = 0
    for a, b in zip(rows1, rows2):
        if a == b:
            continue
        for i in range(0, len(a), 3):
            d0 = abs(a[i] - b[i])
            d1 = abs(a[i + 1] - b[i + 1])
            d2 = abs(a[i + 2] - b[i + 2])
            total += d0 + d1 + d2
            if max(d0, d1, d2) > options.over:
                differing += 1
    mean = total / (w1 * h1 * 3)
    share = differing / (w1 * h1)
    print(f"mean absolute difference {mean:.4f} per channel; "
          f"{share:.6f} of the pixels ({differing}) differ by more than {options.over}")
    failed = (options.max_mean is not None and mean > options.max_mean) or (
        options.max_share is not None and share > options.max_share)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
