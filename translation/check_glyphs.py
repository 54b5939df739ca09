#!/usr/bin/env python3
"""Checks that every character of every translation has a glyph in the interface's fonts.

Usage: check_glyphs.py <project root>
The fonts are those the program registers from font/ (DejaVu Sans, Droid Sans Fallback,
NanumGothic); fc-query reports the characters each one covers.
"""
import glob
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

FONTS = ["DejaVuSans.ttf", "DroidSansFallbackFull.ttf", "NanumGothic.ttf"]


def charset(font):
    out = subprocess.run(["fc-query", "--format", "%{charset}", font], check=True,
                         capture_output=True, text=True).stdout
    covered = set()
    for part in out.split():
        first, _, last = part.partition("-")
        covered.update(range(int(first, 16), int(last or first, 16) + 1))
    return covered


def main():
    root = sys.argv[1]
    covered = set()
    for name in FONTS:
        covered |= charset(os.path.join(root, "font", name))
    faults = []
    for path in sorted(glob.glob(os.path.join(root, "translation", "Dravenscope_*.ts"))):
        for tr in ET.parse(path).getroot().iter("translation"):
            for ch in set(tr.text or ""):
                if ch not in "\n\r\t" and ord(ch) not in covered:
                    faults.append(f"{os.path.basename(path)}: U+{ord(ch):04X} {ch!r} in {tr.text!r}")
    for f in faults:
        print("FAIL:", f)
    print(f"{len(faults)} character(s) without a glyph")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
