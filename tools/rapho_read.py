#!/usr/bin/env python3
"""Read a radiometric photo (RAPHO container, version type 2).

An independent reader of the format described in platform/rapho/FORMAT.md, written with the
standard library only; every offset below is one that document gives.

Default output: comment lines "# width x height, bit depth n" and one that says which values
follow, then one line per row of comma-separated degrees Celsius with two decimals. The values are
the temperatures the program shows for the photo: the stored ones corrected for the photo's
emissivity and environment with the program's correction table for the photo's gain (found in
--tables; without it in "tau_bin" of the working folder, as the program finds it, else in "tau_bin"
beside this file, where the copy a build puts in its run-time folder finds that build's tables,
else in the run-time folder of a build inside the source tree, "build*/bin/tau_bin"). The file does
not carry that table; without it the reader prints the stored values and says so, on stderr too.
--raw prints the stored values. Without --raw, before the rows, one comment line per measurement
item, named as the program's measurement panel names it ("Global", "P1", "R2"...), gives its
maximum, minimum and average as the program computes them: the extremes from the hottest and
coldest stored word, the average from the mean of the stored words (integer division), each
corrected once with the item's own environment. With --json: one JSON object holding every field of
the record, the measure nodes, the calibration, the wipe mask, the tables, the stored temperatures
and the items' statistics.

Exit status: 0 on success, 1 (message on stderr) when the file is not a readable photo or, without
--json, carries no temperature data, 2 on a usage error.
"""

import argparse
import glob
import json
import math
import os
import signal
import struct
import sys
import zlib

IDENT = b"RAPHO\0"
HEADER = 20
VERSION_TYPE = 2

# Record groups: marker -> (name, first record byte, size).
GROUPS = {
    0xE2: ("image_info", 0, 104),
    0xE4: ("factory", 104, 252),
    0xE5: ("user", 356, 50),
    0xE6: ("mix", 406, 256),
    0xE7: ("ins", 662, 32),
    0xE8: ("isotherm", 694, 32),
    0xE9: ("camera", 726, 780),
}
RECORD_SIZE = 1506

# Data blocks: kind -> (name, the marker whose segments carry it).
KIND_GROUP = 0
BLOCKS = {
    1: ("infrared image", 0xE2),
    2: ("temperature words", 0xE2),
    3: ("visible image", 0xE2),
    4: ("distance table", 0xE4),
    5: ("NUC table", 0xE4),
    6: ("measure nodes", 0xE5),
}
NODE_SIZE = 136

# The record's fields: (group, name, record offset, struct format). "Ns" fields are zero-terminated
# texts; formats with a count are lists. Pointer fields are left out: they are zero in every file.
FIELDS = [
    ("image_info", "version", 0, "4B"),
    ("image_info", "sign", 4, "8s"),
    ("image_info", "image_type", 12, "B"),
    ("image_info", "disp_type", 13, "B"),
    ("image_info", "rotate", 14, "B"),
    ("image_info", "mir_flip", 15, "B"),
    ("image_info", "org_color", 16, "H"),
    ("image_info", "color_switch", 18, "B"),
    ("image_info", "cur_color", 19, "H"),
    ("image_info", "ir_data_size", 32, "Q"),
    ("image_info", "ir_data_format", 40, "H"),
    ("image_info", "ir_width", 42, "H"),
    ("image_info", "ir_height", 44, "H"),
    ("image_info", "ir_bit_num", 46, "B"),
    ("image_info", "temp_data_size", 48, "Q"),
    ("image_info", "temp_data_format", 56, "H"),
    ("image_info", "temp_width", 58, "H"),
    ("image_info", "temp_height", 60, "H"),
    ("image_info", "temp_bit_num", 62, "B"),
    ("image_info", "vl_data_size", 64, "Q"),
    ("image_info", "vl_data_format", 72, "H"),
    ("image_info", "vl_width", 74, "H"),
    ("image_info", "vl_height", 76, "H"),
    ("image_info", "vl_bit_num", 78, "B"),
    ("factory", "fact_version", 104, "4B"),
    ("factory", "ems", 108, "B"),
    ("factory", "tau", 109, "B"),
    ("factory", "ta", 110, "H"),
    ("factory", "tu", 112, "H"),
    ("factory", "dist", 114, "H"),
    ("factory", "A0", 116, "i"),
    ("factory", "B0", 120, "i"),
    ("factory", "A1", 124, "i"),
    ("factory", "B1", 128, "i"),
    ("factory", "fact_coef_0", 132, "I"),
    ("factory", "fact_coef_1", 136, "i"),
    ("factory", "fact_coef_2", 140, "i"),
    ("factory", "fact_rel_sensor_temp", 172, "H"),
    ("factory", "fact_rel_shutter_temp", 174, "H"),
    ("factory", "fact_rel_lens_temp", 176, "H"),
    ("factory", "fact_status_gain", 204, "B"),
    ("factory", "fact_status_env_correct", 205, "B"),
    ("factory", "fact_status_dist_correct", 206, "B"),
    ("factory", "fact_status_temp_map", 207, "B"),
    ("factory", "dist_table_len", 332, "I"),
    ("factory", "nuc_t_table_len", 344, "I"),
    ("user", "env_temp", 356, "f"),
    ("user", "dist", 360, "f"),
    ("user", "ems", 364, "f"),
    ("user", "hum", 368, "f"),
    ("user", "ref_temp", 372, "f"),
    ("user", "temp_unit", 388, "B"),
    ("user", "center_temp", 389, "B"),
    ("user", "max_temp", 390, "B"),
    ("user", "min_temp", 391, "B"),
    ("user", "temp_measure_num", 392, "H"),
    ("user", "brightness", 394, "B"),
    ("user", "contrast", 395, "B"),
    ("mix", "mix_type", 406, "B"),
    ("mix", "fusion_intensity_ratio", 407, "f"),
    ("mix", "offset_adjustment", 411, "f"),
    ("mix", "stereo_calib", 415, "24d"),
    ("mix", "fusion_affine", 607, "6f"),
    ("mix", "mix_product_type", 631, "B"),
    ("mix", "fusion_width", 632, "H"),
    ("mix", "fusion_height", 634, "H"),
    ("mix", "pip_left_up_point", 636, "2H"),
    ("mix", "pip_right_down_point", 640, "2H"),
    ("ins", "work_mode", 662, "B"),
    ("ins", "integral_time", 663, "I"),
    ("ins", "integral_time_hdr", 667, "I"),
    ("ins", "gain_state", 671, "B"),
    ("ins", "temp_control_enable", 672, "B"),
    ("ins", "current_device_temp", 673, "f"),
    ("isotherm", "isothermal_max", 694, "f"),
    ("isotherm", "isothermal_min", 698, "f"),
    ("isotherm", "chroma_bar_max", 702, "f"),
    ("isotherm", "chroma_bar_min", 706, "f"),
    ("isotherm", "magnification", 710, "f"),
    ("isotherm", "isotherm_switch", 715, "B"),
    ("camera", "ir_manufacturer", 726, "64s"),
    ("camera", "ir_desc", 790, "64s"),
    ("camera", "ir_pn", 854, "64s"),
    ("camera", "ir_sn", 918, "64s"),
    ("camera", "ir_fw_version", 982, "64s"),
    ("camera", "ir_aperture_value", 1046, "f"),
    ("camera", "ir_focal_len", 1050, "f"),
    ("camera", "vl_manufacturer", 1110, "64s"),
    ("camera", "vl_desc", 1174, "64s"),
    ("camera", "vl_pn", 1238, "64s"),
    ("camera", "vl_sn", 1302, "64s"),
    ("camera", "vl_fw_version", 1366, "64s"),
    ("camera", "vl_aperture_value", 1430, "f"),
    ("camera", "vl_focal_len", 1434, "f"),
]

# The program's placement inside a measure node.
NODE_SHAPE, NODE_INDEX, NODE_POINTS, NODE_MAX_POINTS, NODE_ENV = 0, 1, 2, 15, 64
ENV_NAMES = ("dist", "ems", "hum", "ta", "tu")

# The program's item shapes with the letters its measurement panel names them by; a node of any
# other shape value measures the whole frame. Shape and number identify an item: the program keeps
# numbers 0 to 10 only, and the first node of a shape and number only.
SHAPE_POINT, SHAPE_LINE, SHAPE_RECTANGLE, SHAPE_CIRCLE, SHAPE_ALL = 1, 2, 3, 4, 5
SHAPE_LETTERS = {SHAPE_POINT: "P", SHAPE_LINE: "L", SHAPE_RECTANGLE: "R", SHAPE_CIRCLE: "C"}
MAX_ITEM_INDEX = 10

RGBA = 10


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


def app(marker):
    return "APP%d" % (marker - 0xE0)


def read_container(data):
    """Returns (the record's bytes, blocks by kind) after checking every CRC, chunk and segment type."""
    groups, chunks, version = {}, {}, None
    for marker, body in segments(data):
        if len(body) < HEADER or body[:6] != IDENT:
            continue
        ver, kind, index, count, total, crc = struct.unpack_from("<BBHHII", body, 6)
        payload = body[HEADER:]
        if zlib.crc32(body[:16] + payload) & 0xFFFFFFFF != crc:
            raise PhotoError("CRC mismatch in %s segment" % app(marker))
        if version is None:
            version = ver
        elif ver != version:
            raise PhotoError("segments disagree on the version type")
        if kind == KIND_GROUP:
            if marker not in GROUPS:
                raise PhotoError("record group in %s, which carries none" % app(marker))
            if marker in groups or len(payload) != GROUPS[marker][2]:
                raise PhotoError("bad record group in %s" % app(marker))
            groups[marker] = payload
            continue
        if kind not in BLOCKS:
            raise PhotoError("unknown block kind %d in %s" % (kind, app(marker)))
        if BLOCKS[kind][1] != marker:
            raise PhotoError("%s (kind %d) in %s, not %s" % (BLOCKS[kind][0], kind, app(marker), app(BLOCKS[kind][1])))
        parts = chunks.setdefault(kind, [])
        if index != len(parts) or (parts and (count, total) != parts[0][:2]):
            raise PhotoError("chunks of block %d out of order" % kind)
        parts.append((count, total, payload))
    if version is None:
        raise PhotoError("a plain JPEG without photo data")
    if version != VERSION_TYPE:
        raise PhotoError("unsupported version type %d" % version)
    missing = [app(m) for m in GROUPS if m not in groups]
    if missing:
        raise PhotoError("record groups missing: %s" % ", ".join(missing))
    record = bytearray(RECORD_SIZE)
    for marker, (_, first, size) in GROUPS.items():
        record[first : first + size] = groups[marker]
    blocks = {}
    for kind, parts in chunks.items():
        count, total = parts[0][:2]
        block = b"".join(p[2] for p in parts)
        if len(parts) != count or len(block) != total:
            raise PhotoError("block %d is incomplete" % kind)
        blocks[kind] = block
    return bytes(record), blocks


def field_value(record, offset, fmt):
    if fmt.endswith("s"):
        raw = struct.unpack_from("<" + fmt, record, offset)[0]
        return raw.split(b"\0", 1)[0].decode("utf-8", errors="replace")
    values = struct.unpack_from("<" + fmt, record, offset)
    return list(values) if len(values) > 1 or fmt[0].isdigit() else values[0]


def read_fields(record):
    out = {name: {} for name, _, _ in GROUPS.values()}
    for group, name, offset, fmt in FIELDS:
        out[group][name] = field_value(record, offset, fmt)
    return out


def check_block_sizes(fields, blocks):
    """Every block's total must be the size the record states, and present exactly when not zero."""
    info, factory, user = fields["image_info"], fields["factory"], fields["user"]
    expected = {
        1: info["ir_data_size"],
        2: info["temp_data_size"],
        3: info["vl_data_size"],
        4: factory["dist_table_len"] * 2,
        5: factory["nuc_t_table_len"] * 2,
        6: user["temp_measure_num"] * NODE_SIZE,
    }
    for kind, size in expected.items():
        got = len(blocks[kind]) if kind in blocks else 0
        if got != size or (kind in blocks) != (size != 0):
            raise PhotoError("%s: block of %d bytes, the record states %d" % (BLOCKS[kind][0], got, size))


def measure_nodes(block):
    nodes = []
    for at in range(0, len(block), NODE_SIZE):
        node = block[at : at + NODE_SIZE]
        xy = struct.unpack_from("<%dH" % (2 * NODE_MAX_POINTS), node, NODE_POINTS)
        env = struct.unpack_from("<5f", node, NODE_ENV)
        nodes.append(
            {
                "shape": node[NODE_SHAPE],
                "index": node[NODE_INDEX],
                "points": [[xy[2 * p], xy[2 * p + 1]] for p in range(NODE_MAX_POINTS)],
                "env": dict(zip(ENV_NAMES, env)),
            }
        )
    return nodes


def visible_layout(info):
    pixels = info["vl_width"] * info["vl_height"]
    per_pixel = 4 if info["vl_data_format"] == RGBA else 3
    return pixels * per_pixel, pixels // 8


def wipe_mask(info, block):
    """The wiped pixel indices, or None when the visible data carries no mask."""
    image, mask = visible_layout(info)
    if block is None or len(block) != image + mask or mask == 0:
        return None
    return [8 * k + j for k in range(mask) for j in range(8) if block[image + k] >> j & 1]


def temperature_words(info, block):
    width, height, bits = info["temp_width"], info["temp_height"], info["temp_bit_num"]
    if block is None:
        return None
    if len(block) != width * height * 2:
        raise PhotoError("temperature data of %d bytes does not fit %dx%d" % (len(block), width, height))
    if not 1 <= bits <= 16:
        raise PhotoError("temperature bit depth %d is not 1 to 16" % bits)
    return struct.unpack("<%dH" % (width * height), block)


def celsius_rows(info, words):
    if words is None:
        return None
    width, height, shift = info["temp_width"], info["temp_height"], 16 - info["temp_bit_num"]
    return [[(w >> shift) - 273.15 for w in words[y * width : (y + 1) * width]] for y in range(height)]


def item_pixels(shape, points, width, height):
    """The pixels (x, y) of an item inside the frame, in the order the program visits them: on
    equal words the first pixel visited is the coldest and the last the hottest."""
    (x0, y0), (x1, y1) = points[0], points[1]

    def inside(x, y):
        return 0 <= x < width and 0 <= y < height

    if shape == SHAPE_POINT:
        return [(x0, y0)] if inside(x0, y0) else []
    if shape == SHAPE_LINE:
        # Bresenham from the first point to the second, both included.
        pixels, x, y = [], x0, y0
        dx, dy = abs(x1 - x0), abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        e = 2 * (dx - dy)
        while True:
            if inside(x, y):
                pixels.append((x, y))
            if (x, y) == (x1, y1):
                return pixels
            before = e
            if before > -dy:
                e -= 2 * dy
                x += sx
            if before < dx:
                e += 2 * dx
                y += sy
    if shape == SHAPE_RECTANGLE:
        left, right = min(x0, x1), min(max(x0, x1), width - 1)
        top, bottom = min(y0, y1), min(max(y0, y1), height - 1)
        return [(x, y) for x in range(left, right + 1) for y in range(top, bottom + 1)]
    if shape == SHAPE_CIRCLE:
        # A filled disc round the first point, its radius the second point's x; rows top to bottom.
        r, pixels = x1, []
        for i in range(max(-r, -y0), min(r, height - 1 - y0) + 1):
            half = math.isqrt(r * r - i * i)
            pixels.extend((x, y0 + i) for x in range(max(x0 - half, 0), min(x0 + half, width - 1) + 1))
        return pixels
    # The whole frame, column by column.
    return [(x, y) for x in range(width) for y in range(height)]


def measured_items(info, nodes, words):
    """The program's items from the measure nodes, in its order, each with its extreme words' pixels
    and its measured (stored) maximum, minimum and average in degrees Celsius."""
    if words is None:
        return None
    width, height, shift = info["temp_width"], info["temp_height"], 16 - info["temp_bit_num"]
    items, kept = [], set()
    for at, node in enumerate(nodes):
        shape = node["shape"] if node["shape"] in SHAPE_LETTERS else SHAPE_ALL
        if node["index"] > MAX_ITEM_INDEX or (shape, node["index"]) in kept:
            continue
        kept.add((shape, node["index"]))
        # The panel names its first row "Global", whatever the item.
        name = "Global" if not items else SHAPE_LETTERS.get(shape, "") + str(node["index"])
        item = {"name": name, "node": at, "shape": shape, "index": node["index"]}
        pixels = item_pixels(shape, node["points"], width, height)
        item["pixels"] = len(pixels)
        if not pixels:
            item.update(max_point=None, min_point=None, measured=None)
            items.append(item)
            continue
        low, high, total = 65535, 0, 0
        low_at = high_at = pixels[0]
        for x, y in pixels:
            w = words[y * width + x]
            if w < low:
                low, low_at = w, (x, y)
            if w >= high:
                high, high_at = w, (x, y)
            total += w
        # The average is the mean of the stored words, not of their temperatures.
        mean = total // len(pixels)
        item["max_point"], item["min_point"] = list(high_at), list(low_at)
        item["measured"] = {
            "max": (high >> shift) - 273.15,
            "min": (low >> shift) - 273.15,
            "avg": (mean >> shift) - 273.15,
        }
        items.append(item)
    return items


def read_photo(path):
    with open(path, "rb") as f:
        data = f.read()
    record, blocks = read_container(data)
    fields = read_fields(record)
    check_block_sizes(fields, blocks)
    info = fields["image_info"]
    image, _ = visible_layout(info)
    fields["blocks"] = {
        "infrared_bytes": len(blocks.get(1, b"")),
        "visible_image_bytes": image if 3 in blocks else 0,
        "visible_bytes_per_pixel": 4 if info["vl_data_format"] == RGBA else 3,
    }
    fields["wipe_mask"] = wipe_mask(info, blocks.get(3))
    fields["measure_nodes"] = measure_nodes(blocks.get(6, b""))
    fields["distance_table"] = list(struct.unpack("<%dH" % (len(blocks.get(4, b"")) // 2), blocks.get(4, b"")))
    fields["nuc_table"] = list(struct.unpack("<%dH" % (len(blocks.get(5, b"")) // 2), blocks.get(5, b"")))
    words = temperature_words(info, blocks.get(2))
    fields["temperatures"] = celsius_rows(info, words)
    fields["items"] = measured_items(info, fields["measure_nodes"], words)
    return fields


# The correction tables ("tau_bin/tau_low_gain.bin" for gain 0, "tau_bin/tau_high_gain.bin" for any
# other gain): the layout and the model are those of the program's temperature library
# (platform/wvheat/include/wvheat.h); the arithmetic below follows it step for step, in single
# precision where the library works in single precision.
TAU_MAGIC = b"WVHTAU01"
TAU_HEADER = 48
ZERO_CELSIUS = 273.15


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def table_name(gain):
    return "tau_low_gain.bin" if gain == 0 else "tau_high_gain.bin"


def read_table(path):
    """(band constant, distance axis, humidity axis, air-temperature axis, transmittances)."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < TAU_HEADER or data[:8] != TAU_MAGIC:
        raise PhotoError("%s is not a correction table" % path)
    version, header, band, nd, nh, nt = struct.unpack_from("<IIfIII", data, 8)
    if version != 1 or header != TAU_HEADER or not band > 0 or min(nd, nh, nt) < 1:
        raise PhotoError("%s: unknown table format" % path)
    if len(data) != TAU_HEADER + 4 * (nd + nh + nt + nd * nh * nt):
        raise PhotoError("%s: table of %d bytes does not match its header" % (path, len(data)))
    values = struct.unpack_from("<%df" % (nd + nh + nt + nd * nh * nt), data, TAU_HEADER)
    axes = (values[:nd], values[nd : nd + nh], values[nd + nh : nd + nh + nt])
    for axis in axes:
        if any(not b > a for a, b in zip(axis, axis[1:])) or not all(math.isfinite(v) for v in axis):
            raise PhotoError("%s: axis not strictly increasing" % path)
    return band, axes, values[nd + nh + nt :]


def locate(axis, v):
    if len(axis) < 2 or not v > axis[0]:
        return 0, 0.0
    if v >= axis[-1]:
        return len(axis) - 1, 0.0
    lo, hi = 0, len(axis) - 1
    while hi - lo > 1:
        mid = lo + (hi - lo) // 2
        if axis[mid] <= v:
            lo = mid
        else:
            hi = mid
    return lo, f32(f32(v - axis[lo]) / f32(axis[hi] - axis[lo]))


def lerp(a, b, f):
    return a if f == 0.0 else f32(a + f32(f32(b - a) * f))


def transmittance(table, env):
    _, (dist, hum, ta), tau = table
    i_d, f_d = locate(dist, env["dist"])
    i_h, f_h = locate(hum, env["hum"])
    i_t, f_t = locate(ta, env["ta"])
    j_d, j_h, j_t = (i + 1 if f > 0 else i for i, f in ((i_d, f_d), (i_h, f_h), (i_t, f_t)))

    def cell(d, h, a):
        return tau[(d * len(hum) + h) * len(ta) + a]

    def plane(d):
        near = lerp(cell(d, i_h, i_t), cell(d, i_h, j_t), f_t)
        far = lerp(cell(d, j_h, i_t), cell(d, j_h, j_t), f_t)
        return lerp(near, far, f_h)

    a, b = plane(i_d), plane(j_d)
    r = lerp(a, b, f_d)
    if not math.isfinite(r):
        raise PhotoError("the correction table holds a non-finite transmittance")
    return min(1.0, max(0.0, r))


def radiance(band, celsius):
    k = celsius + ZERO_CELSIUS
    if k <= 0.0:
        return 0.0
    x = band / k
    return 0.0 if x > 700 else 1.0 / math.expm1(x)


def corrector(table, env, whose="the photo's"):
    """The function from a stored temperature (°C) to the one the program shows."""
    band = table[0]
    if not (0.0 < env["ems"] <= 1.0) or env["dist"] < 0.0 or not all(math.isfinite(v) for v in env.values()):
        raise PhotoError(
            "%s environment cannot be corrected (emissivity %g, distance %g)" % (whose, env["ems"], env["dist"])
        )
    tau = transmittance(table, env)
    if env["ems"] == 1.0 and tau == 1.0:
        return lambda t: t
    if tau <= 0.0:
        raise PhotoError("the transmittance at distance %g is 0" % env["dist"])
    e = env["ems"]
    background = tau * (1.0 - e) * radiance(band, env["tu"]) + (1.0 - tau) * radiance(band, env["ta"])

    def correct(t):
        w = (radiance(band, t) - background) / (tau * e)
        if not w > 0.0:
            return f32(-ZERO_CELSIUS)
        return f32(band / math.log1p(1.0 / w) - ZERO_CELSIUS)

    return correct


def photo_env(photo):
    user = photo["user"]
    return {
        "dist": user["dist"],
        "ems": user["ems"],
        "hum": user["hum"],
        "ta": user["env_temp"],
        "tu": user["ref_temp"],
    }


def table_folders():
    """Where the program's tables are looked for without --tables: the working folder's "tau_bin",
    as the program finds them, then "tau_bin" beside this file (the copy a build puts in its
    run-time folder finds its own build's tables there), then the run-time folders of the builds
    inside the tree that holds this file ("build" first, as the project's scripts name it), so that
    the reader works from any folder."""
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    inside = sorted(glob.glob(os.path.join(glob.escape(root), "build*", "bin", "tau_bin")))
    first = os.path.join(root, "build", "bin", "tau_bin")
    inside.sort(key=lambda path: path != first)
    folders = []
    for folder in [os.path.abspath("tau_bin"), os.path.join(here, "tau_bin")] + inside:
        if folder not in folders:
            folders.append(folder)
    return folders


def find_tables(photo, given):
    """The folder of the correction table for the photo's gain: the given one, else the first of
    table_folders() that holds it, else None with the folders searched."""
    if given is not None:
        return given, [given]
    searched = table_folders()
    name = table_name(photo["ins"]["gain_state"])
    for folder in searched:
        if os.path.isfile(os.path.join(folder, name)):
            return folder, searched
    return None, searched


def photo_table(photo, tables):
    """The correction table for the photo's gain (None when there is none) and its path."""
    path = os.path.join(tables, table_name(photo["ins"]["gain_state"]))
    return (read_table(path) if os.path.isfile(path) else None), path


def corrected_items(photo, tables):
    """Adds to every measured item its values as the program shows them: maximum, minimum and
    average each corrected once with the item's own environment; None without a table or pixels,
    and the reason when the table or the item's environment does not allow a correction."""
    try:
        table, failure = photo_table(photo, tables)[0], None
    except (OSError, PhotoError, struct.error) as e:
        table, failure = None, str(e)
    nodes = photo["measure_nodes"]
    for item in photo["items"] or []:
        if item["measured"] is None:
            item["corrected"] = None
            continue
        if table is None:
            item["corrected"] = failure
            continue
        try:
            correct = corrector(table, nodes[item["node"]]["env"], "the item's")
            # The program corrects each value as a single-precision one.
            item["corrected"] = {k: correct(f32(t)) for k, t in item["measured"].items()}
        except (PhotoError, ArithmeticError) as e:
            item["corrected"] = str(e)


def item_lines(photo):
    """One line per item: the corrected values when there are, else the measured ones."""
    lines = []
    for item in photo["items"]:
        values = item.get("corrected") or item["measured"]
        if values is None:
            lines.append("%s: no pixel inside the frame" % item["name"])
        elif isinstance(values, str):
            lines.append("%s: not corrected: %s" % (item["name"], values))
        else:
            lines.append(
                "%s: max %.2f at (%d, %d), min %.2f at (%d, %d), avg %.2f over %d pixel%s"
                % (
                    item["name"],
                    values["max"],
                    *item["max_point"],
                    values["min"],
                    *item["min_point"],
                    values["avg"],
                    item["pixels"],
                    "" if item["pixels"] == 1 else "s",
                )
            )
    return lines


def shown_rows(photo, tables):
    """The rows the program shows and a line that says what they are."""
    rows = photo["temperatures"]
    gain = photo["ins"]["gain_state"]
    table, path = photo_table(photo, tables)
    if table is None:
        return rows, "raw temperatures, not corrected: no correction table %s for gain %d" % (path, gain)
    env = photo_env(photo)
    correct = corrector(table, env)
    # The program corrects each stored temperature as a single-precision value.
    cache = {}
    out = []
    for row in rows:
        line = []
        for t in row:
            if t not in cache:
                cache[t] = correct(f32(t))
            line.append(cache[t])
        out.append(line)
    what = (
        "corrected temperatures, as the program shows them: emissivity %.2f, distance %.2f m, humidity %.2f, "
        "air %.2f °C, reflected %.2f °C, table %s"
        % (env["ems"], env["dist"], env["hum"], env["ta"], env["tu"], path)
    )
    return out, what


def main(argv):
    parser = argparse.ArgumentParser(
        prog="rapho_read.py",
        description="Read a radiometric photo: its temperatures, or with --json every field.",
    )
    parser.add_argument("photo", help="the photo file (.jpg)")
    parser.add_argument("--json", action="store_true", help="print every field of the photo as one JSON object")
    parser.add_argument("--raw", action="store_true", help="print the stored temperatures, not corrected")
    parser.add_argument(
        "--tables",
        help='folder of the correction tables; by default "tau_bin" of the working folder, as the program '
        'finds them, else the one beside this file, else that of a build inside the source tree',
    )
    args = parser.parse_args(argv[1:])
    try:
        photo = read_photo(args.photo)
    except (OSError, PhotoError, struct.error) as e:
        sys.stderr.write("rapho_read: %s: %s\n" % (args.photo, e))
        return 1
    tables, searched = find_tables(photo, args.tables)
    if tables is None:
        tables = searched[0]
    wanted = table_name(photo["ins"]["gain_state"])
    if photo["temperatures"] is not None and not args.raw and not os.path.isfile(os.path.join(tables, wanted)):
        sys.stderr.write(
            "rapho_read: %s: no correction table %s found in %s: the temperatures are not corrected\n"
            % (args.photo, wanted, ", ".join(searched))
        )
    corrected_items(photo, tables)
    out = sys.stdout
    if args.json:
        json.dump(photo, out, indent=1)
        out.write("\n")
        return 0
    rows = photo["temperatures"]
    if rows is None:
        sys.stderr.write("rapho_read: %s: the photo carries no temperature data\n" % args.photo)
        return 1
    info = photo["image_info"]
    if args.raw:
        what = "raw temperatures: the stored words as degrees Celsius, not corrected"
    else:
        try:
            rows, what = shown_rows(photo, tables)
        except (OSError, PhotoError, struct.error) as e:
            sys.stderr.write("rapho_read: %s: %s\n" % (args.photo, e))
            return 1
    out.write("# %d x %d, bit depth %d\n" % (info["temp_width"], info["temp_height"], info["temp_bit_num"]))
    out.write("# %s\n" % what)
    if not args.raw:
        for line in item_lines(photo):
            out.write("# %s\n" % line)
    for row in rows:
        out.write(",".join("%.2f" % t for t in row))
        out.write("\n")
    return 0


if __name__ == "__main__":
    # A reader of the output that stops early (head) ends this one quietly, as it ends other filters.
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main(sys.argv))
