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

from harness import WINE_START_FAILURES, Program, keep_folder  # noqa: E402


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



class FakeProcess:
    """What start() sees of a process: its log, and whether it has ended."""

    def __init__(self, log_path, output):
        self.log_path = log_path
        with open(log_path, "wb") as f:
            f.write(output)
        self.killed = False

    def poll(self):
        return -9 if self.killed else None

    def kill(self):
        self.killed = True

    def wait(self):
        return -9


class WineStartFailureTest(unittest.TestCase):

    def start_with(self, outputs):
        """start() on a program whose launches write these outputs; a launch
        whose output names no failure shows a window."""
        with tempfile.TemporaryDirectory() as root:
            program = Program.__new__(Program)
            program._processes, launched = [], []

            def launch(exe, cwd):
                process = FakeProcess(os.path.join(root, "wine-%d.log" % (len(launched) + 1)),
                                      outputs[len(launched)])
                launched.append(process)
                program._processes.append(process)
                return process
            program._launch = launch
            def windows(image):
                with open(launched[-1].log_path, "rb") as log:
                    output = log.read()
                return [] if any(failure in output for failure in WINE_START_FAILURES) else [{"hwnd": 1}]
            program.windows = windows
            process = program.start("tavlo.exe")
            return process, launched, program._processes

    def test_a_process_wine_failed_to_start_is_started_again_and_no_other(self):
        failed = b"err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018\n"
        process, launched, kept = self.start_with([failed, b"fine\n"])
        self.assertEqual(len(launched), 2)
        self.assertTrue(launched[0].killed)
        self.assertIs(process, launched[1])
        self.assertEqual(kept, [launched[1]])
        # A program that starts, or fails of its own accord, is started once.
        process, launched, kept = self.start_with([b"fine\n"])
        self.assertEqual(len(launched), 1)
        self.assertFalse(launched[0].killed)

if __name__ == "__main__":
    unittest.main(verbosity=2)
