#!/usr/bin/env python3
"""Gives every source file its own entry in a build folder's compile_commands.json.

In a unity build CMake lists only the batches (unity_N_cxx.cxx), so an editor's tools, or a check
that compiles one changed file on its own, would find no flags for the file itself. Each batch is
replaced by one entry per source it includes, with the batch's own command; the batch's entry stays
too, for tools that want what the build really compiles.

Usage: compile-commands.py BUILD_DIR
"""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^#include "(.+)"$')
BATCH = re.compile(r"/Unity/unity_\d+_c(xx)?\.c(xx)?$")


def per_file(entry):
    batch = entry["file"]
    try:
        with open(batch, encoding="utf-8") as text:
            sources = [m.group(1) for line in text if (m := INCLUDE.match(line.strip()))]
    except OSError:
        return []
    words = shlex.split(entry["command"])
    found = []
    for source in sources:
        command = []
        skip = False
        for i, word in enumerate(words):
            if skip:
                skip = False
                continue
            if word == "-o" and i + 1 < len(words):
                # An object of its own, so that a single-file check never overwrites what the build
                # made, in the folder of the batch's source (which configuring writes, so it is
                # there before anything is compiled).
                command += ["-o", os.path.join(os.path.dirname(batch), "single-" + os.path.basename(source) + ".o")]
                skip = True
            elif word == batch:
                command.append(source)
            else:
                command.append(word)
        found.append({"directory": entry["directory"], "command": shlex.join(command), "file": source})
    return found


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    path = os.path.join(sys.argv[1], "compile_commands.json")
    try:
        with open(path, encoding="utf-8") as text:
            entries = json.load(text)
    except (OSError, ValueError) as error:
        print(f"compile-commands: {path}: {error}", file=sys.stderr)
        return 1
    batches = [e for e in entries if BATCH.search(e.get("file", ""))]
    expanded = []
    listed = set()
    # A file's entry comes from its batch first: one left by an earlier run on the same file would
    # hold that run's command.
    for single in (s for batch in batches for s in per_file(batch)):
        if single["file"] not in listed:
            listed.add(single["file"])
            expanded.append(single)
    for entry in entries:
        if entry not in batches and entry.get("file") not in listed:
            listed.add(entry.get("file"))
            expanded.append(entry)
    # The batches last: a tool that takes the first entry of a file finds the file's own.
    expanded += batches
    temporary = path + ".new"
    with open(temporary, "w", encoding="utf-8") as out:
        json.dump(expanded, out, indent=1, ensure_ascii=False)
    os.replace(temporary, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
