#!/usr/bin/env python3
"""The program folder followed while tavlo.exe runs under Wine: a note's
files changed from outside (as a sync engine brings another PC's change)
move the note on the screen.

Run by hand: python3 tests/e2e/test_follow.py [-v]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import ProgramTestCase, wait_for  # noqa: E402
from notefiles import note_label_file, note_lines, settings_file  # noqa: E402


class FollowTest(ProgramTestCase):

    def write_as_an_engine(self, name, data):
        # A temporary file renamed into place, as sync engines write.
        temporary = self.tavlo.path(".syncthing.%s.tmp" % name)
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, self.tavlo.path(name))

    def test_a_note_moved_elsewhere_moves_on_the_screen(self):
        self.tavlo.write("tavlo.xxx", settings_file())
        self.tavlo.write("Label1.da2", note_lines(100, 177, 120, 33))
        self.tavlo.write("Label1.dat", note_label_file("動く付箋", 1))
        self.tavlo.start()
        note = self.tavlo.wait_for_window("TfrmTavlo")[0]
        self.assertEqual(note["rect"][:2], [100, 120])
        label = self.tavlo.read("Label1.dat")

        self.write_as_an_engine("Label1.da2", note_lines(420, 177, 300, 33))

        def moved():
            windows = self.tavlo.windows_of_class("TfrmTavlo")
            return windows if windows and windows[0]["rect"][:2] == [420, 300] else None
        wait_for(moved, what="the note at its new place")
        # Followed, not written back.
        self.assertEqual(self.tavlo.read("Label1.da2"), note_lines(420, 177, 300, 33))
        self.assertEqual(self.tavlo.read("Label1.dat"), label)


if __name__ == "__main__":
    unittest.main()
