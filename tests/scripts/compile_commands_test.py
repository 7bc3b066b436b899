#!/usr/bin/env python3
"""Tests of scripts/lib/compile-commands.py on a small build folder of one unity batch."""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(ROOT, "scripts", "lib", "compile-commands.py")
COMPILER = shutil.which("clang++") or shutil.which("c++")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


@unittest.skipUnless(COMPILER, "no C++ compiler")
class OneBatch(unittest.TestCase):
    """A library of two sources compiled as one batch, as CMake lays it out after configuring
    (the batch's source written, nothing compiled yet)."""

    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="compile-commands-")
        self.addCleanup(shutil.rmtree, self.tree)
        self.build = os.path.join(self.tree, "build")
        self.sources = [os.path.join(self.tree, "lib", "One.cpp"), os.path.join(self.tree, "lib", "Two.cpp")]
        for i, source in enumerate(self.sources):
            write(source, f"int value{i}() {{ return {i}; }}\n")
        self.batch = os.path.join(self.build, "lib", "CMakeFiles", "vavo_lib.dir", "Unity", "unity_0_cxx.cxx")
        write(self.batch, "".join(f'/* generated */\n#include "{s}"\n' for s in self.sources))
        self.batchObject = "lib/CMakeFiles/vavo_lib.dir/Unity/unity_0_cxx.cxx.o"
        command = shlex.join([COMPILER, "-O0", "-std=c++20", "-o", self.batchObject, "-c", self.batch])
        self.entries = [{"directory": self.build, "command": command, "file": self.batch}]
        write(os.path.join(self.build, "compile_commands.json"), json.dumps(self.entries))

    def expand(self):
        result = subprocess.run([sys.executable, SCRIPT, self.build], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(os.path.join(self.build, "compile_commands.json"), encoding="utf-8") as f:
            return json.load(f)

    def test_each_file_has_an_entry_whose_command_runs_on_its_own(self):
        entries = self.expand()
        self.assertEqual([e["file"] for e in entries], self.sources + [self.batch])
        self.assertEqual(entries[-1], self.entries[0], "the batch's own entry stays, last")
        objects = set()
        for entry in entries[:-1]:
            with self.subTest(entry["file"]):
                result = subprocess.run(entry["command"], shell=True, cwd=entry["directory"],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stderr)
                words = shlex.split(entry["command"])
                output = os.path.join(entry["directory"], words[words.index("-o") + 1])
                self.assertTrue(os.path.isfile(output), output)
                objects.add(output)
        self.assertEqual(len(objects), 2, "each file its own object")
        self.assertFalse(os.path.exists(os.path.join(self.build, self.batchObject)), "the build's object untouched")

    def test_a_second_run_gives_the_same_entries(self):
        first = self.expand()
        self.assertEqual(self.expand(), first)


if __name__ == "__main__":
    unittest.main()
