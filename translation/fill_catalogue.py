#!/usr/bin/env python3
"""Fills the translations of a catalogue source from a table; the English one takes its sources.

Usage: fill_catalogue.py [--update] <catalogue.ts> [table.tsv]
The table holds lines "source<TAB>translation", or "context<TAB>source<TAB>translation" where one
English text needs a different translation in one context; the context-keyed line wins.
Entries already translated are kept; with --update the table's text replaces them.
"""
import sys
import xml.etree.ElementTree as ET


def read_table(path):
    """Returns ({source: translation}, {(context, source): translation})."""
    plain, keyed = {}, {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) == 2:
                plain[fields[0]] = fields[1]
            elif len(fields) == 3:
                keyed[(fields[0], fields[1])] = fields[2]
            else:
                raise SystemExit(f"{path}: a line needs two or three tab-separated fields: {line!r}")
    return plain, keyed


def lookup(table, context, source):
    plain, keyed = table
    return keyed.get((context, source), plain.get(source))


def main():
    args = sys.argv[1:]
    update = "--update" in args
    args = [a for a in args if a != "--update"]
    path = args[0]
    table = read_table(args[1]) if len(args) > 1 else ({}, {})
    tree = ET.parse(path)
    english = tree.getroot().get("language") == "en_US"
    for ctx in tree.getroot().iter("context"):
        context = ctx.find("name").text or ""
        for msg in ctx.iter("message"):
            src = msg.find("source").text or ""
            tr = msg.find("translation")
            text = src if english else lookup(table, context, src)
            finished = tr.get("type") is None and tr.text
            if tr.get("type") not in ("unfinished", None) or (finished and not (update and text)):
                continue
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
