#!/usr/bin/env python3
"""The settings of this PC with the real tavlo.exe under Wine: Ctrl+Alt+N,
pressed on the real keyboard, makes a note in editing that takes what is
typed next; the properties dialog's "Windowsの起動時に開始する" writes and
removes the current user's Run entry, as `wine reg query` sees it.

Run by hand: python3 tests/e2e/test_pc_settings.py [-v] [PcSettingsTest.test_...]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import MAIN_CLASS, centre, notes, parts, write_folder  # noqa: E402
from harness import ProgramTestCase, run_quietly, wait_for, wine_path  # noqa: E402

RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
START_CAPTION = "Windowsの起動時に開始する"


class PcSettingsTest(ProgramTestCase):

    def start(self):
        write_folder(self.tavlo, [])
        self.tavlo.start()
        return self.tavlo.wait_for_window(MAIN_CLASS)[0]

    def run_entry(self):
        """The Run entry "Tavlo" as `wine reg query` prints it; None when there is none."""
        code, text = run_quietly(["wine", "reg", "query", RUN_KEY, "/v", "Tavlo"], self.tavlo.env)
        if code != 0:
            return None
        lines = [line for line in text.splitlines() if line.strip().startswith("Tavlo")]
        self.assertEqual(len(lines), 1, text)
        return lines[0].split("REG_SZ", 1)[1].strip()

    def dialog(self):
        return self.tavlo.wait_for_window("TfrmPropTavlo", children=True)[0]

    def child(self, cls, text):
        found = [c for c in self.dialog()["children"] if c["class"].lower() == cls.lower() and c["text"] == text]
        self.assertEqual(len(found), 1, "%s %r: %r" % (cls, text, found))
        return found[0]

    def set_start_with_windows(self, on):
        """Opens 設, sets the check box as the user would with the mouse, and
        presses OK; returns what the box showed when the dialog opened."""
        self.tavlo.click_button("設")
        box = self.child("Button", START_CAPTION)
        self.assertTrue(box["visible"] and box["enabled"], box)
        shown = box["check"] == 1
        if shown != on:
            self.tavlo.click(*centre(box["rect"]))
            wait_for(lambda: self.child("Button", START_CAPTION)["check"] == (1 if on else 0),
                     what="the check box to turn over")
        self.tavlo.click(*centre(self.child("Button", "O  K")["rect"]))
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmPropTavlo"), what="the dialog to close")
        return shown

    def test_ctrl_alt_n_on_the_real_keyboard_makes_a_note_in_editing(self):
        main = self.start()
        self.assertEqual(notes(self.tavlo), [])
        # A hot key reaches Wine only through a Wine window with the X focus,
        # which goes to the window under the pointer: the main window here.
        left, top, right, bottom = main["rect"]
        self.tavlo.xdotool("mousemove", (left + right) // 2, top + 5)
        self.tavlo.xdotool("key", "ctrl+alt+n")

        def editing():
            found = notes(self.tavlo, children=True)
            return found[0] if len(found) == 1 and (parts(found[0])["editor"] or {}).get("visible") else None

        note = wait_for(editing, what="a new note in editing")
        self.assertEqual(note["rect"][2] - note["rect"][0], 177)
        # The keyboard is the editor's: what is typed goes into the note (the
        # pointer rests on it, so the X focus is the note's window).
        self.tavlo.xdotool("mousemove", *centre(note["rect"]))
        self.tavlo.xdotool("type", "--delay", "30", "hot key")
        self.tavlo.xdotool("key", "Escape")
        wait_for(lambda: self.tavlo.note_label(1).properties.get("Caption") == b"hot key\n",
                 what="the typed text in Label1.dat")

    def hot_key_value(self, name):
        """This PC's value of a hot key under HKCU\\Software\\Tavlo, as a number; None when there is none."""
        code, text = run_quietly(["wine", "reg", "query", r"HKCU\Software\Tavlo", "/v", name], self.tavlo.env)
        if code != 0:
            return None
        lines = [line for line in text.splitlines() if line.strip().startswith(name)]
        self.assertEqual(len(lines), 1, text)
        return int(lines[0].split("REG_DWORD", 1)[1].strip(), 16)

    def in_hot_key_field(self, index, *keys):
        """Opens 設, clicks the index-th hot-key field (0: 新規付箋), presses the
        keys there and OK."""
        self.tavlo.click_button("設")
        fields = sorted((c for c in self.dialog()["children"] if c["class"] == "msctls_hotkey32"),
                        key=lambda c: c["rect"][1])
        self.assertEqual(len(fields), 2, fields)
        # A screen reader names each field by what its key does.
        names = [self.tavlo.inspect("accname", str(f["hwnd"]))[0].get("name") for f in fields]
        self.assertEqual(names, ["新規付箋のホットキー", "付箋の一覧のホットキー"])
        self.tavlo.click(*centre(fields[index]["rect"]))
        self.tavlo.xdotool("key", *keys)
        self.tavlo.click(*centre(self.child("Button", "O  K")["rect"]))
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmPropTavlo"), what="the dialog to close")

    def test_a_hot_key_pressed_into_the_dialog_is_kept_for_this_pc_and_backspace_switches_it_off(self):
        self.start()
        self.in_hot_key_field(0, "ctrl+alt+m")
        self.assertEqual(self.hot_key_value("NewNoteHotKey"), 0x64D)  # Ctrl 2 + Alt 4, "M"
        self.assertEqual(self.hot_key_value("NotesListHotKey"), 0x64C)
        left, top, right, bottom = self.tavlo.wait_for_window(MAIN_CLASS)[0]["rect"]
        self.tavlo.xdotool("mousemove", (left + right) // 2, top + 5)
        self.tavlo.xdotool("key", "ctrl+alt+m")
        wait_for(lambda: len(notes(self.tavlo)) == 1, what="a note from Ctrl+Alt+M")
        self.tavlo.xdotool("key", "Escape")
        self.in_hot_key_field(1, "BackSpace")
        self.assertEqual(self.hot_key_value("NotesListHotKey"), 0)
        self.assertNotIn(b"NotesListHotKey", self.tavlo.read("tavlo.xxx"))

    def test_the_check_box_writes_and_removes_the_run_entry(self):
        self.start()
        self.assertIsNone(self.run_entry())
        self.assertFalse(self.set_start_with_windows(True))
        self.assertEqual(self.run_entry(), '"%s"' % wine_path(self.tavlo.exe))
        # Read afresh: the dialog shows it checked, and unchecking removes it.
        self.assertTrue(self.set_start_with_windows(False))
        self.assertIsNone(self.run_entry())
        # Nothing of it went into the folder's files.
        for name in self.tavlo.files():
            if not name.endswith(".exe"):
                self.assertNotIn(b"tavlo.exe", self.tavlo.read(name).lower(), name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
