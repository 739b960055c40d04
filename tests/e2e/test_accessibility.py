#!/usr/bin/env python3
"""What a screen reader finds in the real tavlo.exe under Wine: the names the
system's accessibility layer gives the main window's buttons and a note's text.

Run by hand: python3 tests/e2e/test_accessibility.py [-v] [AccessibilityTest.test_...]
(see harness.py for the environment variables).
"""

import os
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import screenshot  # noqa: E402
from harness import ProgramTestCase, wait_for, wine_path  # noqa: E402
from test_command import Client  # noqa: E402

# Left to right: the caption each button shows, and the name it is read by.
MAIN_BUTTONS = [("新", "新規作成"), ("設", "デフォルト付箋の設定"), ("鍵", "鍵"), ("特", "特"),
                ("層", "階層の設定が出来ます"), ("", ""), ("消", "Tavloの非表示"), ("終", "終了")]


class AccessibilityTest(ProgramTestCase):

    def name(self, window):
        """The name of the window's accessible object, as a screen reader asks it."""
        answer = self.tavlo.inspect("accname", str(window["hwnd"]))[0]
        self.assertEqual(answer["found"], 0, "AccessibleObjectFromWindow: %r" % answer)
        return answer["name"]

    def note_window(self):
        """The only note's window: it paints the note's text, and names itself by it."""
        return self.tavlo.wait_for_window("TfrmTavlo")[0]

    def test_the_main_windows_buttons_are_read_by_what_they_do(self):
        self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain", children=True)[0]
        buttons = sorted((c for c in main["children"] if c["class"].lower() == "button"),
                         key=lambda c: c["rect"][0])
        self.assertEqual([(b["text"], self.name(b)) for b in buttons], MAIN_BUTTONS,
                         "(caption shown, name read) of each button")
        screenshot(self.tavlo, "main-window")

    def test_a_notes_text_is_read_and_follows_every_change(self):
        client = Client(self.tavlo, self.addCleanup)
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        reference = client.ok("create", "--text", "読み上げる付箋\n二行目")
        for change in (None, "書き換えた文章", "Café ☕ 😀"):
            with self.subTest(change=change):
                if change is not None:
                    client.ok("text", reference, change)
                wanted = client.text(reference)
                window = self.note_window()
                wait_for(lambda: self.name(window) == wanted,
                         what="the note window read as %r" % wanted)
                self.assertEqual(window["text"], "frmTavlo", "the window's own text")
        screenshot(self.tavlo, "note")


    def test_a_screen_reader_hears_of_every_change_of_a_notes_text(self):
        client = Client(self.tavlo, self.addCleanup)
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        reference = client.ok("create", "--text", "聞こえる付箋")
        window = self.note_window()
        ready = os.path.join(self.tavlo.folder, "listening")
        heard = []
        listener = threading.Thread(target=lambda: heard.extend(
            self.tavlo.inspect("namechanges", "tavlo.exe", wine_path(ready), "60000", "2")))
        listener.start()
        try:
            wait_for(lambda: os.path.exists(ready), what="the listener to listen")
            for text in ("一度目", "二度目"):
                client.ok("text", reference, text)
                wait_for(lambda: self.name(window) == text, what="the name %r" % text)
        finally:
            listener.join()
        OBJID_CLIENT = -4
        self.assertEqual([(e["hwnd"], e["object"], e["child"]) for e in heard],
                         [(window["hwnd"], OBJID_CLIENT, 0)] * 2, "the name changes heard")

    def test_a_notes_hint_shows_as_a_tip_from_the_one_tip_window(self):
        """The pointer resting on a note shows its number as a tip. Every note
        shares one tip window: each is a topmost window, and each new note
        window was placed beneath all of them."""
        client = Client(self.tavlo, self.addCleanup)
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        first = client.ok("create", "--text", "一枚目")
        second = client.ok("create", "--text", "二枚目")
        client.ok("bounds", first, 300, 300, 200, 80)
        client.ok("bounds", second, 600, 300, 200, 80)
        for reference, x in ((first, 400), (second, 700)):
            with self.subTest(note=reference):
                # A move onto the note, then rest: every move over a control
                # starts the tip's delay again.
                self.tavlo.xdotool("mousemove", x, 340)
                self.tavlo.xdotool("mousemove", x + 1, 341)
                wait_for(lambda: self.tavlo.windows_of_class("tooltips_class32"),
                         what="a tip over the note at x %d" % x)
        tips = self.tavlo.windows_of_class("tooltips_class32", visible=False)
        self.assertEqual(len(tips), 1, "tip windows: %r" % tips)

if __name__ == "__main__":
    unittest.main(verbosity=2)
