#!/usr/bin/env python3
"""Fills the translations of a catalogue source from a table; the English one takes its sources.

Usage: fill_catalogue.py <catalogue.ts> [table.tsv]
The table holds lines "source<TAB>translation". Entries already translated are kept.
"""
import sys
import xml.etree.ElementTree as ET


def main():
    path = sys.argv[1]
    table = {}
    if len(sys.argv) > 2:
        with open(sys.argv[2], encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                src, dst = line.split("\t", 1)
                table[src] = dst
    tree = ET.parse(path)
    english = tree.getroot().get("language") == "en_US"
    for msg in tree.getroot().iter("message"):
        src = msg.find("source").text or ""
        tr = msg.find("translation")
        if tr.get("type") not in ("unfinished", None) or (tr.text and tr.get("type") is None):
            continue
        text = src if english else table.get(src)
        if text is None:
            continue
        tr.text = text
        tr.attrib.pop("type", None)
    with open(path, "wb") as f:
        f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
        tree.write(f, encoding="utf-8", xml_declaration=False)
        f.write(b"\n")


if __name__ == "__main__":
    main()
