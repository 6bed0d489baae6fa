#!/usr/bin/env python3
"""The objects list's descriptions as Pd shows the [pd META] DESCRIPTION comment: records that
Pd wrapped over lines, its escapes and the width the editor set are undone; a DESCRIPTION
anywhere but in [pd META] is not one; an object without one stops the archive."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import deken_archive  # noqa: E402


def patch(body):
    return "#N canvas 0 0 400 300 12;\n" + body


CASES = [
    ("escapes, wrapped record and width",
     patch("#N canvas 10 10 300 200 META 0;\n"
           "#X text 12 10 DESCRIPTION reads a buffer \\, at frames given\n"
           "as a pair \\; in \\$0-named arrays, f 70;\n"
           "#X restore 20 20 pd META;\n"),
     "reads a buffer, at frames given as a pair; in $0-named arrays"),
    ("a comma that is text, not a width",
     patch("#N canvas 10 10 300 200 META 0;\n"
           "#X text 12 10 DESCRIPTION one \\, f 2;\n"
           "#X restore 20 20 pd META;\n"),
     "one, f 2"),
    ("only the META subpatch counts",
     patch("#X text 10 10 DESCRIPTION on the main canvas;\n"
           "#N canvas 10 10 300 200 reference 0;\n"
           "#X text 12 10 DESCRIPTION in another subpatch;\n"
           "#X restore 20 20 pd reference;\n"
           "#N canvas 10 10 300 200 META 0;\n"
           "#X text 12 10 NAME dp;\n"
           "#X text 12 30 DESCRIPTION the real one;\n"
           "#X restore 20 50 pd META;\n"),
     "the real one"),
    ("no META at all",
     patch("#X text 10 10 DESCRIPTION on the main canvas;\n"),
     None),
]


class MetaDescription(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as folder:
            for label, text, expected in CASES:
                path = os.path.join(folder, "x-help.pd")
                with open(path, "w") as f:
                    f.write(text)
                with self.subTest(label):
                    self.assertEqual(deken_archive.meta_description(path), expected)

    def test_an_object_without_description_stops_the_list(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "dp.a~-help.pd"), "w") as f:
                f.write(CASES[0][1])
            with open(os.path.join(folder, "dp.b~-help.pd"), "w") as f:
                f.write(CASES[3][1])
            with self.assertRaises(SystemExit) as stop:
                deken_archive.objects_list(folder, ["dp.a~", "dp.b~", "dp.c~"])
            self.assertIn("dp.b~-help.pd, dp.c~-help.pd", str(stop.exception.code))
            self.assertNotIn("dp.a~", str(stop.exception.code))


if __name__ == "__main__":
    unittest.main()
