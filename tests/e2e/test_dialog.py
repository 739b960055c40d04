#!/usr/bin/env python3
"""The properties dialog of the real tavlo.exe under Wine: a note's timer set
through the dialog with the real mouse and keyboard, coming due; the default
note size dragged in the preview; the layer names.

Run by hand: python3 tests/e2e/test_dialog.py [-v] [DialogTest.test_...]
(see harness.py for the environment variables).
"""

import datetime
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import ProgramTestCase, wait_for  # noqa: E402
from notefiles import (default_color_file, default_font_file, note_label_file, note_lines,  # noqa: E402
                       settings_file, sjis, split_lines)

WS_EX_TOPMOST = 0x8
NOTE = (120, 100, 220, 60)  # left, top, width, height: clear of the dialog and the main window


class DialogTest(ProgramTestCase):

    def start_with_one_note(self, text="タイマーの付箋"):
        left, top, width, height = NOTE
        self.tavlo.write("tavlo.xxx", settings_file(left=600, top=40))
        self.tavlo.write("font.dat", default_font_file())
        self.tavlo.write("color.dat", default_color_file())
        self.tavlo.write("Label1.da2", note_lines(left, width, top, height))
        self.tavlo.write("Label1.dat", note_label_file(text, 1))
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        return self.tavlo.wait_for_window("TfrmTavlo")[0]

    def note_menu(self, note, key):
        """Opens the note's menu with a right click on its text and chooses by
        access key."""
        left, top = note["rect"][:2]
        self.tavlo.click(left + 30, top + 10, button=3)
        wait_for(lambda: self.tavlo.windows_of_class("#32768"), what="the note menu")
        self.tavlo.xdotool("key", key)
        wait_for(lambda: not self.tavlo.windows_of_class("#32768"), what="the note menu to close")

    def dialog(self):
        return self.tavlo.wait_for_window("TfrmPropTavlo", children=True)[0]

    def child(self, dialog, cls, text=None, pos=None):
        """The one child of the dialog of that class, with that text or at
        that place (left, top) in its parent."""
        found = [c for c in dialog["children"] if c["class"].lower() == cls.lower()
                 and (text is None or c["text"] == text)
                 and (pos is None or tuple(c["pos"][:2]) == pos)]
        self.assertEqual(len(found), 1, "children %s %r at %r: %r" % (cls, text, pos, found))
        return found[0]

    def click_child(self, child):
        left, top, right, bottom = child["rect"]
        self.tavlo.click((left + right) // 2, (top + bottom) // 2)

    def child_text(self, cls, pos):
        return self.child(self.dialog(), cls, pos=pos)["text"]

    def replace_text(self, edit, text):
        """Clicks into an edit, deletes what it holds and types the text; waits
        until the edit shows it."""
        self.click_child(edit)
        self.tavlo.xdotool("key", "End", *(["BackSpace"] * (len(edit["text"]) + 2)))
        self.tavlo.xdotool("type", "--delay", "30", text)
        wait_for(lambda: self.child(self.dialog(), "Edit", pos=tuple(edit["pos"][:2]))["text"] == text,
                 what="the edit to hold %r" % text)

    def test_timer_set_in_the_dialog_brings_the_hidden_note_to_the_front_when_due(self):
        note = self.start_with_one_note()
        self.note_menu(note, "t")  # Timer On(&T)
        dialog = self.dialog()
        self.assertEqual(dialog["text"], "プロパティ")
        left, top, right, bottom = dialog["rect"]
        self.assertEqual((right - left, bottom - top), (434, 346))
        self.assertEqual((left, top), ((1024 - 434) // 2, (768 - 346) // 2), "centred on the screen")

        tabs = self.child(dialog, "SysTabControl32")
        ok = self.child(dialog, "Button", "O  K")
        self.assertFalse(ok["enabled"], "OK before an action is chosen")
        for caption in ("～（分、時、日）後指定", "時間指定", "前面に出す", "起動する", "ビープ音を鳴らす"):
            self.assertTrue(self.child(dialog, "Button", caption)["visible"], caption)
        self.assertTrue(tabs["visible"])

        # Enter and Esc go to the edit and do not close the dialog: the text
        # typed after them arrives while the dialog is still there.
        minutes = self.child(dialog, "Edit", pos=(90, 72))
        self.click_child(minutes)
        self.tavlo.xdotool("key", "Escape", "Return")
        self.replace_text(minutes, "1")
        self.assertEqual(len(self.tavlo.windows_of_class("TfrmPropTavlo")), 1)

        self.click_child(self.child(dialog, "Button", "前面に出す"))
        wait_for(lambda: self.child(self.dialog(), "Button", "O  K")["enabled"], what="OK enabled")
        self.tavlo.screenshot("timer-dialog")
        self.click_child(self.child(dialog, "Button", "O  K"))
        set_at = time.monotonic()

        box = wait_for(lambda: self.tavlo.message_boxes("タイマー"), what="the confirmation")[0]
        match = re.fullmatch(r"タイマーのセットした時刻は(\d{4})/(\d\d)/(\d\d) (\d{1,2}):(\d\d):(\d\d)です。",
                             box["message"])
        self.assertIsNotNone(match, box["message"])
        self.tavlo.screenshot("timer-confirmation")
        self.tavlo.xdotool("key", "Return")
        wait_for(lambda: not self.tavlo.message_boxes("タイマー"), what="the confirmation to close")
        self.assertEqual(self.tavlo.windows_of_class("TfrmPropTavlo"), [])

        # Saved with the action "bring to front", one-shot.
        def saved_flags():
            return int(self.tavlo.note_lines(1)[4])
        wait_for(lambda: saved_flags() & 0xFFE0 == 0x20, what="the timer in Label1.da2")
        self.assertNotEqual(self.tavlo.note_lines(1)[5], b"0")

        # Out of sight until it is due.
        self.note_menu(note, "v")  # 非表示(&V)
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmTavlo"), what="the note to hide")
        self.assertLess(time.monotonic() - set_at, 55, "too slow to see the note hidden before it is due")

        wait_for(lambda: self.tavlo.windows_of_class("TfrmTavlo"), timeout=180,
                 what="the note to come back when due")
        self.assertGreater(time.monotonic() - set_at, 50, "the note came back before it was due")
        # Shown, then put above every window: a look between the two steps
        # sees it shown but not yet on top.
        wait_for(lambda: [w for w in self.tavlo.windows_of_class("TfrmTavlo") if w["exstyle"] & WS_EX_TOPMOST],
                 what="the note on top of all windows")
        self.tavlo.xdotool("mousemove", 1, 1)
        self.tavlo.screenshot("note-in-front")

        # Switched off and saved.
        wait_for(lambda: saved_flags() & 0xE0 == 0 and self.tavlo.note_lines(1)[5] == b"0",
                 what="the timer switched off in Label1.da2")
        self.assertTrue(saved_flags() & 0x80000, "the hidden bit stays")

    def test_repeating_timer_chosen_with_a_click_on_the_check_boxs_square(self):
        note = self.start_with_one_note()
        self.note_menu(note, "t")  # Timer On(&T)
        dialog = self.dialog()

        # "時間指定" (8,104 153x17) and "毎回設定にする" (80,104 105x17) overlap:
        # the check box, listed later, lies above, so a click on its square
        # ticks it rather than choosing the radio button under it.
        absolute = self.child(dialog, "Button", "時間指定")
        a_left, a_top, _, a_bottom = absolute["rect"]
        self.tavlo.click(a_left + 6, (a_top + a_bottom) // 2)
        wait_for(lambda: self.child(self.dialog(), "Button", "毎回設定にする")["enabled"],
                 what="the check box enabled by 時間指定")
        repeat = self.child(self.dialog(), "Button", "毎回設定にする")
        r_left, r_top, _, r_bottom = repeat["rect"]
        self.assertLess(r_left, absolute["rect"][2], "the two controls overlap")
        self.tavlo.click(r_left + 6, (r_top + r_bottom) // 2)
        wait_for(lambda: self.child(self.dialog(), "Button", "毎月")["visible"],
                 what="the repeat kinds shown by the ticked check box")
        self.tavlo.xdotool("mousemove", 1, 1)
        self.tavlo.screenshot("timer-tab-repeating")

        # Each kind in turn, weekly last: its weekday menu, and Wednesday.
        for kind in ("毎月", "毎日", "毎時"):
            self.click_child(self.child(self.dialog(), "Button", kind))
        self.click_child(self.child(self.dialog(), "Button", "毎週"))
        wait_for(lambda: self.tavlo.windows_of_class("#32768"), what="the weekday menu")
        self.tavlo.xdotool("key", "Down", "Down", "Down", "Return")
        wait_for(lambda: not self.tavlo.windows_of_class("#32768"), what="the weekday menu to close")

        dialog = self.dialog()
        # The hour and minute fields, left to right on their row.
        time_fields = sorted((c for c in dialog["children"] if c["class"].lower() == "edit"
                              and c["visible"] and c["pos"][1] == 213), key=lambda c: c["pos"][0])
        self.assertEqual(len(time_fields), 2, time_fields)
        hour, minute = (int(c["text"]) for c in time_fields)
        self.click_child(self.child(dialog, "Button", "前面に出す"))
        wait_for(lambda: self.child(self.dialog(), "Button", "O  K")["enabled"], what="OK enabled")
        self.click_child(self.child(self.dialog(), "Button", "O  K"))
        wait_for(lambda: self.tavlo.message_boxes("タイマー"), what="the confirmation")
        self.tavlo.xdotool("key", "Return")
        wait_for(lambda: not self.tavlo.message_boxes("タイマー"), what="the confirmation to close")

        # Bring to front (1), weekly (3), on Wednesday (3); due on a Wednesday
        # at the time the fields held.
        def saved():
            lines = self.tavlo.note_lines(1)
            return int(lines[4]), lines[5].decode("ascii")
        wait_for(lambda: saved()[0] & 0x7FE0 == 0x3320, what="the weekly timer in Label1.da2")
        # The due time is stored as days since 1899-12-30, to the minute here.
        due = datetime.datetime(1899, 12, 30) + datetime.timedelta(days=float(saved()[1]))
        due = (due + datetime.timedelta(seconds=30)).replace(second=0, microsecond=0)
        self.assertEqual(due.weekday(), 2, "a Wednesday: %s" % due)
        self.assertEqual((due.hour, due.minute), (hour, minute))
        self.assertTrue(datetime.datetime.now() - datetime.timedelta(days=1) < due
                        < datetime.datetime.now() + datetime.timedelta(days=8), due)

    def test_default_size_dragged_in_the_preview_and_taken_with_ok(self):
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        self.tavlo.click_button("設")
        dialog = self.dialog()
        self.assertEqual(self.tavlo.windows_of_class("TfrmMain"), [], "the main window hides")
        self.assertEqual(self.child(dialog, "Edit", pos=(36, 128))["text"], "177")
        self.assertFalse(self.child(dialog, "Button", "更新")["enabled"])
        preview = [c for c in dialog["children"]
                   if c["class"] == "TLabel" and c["visible"] and c["pos"] == [0, 0, 177, 33]]
        self.assertEqual(len(preview), 1, "the preview label")
        left, top = preview[0]["rect"][:2]

        # Pressed anywhere on the preview, its lower right corner follows the pointer.
        self.tavlo.xdotool("mousemove", left + 20, top + 10, "sleep", "0.05", "mousedown", "1",
                           "sleep", "0.05", "mousemove", left + 150, top + 40, "sleep", "0.05",
                           "mousemove", left + 300, top + 80, "sleep", "0.05", "mouseup", "1")
        wait_for(lambda: (self.child_text("Edit", (36, 128)), self.child_text("Edit", (128, 128)))
                 == ("300", "80"), what="the size fields to show 300 x 80")
        dragged = [c for c in self.dialog()["children"] if c["class"] == "TLabel" and c["visible"]
                   and c["pos"][:2] == [0, 0]]
        self.assertEqual([c["rect"] for c in dragged], [[left, top, left + 300, top + 80]])
        self.assertTrue(self.child(self.dialog(), "Button", "更新")["enabled"])

        # One step up on the spacing's up-down.
        arrows = self.child(dialog, "msctls_updown32", pos=(181, 61))
        a_left, a_top, a_right, _ = arrows["rect"]
        self.tavlo.click((a_left + a_right) // 2, a_top + 4)
        wait_for(lambda: self.child_text("Edit", (156, 61)) == "11", what="the spacing to step to 11")
        self.tavlo.screenshot("defaults-dragged")

        self.click_child(self.child(dialog, "Button", "O  K"))
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmPropTavlo"), what="the dialog to close")
        self.tavlo.wait_for_window("TfrmMain")
        lines = split_lines(self.tavlo.read("tavlo.xxx"))
        self.assertEqual((lines[1], lines[2], lines[7]), (b"300", b"80", b"11"))

        # A new note takes the size.
        self.tavlo.click_button("新")
        note = self.tavlo.wait_for_window("TfrmTavlo")[0]
        n_left, n_top, n_right, n_bottom = note["rect"]
        self.assertEqual((n_right - n_left, n_bottom - n_top), (300, 80))

    def test_layer_names_and_current_layer_taken_with_ok(self):
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        self.tavlo.click_button("層")
        dialog = self.dialog()
        self.assertEqual(self.child(dialog, "Edit", pos=(48, 44))["text"], "階層２")
        # ASCII: xdotool mistypes a run of Japanese characters under Wine.
        self.replace_text(self.child(dialog, "Edit", pos=(48, 44)), "Work")
        self.replace_text(self.child(dialog, "Edit", pos=(48, 196)), "")
        self.click_child(self.child(dialog, "Button", pos=(24, 46)))
        self.tavlo.screenshot("layer-tab")
        self.click_child(self.child(dialog, "Button", "O  K"))
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmPropTavlo"), what="the dialog to close")
        self.tavlo.wait_for_window("TfrmMain")
        lines = split_lines(self.tavlo.read("tavlo.xxx"))
        self.assertEqual(lines[6], b"2", "the current layer")
        self.assertEqual(lines[11:], [sjis(name) for name in
                                      ("階層１", "Work", "階層３", "階層４", "階層５", "階層６", "")])


if __name__ == "__main__":
    unittest.main(verbosity=2)
