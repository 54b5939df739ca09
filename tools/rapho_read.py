#!/usr/bin/env python3
"""Print the temperatures of a radiometric photo (RAPHO container, version type 2).

An independent reader of the format in platform/rapho/FORMAT.md, written with the standard
library only. Output: a comment line "# width x height, bit depth n", then one line per row of
comma-separated degrees Celsius with two decimals. Exit status 1 with a message on stderr when
the file is not a readable photo or carries no temperature data.

usage: rapho_read.py PHOTO.jpg
"""

import struct
import sys
import zlib

IDENT = b"RAPHO\0"
HEADER = 20
GROUP_SIZES = {0xE2: 104, 0xE4: 252, 0xE5: 50, 0xE6: 256, 0xE7: 32, 0xE8: 32, 0xE9: 780}
KIND_TEMPERATURE = 2


class PhotoError(Exception):
    pass


def segments(data):
    """Yields (marker, body) for every marker segment between SOI and SOS."""
    if data[:2] != b"\xff\xd8":
        raise PhotoError("not a JPEG file")
    pos = 2
    while True:
        if pos + 2 > len(data) or data[pos] != 0xFF:
            raise PhotoError("broken JPEG segment at byte %d" % pos)
        while pos + 2 <= len(data) and data[pos + 1] == 0xFF:
            pos += 1
        if pos + 2 > len(data):
            raise PhotoError("file ends inside a marker")
        marker = data[pos + 1]
        pos += 2
        if marker == 0xDA:
            break
        if pos + 2 > len(data):
            raise PhotoError("file ends inside a segment length")
        (length,) = struct.unpack_from(">H", data, pos)
        if length < 2 or pos + length > len(data):
            raise PhotoError("segment at byte %d runs past the end" % (pos - 2))
        yield marker, data[pos + 2 : pos + length]
        pos += length
    if len(data) < pos + 2 or data[-2:] != b"\xff\xd9":
        raise PhotoError("the picture is cut short (no EOI)")


def read_container(data):
    """Returns (groups by marker, blocks by kind) after checking every CRC and chunk."""
    groups, chunks, version = {}, {}, None
    for marker, body in segments(data):
        if len(body) < HEADER or body[:6] != IDENT:
            continue
        ver, kind, index, count, total, crc = struct.unpack_from("<BBHHII", body, 6)
        payload = body[HEADER:]
        if zlib.crc32(body[:16] + payload) & 0xFFFFFFFF != crc:
            raise PhotoError("CRC mismatch in APP%d segment" % (marker - 0xE0))
        if version is None:
            version = ver
        elif ver != version:
            raise PhotoError("segments disagree on the version type")
        if kind == 0:
            if marker not in GROUP_SIZES or marker in groups or len(payload) != GROUP_SIZES[marker]:
                raise PhotoError("bad record group in APP%d" % (marker - 0xE0))
            groups[marker] = payload
            continue
        parts = chunks.setdefault(kind, [])
        if index != len(parts) or (parts and (count, total) != parts[0][:2]):
            raise PhotoError("chunks of block %d out of order" % kind)
        parts.append((count, total, payload))
    if version is None:
        raise PhotoError("a plain JPEG without photo data")
    if version != 2:
        raise PhotoError("unsupported version type %d" % version)
    if set(groups) != set(GROUP_SIZES):
        raise PhotoError("record groups missing")
    blocks = {}
    for kind, parts in chunks.items():
        count, total = parts[0][:2]
        block = b"".join(p[2] for p in parts)
        if len(parts) != count or len(block) != total:
            raise PhotoError("block %d is incomplete" % kind)
        blocks[kind] = block
    return groups, blocks


def temperatures(path):
    with open(path, "rb") as f:
        data = f.read()
    groups, blocks = read_container(data)
    info = groups[0xE2]
    (size,) = struct.unpack_from("<Q", info, 48)
    width, height, bits = struct.unpack_from("<HHB", info, 58)
    block = blocks.get(KIND_TEMPERATURE)
    if block is None or size == 0:
        raise PhotoError("the photo carries no temperature data")
    if len(block) != size or size != width * height * 2:
        raise PhotoError("temperature data of %d bytes does not fit %dx%d" % (len(block), width, height))
    shift = (16 - bits) % 32
    words = struct.unpack("<%dH" % (width * height), block)
    rows = [[(w >> shift) - 273.15 for w in words[y * width : (y + 1) * width]] for y in range(height)]
    return width, height, bits, rows


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    try:
        width, height, bits, rows = temperatures(argv[1])
    except (OSError, PhotoError, struct.error) as e:
        sys.stderr.write("rapho_read: %s: %s\n" % (argv[1], e))
        return 1
    out = sys.stdout
    out.write("# %d x %d, bit depth %d\n" % (width, height, bits))
    for row in rows:
        out.write(",".join("%.2f" % t for t in row))
        out.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
