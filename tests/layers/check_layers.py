#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks every include of the player runtime against the rules in runtime/README.md: a folder
# includes only the folders its row names (and itself), and only engine/ includes libmpv's
# headers. Prints each include that breaks a rule and exits 1 if there is any.
import os
import re
import sys

root = sys.argv[1]
runtime = os.path.join(root, "runtime")
platform_headers = set(os.listdir(os.path.join(root, "platform")))

rules = {}
with open(os.path.join(runtime, "README.md"), encoding="utf-8") as readme:
    for line in readme:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or cells[0] in ("folder", "---"):
            continue
        folder = cells[0].strip("`").rstrip("/")
        folder = "" if folder == "the root" else folder
        allowed = {a.strip() for a in cells[2].split(",")}
        rules[folder] = allowed
if "" not in rules or len(rules) < 6:
    sys.exit("runtime/README.md: the table of folders was not found")

runtime_headers = {}
for dirpath, _, files in os.walk(runtime):
    for name in files:
        runtime_headers[name] = os.path.relpath(os.path.join(dirpath, name), runtime)

include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
faults = []
for dirpath, _, files in os.walk(runtime):
    folder = os.path.relpath(dirpath, runtime)
    folder = "" if folder == "." else folder.split(os.sep)[0]
    if folder not in rules:
        faults.append(f"runtime/{folder}: a folder the rules do not name")
        continue
    allowed = rules[folder]
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(dirpath, name)
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = include.match(line)
                if not match:
                    continue
                kind, target = match.groups()
                where = f"{os.path.relpath(path, root)}:{number}: {target}"
                if kind == "<":
                    if target.startswith("mpv/") and folder != "engine":
                        faults.append(f"{where}: only engine/ includes libmpv")
                    continue
                if "/" in target:
                    to = target.split("/")[0]
                    if to not in rules or to == "":
                        faults.append(f"{where}: not a folder of the runtime")
                    elif to != folder and "everything" not in allowed and to not in allowed:
                        faults.append(f"{where}: {folder or 'the root'} may not include {to}")
                elif target in platform_headers:
                    if "platform" not in allowed and "everything" not in allowed:
                        faults.append(f"{where}: {folder} may not include platform")
                elif target in runtime_headers and "/" in runtime_headers[target]:
                    faults.append(f"{where}: name the folder ({runtime_headers[target]})")
                # Anything else is generated into the build tree (facts.h, protocol headers).

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
