#!/usr/bin/env python3
"""The harness itself, where it works without Wine: what it keeps of a
program folder after a test.

Run by hand: python3 tests/e2e/test_harness.py [-v]
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import keep_folder  # noqa: E402


class KeepFolderTest(unittest.TestCase):

    def test_links_are_kept_as_links_and_executables_left_out(self):
        with tempfile.TemporaryDirectory() as root:
            folder, copy = os.path.join(root, "folder"), os.path.join(root, "copy")
            os.makedirs(os.path.join(folder, "削除済み"))
            for name in ("Label1.dat", "削除済み/Label2-削除-20230315-120000.dat", "tavlo.exe"):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(name.encode())
            links = {"itself": ".", "Label3.dat": "Label1.dat", "away": "..", "nowhere": "gone"}
            for name, target in links.items():
                os.symlink(target, os.path.join(folder, name))
            os.makedirs(copy)  # an earlier test's copy, replaced

            keep_folder(folder, copy)

            self.assertEqual(sorted(os.listdir(copy)), sorted(["Label1.dat", "削除済み", *links]))
            for name, target in links.items():
                self.assertTrue(os.path.islink(os.path.join(copy, name)), name)
                self.assertEqual(os.readlink(os.path.join(copy, name)), target)
            with open(os.path.join(copy, "削除済み", "Label2-削除-20230315-120000.dat"), "rb") as f:
                self.assertEqual(f.read(), "削除済み/Label2-削除-20230315-120000.dat".encode())


if __name__ == "__main__":
    unittest.main(verbosity=2)
