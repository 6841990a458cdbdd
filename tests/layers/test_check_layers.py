#!/usr/bin/env python3
"""The include checker on small trees: what it lets through, what it stops."""
import importlib.util
import os
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "scripts", "check-layers.py")
found = importlib.util.spec_from_file_location("check_layers", CHECKER)
check_layers = importlib.util.module_from_spec(found)
found.loader.exec_module(check_layers)


def tree(files):
    root = tempfile.TemporaryDirectory()
    for path, text in files.items():
        full = os.path.join(root.name, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)
    return root


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.saved_exceptions = set(check_layers.EXCEPTIONS)

    def tearDown(self):
        check_layers.EXCEPTIONS.clear()
        check_layers.EXCEPTIONS.update(self.saved_exceptions)

    def test_downward_and_same_layer_includes_pass(self):
        with tree({
            "core/Clock.h": "",
            "model/Records.h": '#include "core/Clock.h"\n',
            "runner/TestRunner.cpp": '#include "model/Records.h"\n#include "core/Clock.h"\n#include <QObject>\n',
            "ui/sheets/Page.cpp": '#include "runner/TestRunner.cpp"\n#include "moc_Page.cpp"\n',
            "app/Startup.cpp": '#include "ui/sheets/Page.cpp"\n',
            "cli/Main.cpp": '#include "runner/TestRunner.cpp"\n',
            "tests/tst_page.cpp": '#include "cli/Main.cpp"\n',
        }) as root:
            self.assertEqual(check_layers.check(root), [])

    def test_upward_includes_are_reported_with_their_line(self):
        cases = [
            ("store/Store.cpp", "ui/sheets/Sheets.h", "store may not include ui/sheets/Sheets.h (ui)"),
            ("core/Clock.h", "model/Records.h", "core may not include model/Records.h (model)"),
            ("logging/LogStore.cpp", "telemetry/Service.h", "logging may not include telemetry/Service.h (telemetry)"),
            ("runner/TestRunner.cpp", "cli/Main.h", "runner may not include cli/Main.h (cli)"),
            ("cli/Main.cpp", "ui/sheets/Sheets.h", "cli may not include ui/sheets/Sheets.h (ui)"),
        ]
        for source, included, message in cases:
            with self.subTest(source=source), tree({
                included: "",
                source: '// the first line\n  #  include "' + included + '"\n',
            }) as root:
                self.assertEqual(check_layers.check(root), [f"{source}:2: {message}"])

    def test_listed_exception_passes_and_a_stale_one_fails(self):
        check_layers.EXCEPTIONS.add(("store/Store.cpp", "ui/sheets/Sheets.h"))
        with tree({"ui/sheets/Sheets.h": "", "store/Store.cpp": '#include "ui/sheets/Sheets.h"\n'}) as root:
            self.assertEqual(check_layers.check(root), [])
        with tree({"ui/sheets/Sheets.h": "", "store/Store.cpp": ""}) as root:
            self.assertEqual(check_layers.check(root),
                             ["store/Store.cpp: listed as an exception for ui/sheets/Sheets.h, "
                              "which it no longer includes"])

    def test_a_file_outside_every_layer_fails(self):
        with tree({"screens/Stray.h": "", "screens/notes.txt": ""}) as root:
            self.assertEqual(check_layers.check(root), ["screens/Stray.h: in no layer"])


if __name__ == "__main__":
    unittest.main()
