#!/usr/bin/env python3
"""Tests of scripts/check-layers: small trees that show each fault, and the app's own tree."""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(ROOT, "scripts", "check-layers")


def run_check(root):
    result = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def write(root, path, text):
    path = os.path.join(root, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(textwrap.dedent(text))


class SmallTree(unittest.TestCase):
    """base <- mid <- top, where mid's folder holds a screens library of its own (mid/screens)
    that its plain GLOB leaves out, and platform/ headers are found without the folder's name."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-layers-")
        self.addCleanup(shutil.rmtree, self.root)
        write(self.root, "platform/base/CMakeLists.txt", "vavo_library(vavo_base)\n")
        write(self.root, "platform/base/Base.h", "#pragma once\n")
        write(self.root, "mid/CMakeLists.txt", """\
            # the data; screens/ is a library of its own
            file(GLOB mid_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
            add_library(vavo_mid STATIC ${mid_sources})
            target_link_libraries(vavo_mid PUBLIC vavo_base)
            add_subdirectory(screens)
            """)
        write(self.root, "mid/Mid.h", '#pragma once\n#include "base/Base.h"\n')
        write(self.root, "mid/Mid.cpp", '#include "Mid.h"\n#include <vector>\n')
        write(self.root, "mid/screens/CMakeLists.txt", "vavo_library(vavo_mid_screens DEPS vavo_mid)\n")
        write(self.root, "mid/screens/MidScreen.h", '#pragma once\n#include "mid/Mid.h"\n')
        write(self.root, "top/CMakeLists.txt", "vavo_library(vavo_top DEPS vavo_mid_screens vavo_mid)\n")
        write(self.root, "top/Top.cpp", '#include "mid/screens/MidScreen.h"\n#include "mid/Mid.h"\n')
        write(self.root, "tests/support/Fake.h", "#pragma once\n")

    def test_clean_tree_passes(self):
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        self.assertEqual(out, "")

    def test_faults_are_named(self):
        cases = [
            # (what, file to change, text to append, expected line of the report)
            ("upward include", "mid/Mid.cpp", '#include "top/Top.cpp"\n',
             'mid/Mid.cpp:3: #include "top/Top.cpp": vavo_mid includes vavo_top without declaring it'),
            ("a sub-library's header from the folder above", "mid/Mid.cpp", '#include "screens/MidScreen.h"\n',
             'mid/Mid.cpp:3: #include "screens/MidScreen.h": vavo_mid includes vavo_mid_screens without declaring it'),
            ("a dependency never used", "top/CMakeLists.txt", "target_link_libraries(vavo_top PRIVATE vavo_base)\n",
             "top/CMakeLists.txt: vavo_top declares vavo_base but includes none of its headers"),
            ("a test's header", "top/Top.cpp", '#include "tests/support/Fake.h"\n',
             'top/Top.cpp:3: #include "tests/support/Fake.h": tests/support/Fake.h belongs to no library'),
        ]
        for what, path, text, expected in cases:
            with self.subTest(what):
                with open(os.path.join(self.root, path), encoding="utf-8") as f:
                    before = f.read()
                write(self.root, path, before + text)
                try:
                    code, out = run_check(self.root)
                finally:
                    write(self.root, path, before)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_declared_circle_fails(self):
        write(self.root, "platform/base/CMakeLists.txt", "vavo_library(vavo_base DEPS vavo_top)\n")
        write(self.root, "platform/base/Base.h", '#pragma once\n#include "top/Top.cpp"\n')
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn("declared dependencies run in a circle: vavo_base -> vavo_top -> ", out)
        self.assertNotIn("without declaring", out)

    def test_commented_out_link_is_not_a_dependency(self):
        write(self.root, "top/CMakeLists.txt",
              "vavo_library(vavo_top DEPS vavo_mid_screens vavo_mid) # vavo_base\n#[[ vavo_base ]]\n")
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)


class AppTree(unittest.TestCase):
    """The app's own folders, copied, with an include planted that closes a circle."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="check-layers-app-")
        self.addCleanup(shutil.rmtree, self.root)
        skipped = {"tests", "bench", "tools", "resources", "screenshots", "build", ".git"}
        for entry in os.listdir(ROOT):
            source = os.path.join(ROOT, entry)
            if entry in skipped or entry.startswith("build") or not os.path.isdir(source):
                continue
            shutil.copytree(source, os.path.join(self.root, entry),
                            ignore=shutil.ignore_patterns("*.png", "*.json", "*.wav", "*.mp3"))

    def test_planted_include_closing_a_circle_fails(self):
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        # The request engine reaching up to the signed-in user, declared as well.
        with open(os.path.join(self.root, "server", "CMakeLists.txt"), "a", encoding="utf-8") as f:
            f.write("target_link_libraries(vavo_server PUBLIC vavo_accounts)\n")
        planted = os.path.join(self.root, "server", "BMNetWorkBase.cpp")
        with open(planted, "a", encoding="utf-8") as f:
            f.write('#include "accounts/ZQVUserInformation.h"\n')
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        circles = [line for line in out.splitlines() if line.startswith("declared dependencies run in a circle")]
        self.assertTrue(any("vavo_accounts" in line and "vavo_server" in line for line in circles), out)


if __name__ == "__main__":
    unittest.main()
