#!/usr/bin/env python3
"""The notes list "付箋の一覧" with the real mouse and keyboard: opened from the
tray menu, it finds a note that is out of sight by a word of its text typed
in half-width katakana, and Enter shows that note above every window
without writing a file.

Run by hand: python3 tests/e2e/test_notes_list.py [-v] [NotesListTest.test_...]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import centre, choose, double_click, note_at, notes, rect_of, screenshot, text_point  # noqa: E402
from actions import tray_menu  # noqa: E402
from actions import wait_menus_closed, write_folder  # noqa: E402
from harness import ProgramTestCase, wait_for  # noqa: E402
from xinput import bind_keys, type_text  # noqa: E402

LIST_CLASS = "TfrmIchiran"
LIST_CAPTION = "付箋の一覧"
WS_EX_TOPMOST = 0x8
HIDDEN_FLAG = 1 << 19
LVM_GETITEMCOUNT = 0x1004
# Where the first row begins in the list view: its border and its heading.
ROW_TOP = 2 + 19
SCREEN = (1024, 768)


def layer_flags(layer):
    return layer << 16


class NotesListTest(ProgramTestCase):

    def list_window(self):
        found = self.tavlo.windows_of_class(LIST_CLASS, children=True)
        return found[0] if len(found) == 1 else None

    def child(self, window, cls):
        found = [c for c in window["children"] if c["class"] == cls]
        self.assertEqual(len(found), 1, "one %s in the list window: %r" % (cls, window["children"]))
        return found[0]

    def rows(self, list_view):
        answer = self.tavlo.inspect("send", str(list_view["hwnd"]), str(LVM_GETITEMCOUNT), "0", "0")[0]
        return answer["result"] if answer["ok"] else None

    def test_the_tray_item_opens_the_list_and_enter_shows_the_hidden_note_found_on_top(self):
        shown = {"left": 100, "top": 100, "width": 177, "height": 33, "text": "見えている付箋"}
        # Hidden, and on a layer that is not the current one.
        secret = {"left": 400, "top": 500, "width": 220, "height": 40, "text": "Wi-Fi のパスワード: tavlo-42",
                  "flags": layer_flags(5) | HIDDEN_FLAG}
        other = {"left": 100, "top": 300, "width": 177, "height": 33, "text": "別の階層のメモ",
                 "flags": layer_flags(6)}
        write_folder(self.tavlo, [shown, secret, other], layer=2)
        typed = "ﾊﾟｽﾜｰﾄﾞ"
        self.addCleanup(bind_keys(self.tavlo, typed).close)
        self.tavlo.start()
        # A note out of sight has no window yet.
        wait_for(lambda: [n["rect"] for n in notes(self.tavlo, visible=False)] == [rect_of(shown)],
                 what="only the note of all layers shown")
        files_before = {name: self.tavlo.read(name) for name in self.tavlo.files() if name != "tavlo.exe"}

        # Tray menu > 一覧(&L), by its access key.
        tray_menu(self.tavlo)
        choose(self.tavlo, "l")
        wait_menus_closed(self.tavlo)
        window = wait_for(self.list_window, what="the notes list")
        self.assertEqual(window["text"], LIST_CAPTION)
        # In the middle of the work area. Under Wine the taskbar may reserve
        # its strip only after the program has started, so the work area's
        # bottom is the screen's or the taskbar's top.
        left, top, right, bottom = window["rect"]
        self.assertLessEqual(abs((left + right) - SCREEN[0]), 1, "centred across")
        work_bottom = self.tavlo.inspect("env")[0]["work"][3]
        self.assertTrue(any(abs(top + bottom - area_bottom) <= 1 for area_bottom in (work_bottom, SCREEN[1])),
                        "not centred down: %r" % window["rect"])
        list_view = self.child(window, "SysListView32")
        wait_for(lambda: self.rows(list_view) == 3, what="a row for each note")
        screenshot(self.tavlo, "list-opened")

        # The search field has the focus: the typed word narrows the rows.
        search = self.child(window, "Edit")
        type_text(self.tavlo, typed, lambda: self.child(self.list_window(), "Edit")["text"])
        wait_for(lambda: self.rows(list_view) == 1, what="one row for the word")
        screenshot(self.tavlo, "list-searched")

        self.tavlo.xdotool("key", "Return")
        note = wait_for(lambda: (lambda n: n if n and n["visible"] and n["exstyle"] & WS_EX_TOPMOST else None)(
            note_at(self.tavlo, rect_of(secret))), what="the hidden note shown on top of all windows")
        screenshot(self.tavlo, "note-in-front")
        self.assertIsNotNone(self.list_window(), "the list stays open")

        # The next click on it hides it again; nothing was written meanwhile.
        self.tavlo.click(*text_point(note))
        wait_for(lambda: not note_at(self.tavlo, rect_of(secret), children=False)["visible"],
                 what="the note hidden again after a click")

        # A double-click on its row, the one row left, shows it so again:
        # below the heading, in the row's first pixels.
        shown_on_top = lambda: (lambda n: n["visible"] and n["exstyle"] & WS_EX_TOPMOST)(  # noqa: E731
            note_at(self.tavlo, rect_of(secret), children=False))
        double_click(self.tavlo, list_view["rect"][0] + 60, list_view["rect"][1] + ROW_TOP + 4)
        wait_for(shown_on_top, what="the note on top again after a double-click on its row")
        self.tavlo.click(*text_point(note))
        wait_for(lambda: not shown_on_top(), what="the note hidden again")

        files_after = {name: self.tavlo.read(name) for name in self.tavlo.files() if name != "tavlo.exe"}
        self.assertEqual(files_after, files_before, "a file was written")

        # Left for another window and activated again by its caption, the
        # list gives the keyboard back to its search field, where it was: a
        # key there edits the word.
        self.tavlo.click(*centre(search["rect"]))
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        self.tavlo.click((main["rect"][0] + main["rect"][2]) // 2, main["rect"][1] + 8)
        wait_for(lambda: self.tavlo.inspect("foreground")[0]["hwnd"] == main["hwnd"],
                 what="the main window in front")
        left, top, right, _ = self.list_window()["rect"]
        self.tavlo.click((left + right) // 2, top + 8)
        wait_for(lambda: self.tavlo.inspect("foreground")[0]["hwnd"] == self.list_window()["hwnd"],
                 what="the list in front again")
        word = self.child(self.list_window(), "Edit")["text"]
        self.tavlo.xdotool("key", "BackSpace")
        wait_for(lambda: self.child(self.list_window(), "Edit")["text"] == word[:-1],
                 what="the search field to take the key after the caption's click")

        # Esc in the search field closes the list.
        self.tavlo.click(*centre(search["rect"]))
        self.tavlo.xdotool("key", "Escape")
        wait_for(lambda: not self.tavlo.windows_of_class(LIST_CLASS, visible=False), what="the list to close")


if __name__ == "__main__":
    unittest.main(verbosity=2)
