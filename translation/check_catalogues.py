#!/usr/bin/env python3
"""Checks the catalogue sources against the program's texts and the per-language tables.

Usage: check_catalogues.py [--strict] [--lupdate PATH] <project root>

Every catalogue must parse and hold no vanished or obsolete entry. Each finished translation keeps
the placeholders, the leading and trailing blanks and a trailing ":" of its source (texts are
joined in the code), is written in its language's script and differs from its source outside
translation/same_as_source.tsv. An entry a table covers must be filled in.

Without --strict, texts that are in the code but not yet in the catalogues (or not yet translated
and not in any table) are listed but pass: screens land with their English texts first. With
--strict they fail, as does anything a run of lupdate would still add or drop.
"""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

from fill_catalogue import read_table

LANGUAGES = ["zh_CN", "en_US", "zh_TW", "ja_JA", "ru_RU", "de_DE", "es_ES", "po_PT", "fr_FR",
             "ko_KR", "it_IT", "po_PL", "cs_CZ", "du_NL"]

# Characters only Simplified Chinese uses; the Traditional catalogue must not hold them.
SIMPLIFIED_ONLY = set("们这设备错误开关时间为择")

PLACEHOLDER = re.compile(r"%L?\d+|%n")
CJK = re.compile(r"[\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff]")
HANGUL = re.compile(r"[\u1100-\u11ff\u3130-\u318f\uac00-\ud7af]")
CYRILLIC = re.compile(r"[\u0400-\u04ff]")
LETTER = re.compile(r"[^\W\d_]")


def script_fault(language, text):
    """Returns why a translation is not in its language's script, or None."""
    if not LETTER.search(text):
        return None
    foreign = {"cjk": CJK, "hangul": HANGUL, "cyrillic": CYRILLIC}
    if language in ("zh_CN", "zh_TW", "ja_JA"):
        need, banned = "cjk", ("hangul", "cyrillic")
    elif language == "ko_KR":
        need, banned = "hangul", ("cyrillic",)
    elif language == "ru_RU":
        need, banned = "cyrillic", ("cjk", "hangul")
    else:
        need, banned = None, ("cjk", "hangul", "cyrillic")
    if need and not foreign[need].search(text):
        return f"holds no {need} character"
    for b in banned:
        if foreign[b].search(text):
            return f"holds {b} characters"
    return None


def read_allowed(path):
    allowed = collections.defaultdict(set)
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                language, text = line.split("\t", 1)
                allowed[language].add(text)
    return allowed


def entries(path):
    """Yields (context, source, translation element) of a catalogue source."""
    root = ET.parse(path).getroot()
    for ctx in root.iter("context"):
        name = ctx.find("name").text or ""
        for msg in ctx.iter("message"):
            yield name, msg.find("source").text or "", msg.find("translation")


def edge(text):
    lead = text[: len(text) - len(text.lstrip())]
    trail = text[len(text.rstrip()):]
    return lead, trail, text.rstrip().endswith(":")


def check_translation(language, source, text, allowed):
    faults = []
    if language == "en_US":
        return [] if text == source else ["English must keep the source text"]
    if text == source and source not in allowed["*"] and source not in allowed[language]:
        faults.append("equals its source")
    if sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
        faults.append("placeholders differ")
    if edge(source) != edge(text):
        faults.append("leading/trailing blanks or trailing ':' differ")
    if text not in allowed["*"]:
        why = script_fault(language, text)
        if why:
            faults.append(why)
    if language == "zh_TW" and SIMPLIFIED_ONLY & set(text):
        faults.append("holds Simplified-only characters " + "".join(sorted(SIMPLIFIED_ONLY & set(text))))
    return faults


def lupdate_difference(lupdate, root, catalogue):
    """Returns the (context, source) pairs a run of lupdate would add to and drop from a catalogue."""
    with tempfile.TemporaryDirectory() as scratch:
        copy = os.path.join(scratch, os.path.basename(catalogue))
        shutil.copyfile(catalogue, copy)
        subprocess.run([lupdate, "-silent", "-locations", "none", "-no-obsolete",
                        "-extensions", "qml,js,cpp,h", "ui", "app", "-ts", copy],
                       cwd=root, check=True, stdout=subprocess.DEVNULL)
        before = {(c, s) for c, s, _ in entries(catalogue)}
        after = {(c, s) for c, s, _ in entries(copy)}
    return sorted(after - before), sorted(before - after)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--strict", action="store_true")
    parser.add_argument("--lupdate", default=shutil.which("lupdate"))
    parser.add_argument("root")
    args = parser.parse_args()
    folder = os.path.join(args.root, "translation")
    allowed = read_allowed(os.path.join(folder, "same_as_source.tsv"))
    faults, notes = [], []

    for language in LANGUAGES:
        path = os.path.join(folder, f"Dravenscope_{language}.ts")
        try:
            items = list(entries(path))
        except (OSError, ET.ParseError) as e:
            faults.append(f"{language}: does not parse: {e}")
            continue
        table = os.path.join(folder, f"{language}.tsv")
        plain, keyed = read_table(table) if os.path.exists(table) else ({}, {})
        for context, source, tr in items:
            where = f"{language} {context} {source!r}"
            kind = tr.get("type")
            if kind in ("vanished", "obsolete"):
                faults.append(f"{where}: {kind} entry")
            elif kind == "unfinished":
                if language != "en_US" and ((context, source) in keyed or source in plain):
                    faults.append(f"{where}: in the table but unfinished (run fill_catalogue.py)")
                elif args.strict:
                    faults.append(f"{where}: unfinished")
                else:
                    notes.append(f"{where}: not translated yet")
            else:
                for why in check_translation(language, source, tr.text or "", allowed):
                    faults.append(f"{where} -> {tr.text!r}: {why}")
        if args.lupdate:
            added, dropped = lupdate_difference(args.lupdate, args.root, path)
            for context, source in added:
                (faults if args.strict else notes).append(f"{language} {context} {source!r}: not in the catalogue")
            for context, source in dropped:
                (faults if args.strict else notes).append(f"{language} {context} {source!r}: no longer in the code")
        elif args.strict:
            faults.append("lupdate not found")

    for n in notes:
        print("note:", n)
    for f in faults:
        print("FAIL:", f)
    print(f"{len(faults)} fault(s), {len(notes)} note(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
