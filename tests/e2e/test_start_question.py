#!/usr/bin/env python3
"""The start-up load held open by the question "自動起動をしますか？": while
the box waits for an answer the program is already there for the user, with
its tray icon and the notes loaded so far, and what the user does to those
notes is kept once the load ends.

The question comes only when the system has been up ten minutes (Wine's
GetTickCount is the host's uptime). On a machine up for less, the test first
waits until /proc/uptime says it has been (at most ten minutes); from then
on the box holds the load for as long as the test needs, on any machine.

Run by hand: python3 tests/e2e/test_start_question.py [-v]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (AUTO_LAUNCH, IDYES, IDNO, MAIN_CLASS, QUESTION_CAPTION, QUESTION_TEXT,  # noqa: E402
                     answer_question, note_at, note_da2, notes, rect_of, screenshot, text_point,
                     tray_icon_pixels, wait_note_at, wait_question, write_folder)
from harness import ASKS_AFTER_UPTIME_S, ProgramTestCase, wait_for, wait_until_up_for  # noqa: E402

# The note to drag comes first in the folder, so it is on the screen when
# the second, the auto-launch note, stops the load with the question.
DRAGGED = {"left": 120, "top": 140, "width": 200, "height": 50, "text": "動かす付箋"}
ASKING = {"left": 120, "top": 420, "width": 200, "height": 50, "text": "自動起動の付箋", "flags": AUTO_LAUNCH}
TRAVEL = (260, 90)


class StartQuestionTest(ProgramTestCase):

    def setUp(self):
        wait_until_up_for(ASKS_AFTER_UPTIME_S)
        super().setUp()
        tick = self.tavlo.inspect("env")[0]["tick"]
        self.assertGreaterEqual(tick, ASKS_AFTER_UPTIME_S * 1000,
                                "Wine's tick count is not the machine's uptime; the question would not come")

    def test_while_the_question_holds_the_load_the_tray_icon_is_there_and_a_drag_is_kept(self):
        write_folder(self.tavlo, [DRAGGED, ASKING])
        process = self.tavlo.start()
        box = wait_question(self.tavlo)
        moved = dict(DRAGGED, left=DRAGGED["left"] + TRAVEL[0], top=DRAGGED["top"] + TRAVEL[1])
        icon = None

        with self.subTest("the question, and what is on the screen while it waits"):
            self.assertEqual(box["message"], QUESTION_TEXT)
            self.assertEqual(sorted(b["id"] for b in box["buttons"] if b["visible"]), [IDYES, IDNO], box["buttons"])
            window = wait_note_at(self.tavlo, rect_of(DRAGGED))
            icon = wait_for(lambda: tray_icon_pixels(self.tavlo), what="the tray icon while the question waits")
            screenshot(self.tavlo, "question-with-tray-icon")

        with self.subTest("a note on the screen is dragged while the question waits"):
            x, y = text_point(window)
            # Held while the note follows, the last pixel a move of its own:
            # Wine may map a quick move against where the note was.
            self.tavlo.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1, "sleep", 0.05,
                               "mousemove", x + TRAVEL[0] // 2, y + TRAVEL[1] // 2, "sleep", 0.05,
                               "mousemove", x + TRAVEL[0] - 1, y + TRAVEL[1] - 1)
            try:
                wait_for(lambda: note_at(self.tavlo, rect_of(DRAGGED), children=False) is None,
                         what="the note to leave its place")
                self.tavlo.xdotool("mousemove", x + TRAVEL[0], y + TRAVEL[1])
                wait_note_at(self.tavlo, rect_of(moved), children=False)
            finally:
                self.tavlo.xdotool("mouseup", 1)
            screenshot(self.tavlo, "dragged-while-the-question-waits")
            # The load still runs: its notes are written when it ends, the
            # dragged one with its new place.
            self.assertEqual(len(self.tavlo.message_boxes(QUESTION_CAPTION)), 1, "the question went away")
            self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(DRAGGED), "written before the load ended")

        with self.subTest("No ends the load; the drag is written"):
            answer_question(self.tavlo, wait_question(self.tavlo))
            self.tavlo.wait_for_window(MAIN_CLASS)
            wait_note_at(self.tavlo, rect_of(ASKING), children=False)
            wait_for(lambda: self.tavlo.read("Label1.da2") == note_da2(moved), what="Label1.da2 with the dragged place")
            self.assertEqual(self.tavlo.read("Label2.da2"), note_da2(ASKING))
            wait_note_at(self.tavlo, rect_of(moved), children=False)
            self.assertEqual(tray_icon_pixels(self.tavlo), icon, "the tray icon once the load has ended")
            self.assertEqual(len(notes(self.tavlo)), 2)

        with self.subTest("after a restart the note is where it was dragged"):
            self.tavlo.click_button("終")
            self.tavlo.wait_clean_exit(process)
            process = self.tavlo.start()
            box = wait_question(self.tavlo)
            wait_note_at(self.tavlo, rect_of(moved), children=False)
            answer_question(self.tavlo, box)
            self.tavlo.wait_for_window(MAIN_CLASS)
            wait_for(lambda: len(notes(self.tavlo)) == 2, what="both notes")
            self.assertIsNotNone(note_at(self.tavlo, rect_of(moved), children=False), "the dragged note's place")
            self.assertIsNotNone(note_at(self.tavlo, rect_of(ASKING), children=False), "the auto-launch note")
            self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(moved))
            self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), DRAGGED["text"].encode("cp932"))
            screenshot(self.tavlo, "after-the-restart")
            self.tavlo.click_button("終")
            self.tavlo.wait_clean_exit(process)


if __name__ == "__main__":
    unittest.main(verbosity=2)
