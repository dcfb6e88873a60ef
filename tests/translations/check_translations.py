# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every translation is whole against the sources as they are now.

  check_translations.py --lupdate LUPDATE --sources LIST --ts FILE... --po-dir DIR \\
      --msgmerge MSGMERGE --msgattrib MSGATTRIB --extract-script SCRIPT --extract-po COMMAND...

The program's texts: lupdate runs over the sources (LIST, as lupdate reads an @file) into a
copy of each Qt Linguist file, which must then hold no text still to translate, none the
sources no longer have, and in every translation the placeholders (%1, %n) and the keyboard
accelerators (&) of its source. The desktop entry's and the metadata's texts: the template is
extracted again (COMMAND -DOUTPUT=<template> -P SCRIPT, a CMake script) and merged
into a copy of each catalogue of DIR/LINGUAS, which must then hold no untranslated, fuzzy or
obsolete message. Both must cover the same languages.

Prints every fault and exits with status 1 when there is any.
"""

import argparse
import collections
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# %1 to %99, with or without the locale's L, and %n: Qt's placeholders.
PLACEHOLDER = re.compile(r"%L?(?:[1-9][0-9]?|n)")


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text or ""))


def accelerators(text):
    """The number of keyboard accelerators: an & before anything but another &."""
    return len(re.findall(r"&(?!&)", (text or "").replace("&&", "")))


def ts_faults(ts, language):
    faults = []
    root = ET.parse(ts).getroot()
    if root.get("language") != language:
        faults.append(f"{ts.name}: the file says its language is {root.get('language')!r}")
    for context in root.iter("context"):
        where = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source")
            about = f"{ts.name}: {where}: {source!r}"
            translation = message.find("translation")
            kind = translation.get("type") if translation is not None else "missing"
            if kind in ("unfinished", "missing"):
                faults.append(f"{about} is not translated (or not finished)")
                continue
            if kind in ("vanished", "obsolete"):
                faults.append(f"{about} is no longer in the sources")
                continue
            forms = [f.text for f in translation.iter("numerusform")]
            if message.get("numerus") == "yes":
                if not forms or any(not f for f in forms):
                    faults.append(f"{about} lacks a plural form")
                    continue
            else:
                forms = [translation.text]
            for form in forms:
                if placeholders(form) != placeholders(source):
                    faults.append(f"{about}: {form!r} does not keep the placeholders "
                                  f"{placeholders(source)}")
                if accelerators(form) != accelerators(source):
                    faults.append(f"{about}: {form!r} does not keep the source's "
                                  f"{accelerators(source)} accelerator(s)")
    return faults


def po_messages(msgattrib, po, selection):
    """The msgids of the messages of po that msgattrib's selection keeps."""
    out = subprocess.run([msgattrib, selection, str(po)], check=True, capture_output=True,
                         text=True).stdout
    ids = re.findall(r'^(?:#~ )?msgid "(.*)"', out, re.MULTILINE)
    return [i for i in ids if i]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--ts", nargs="+", required=True, type=pathlib.Path)
    parser.add_argument("--po-dir", required=True, type=pathlib.Path)
    parser.add_argument("--extract-script", required=True)
    # Last, as it takes the rest of the line, options of its own ("-D...") among them.
    parser.add_argument("--extract-po", nargs=argparse.REMAINDER, required=True)
    parser.add_argument("--msgmerge", required=True)
    parser.add_argument("--msgattrib", required=True)
    args = parser.parse_args()

    faults = []
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)

        copies = []
        ts_languages = []
        for ts in args.ts:
            language = re.fullmatch(r"kestrow_(.+)\.ts", ts.name)
            if not language:
                faults.append(f"{ts.name}: not named kestrow_<language>.ts")
                continue
            ts_languages.append(language.group(1))
            copies.append(scratch / ts.name)
            shutil.copy(ts, copies[-1])
        run = subprocess.run([args.lupdate, "-locations", "none", "@" + args.sources, "-ts",
                              *map(str, copies)], capture_output=True, text=True)
        # lupdate's complaints about the sources ("file:line: ..."; a tr() it cannot place in
        # a class) are faults too.
        complaints = [line for line in (run.stdout + run.stderr).splitlines()
                      if re.match(r"\S+:\d+: ", line)]
        if run.returncode != 0 or complaints:
            faults.append("lupdate: " + "\n".join(complaints or [f"status {run.returncode}"]))
        for copy, language in zip(copies, ts_languages):
            faults += ts_faults(copy, language)

        template = scratch / "kestrow.pot"
        subprocess.run(args.extract_po + [f"-DOUTPUT={template}", "-P", args.extract_script],
                       check=True)
        linguas = [line.strip() for line in (args.po_dir / "LINGUAS").read_text().splitlines()
                   if line.strip() and not line.startswith("#")]
        for language in linguas:
            po = args.po_dir / f"{language}.po"
            if not po.exists():
                faults.append(f"{po.name}: named in LINGUAS but missing")
                continue
            merged = scratch / po.name
            subprocess.run([args.msgmerge, "--quiet", "--output-file", str(merged), str(po),
                            str(template)], check=True)
            for selection, what in (("--untranslated", "is not translated"),
                                    ("--only-fuzzy", "is fuzzy (its source changed)"),
                                    ("--only-obsolete", "is no longer in the sources")):
                faults += [f"{po.name}: {msgid!r} {what}"
                           for msgid in po_messages(args.msgattrib, merged, selection)]

        if collections.Counter(ts_languages) != collections.Counter(linguas):
            faults.append(f"the program is translated into {sorted(ts_languages)}, the desktop "
                          f"entry and the metadata into {sorted(linguas)}")

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
