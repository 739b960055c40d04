#!/usr/bin/env python3
"""Working with a note through its own window: moving it, sizing it,
editing its text and its context menu, with the real mouse and keyboard.

Run by hand: python3 tests/e2e/test_notes.py [-v] [NotesTest.test_...]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (choose, double_click, drag, note_at, note_da2, notes,  # noqa: E402
                     open_context_menu, parts, rect_of, screenshot, text_point, tray_menu,
                     wait_menus_closed, wait_note_at, write_folder)
from harness import ProgramTestCase, wait_for  # noqa: E402
from notefiles import WideText, note_lines, sjis  # noqa: E402
from xinput import bind_keys, type_text  # noqa: E402

EM_GETSEL = 0x00B0
HIDDEN_FLAG = 1 << 19
MIN_SIZE = (36, 20)


class NotesTest(ProgramTestCase):

    def start_with(self, notes_, typing=(), **settings):
        """Starts the program on a folder holding these notes; typing: texts
        the test will type (their characters are bound to keys first)."""
        write_folder(self.tavlo, notes_, **settings)
        if typing:
            self.addCleanup(bind_keys(self.tavlo, *typing).close)
        self.tavlo.start()
        wait_for(lambda: len(notes(self.tavlo)) == len(notes_), what="%d notes" % len(notes_))
        return [wait_note_at(self.tavlo, rect_of(n)) for n in notes_]

    def test_new_button_makes_a_default_note_and_writes_its_files_at_once(self):
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        self.tavlo.click_button("新")
        note = self.tavlo.wait_for_window("TfrmTavlo")[0]

        self.assertEqual(note["rect"], [423, 367, 600, 400], "a first note's place and size")
        wait_for(lambda: {"Label1.da2", "Label1.dat"} <= set(self.tavlo.files()),
                 what="Label1.da2 and Label1.dat")
        self.assertEqual(self.tavlo.read("Label1.da2"), note_lines(423, 177, 367, 33))
        label = self.tavlo.note_label(1)
        self.assertEqual((label.class_name, label.name), ("TLabel", "lbNaiyou"))
        self.assertEqual(label.properties.get("Tag"), 1, label)
        self.assertEqual(label.properties.get("Hint"), b"No.1", label)

    def test_dragging_the_text_moves_the_note_by_the_pointer_travel_and_saves_at_release(self):
        note = {"left": 300, "top": 250, "width": 200, "height": 50, "text": "ドラッグする付箋\n"}
        window = self.start_with([note])[0]
        x, y = text_point(window)

        # Press, move in two quick steps and hold: the note follows the
        # pointer, and the file still has the old place until the button
        # comes up. Quick moves can leave the note a few pixels off while the
        # button is down: Wine maps a pointer event against where the note
        # was when the X server saw it, which may be before the last move got
        # there; the program recovers at the next move. So the last pixel is
        # a move of its own, once the note has followed the quick ones.
        self.tavlo.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1, "sleep", 0.05,
                           "mousemove", x + 40, y + 20, "sleep", 0.05, "mousemove", x + 89, y + 45)
        try:
            wait_for(lambda: note_at(self.tavlo, rect_of(note), children=False) is None,
                     what="the note to leave its place while the button is down")
            self.tavlo.xdotool("mousemove", x + 90, y + 45)
            wait_note_at(self.tavlo, [390, 295, 590, 345], children=False)
            self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(note),
                             "the .da2 changed before the button was released")
        finally:
            self.tavlo.xdotool("mouseup", 1)
        moved = note_da2(note, left=390, top=295)
        wait_for(lambda: self.tavlo.read("Label1.da2") == moved, what="the .da2 with the new place")

        # Back up and to the left in one gesture, past where it started.
        drag(self.tavlo, [(x + 90, y + 45), (x + 20, y), (x - 60, y - 55)])
        wait_note_at(self.tavlo, [240, 195, 440, 245], children=False)
        moved = note_da2(note, left=240, top=195)
        wait_for(lambda: self.tavlo.read("Label1.da2") == moved, what="the .da2 with the place after the second drag")
        self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), sjis(note["text"]),
                         "moving changed the text")

    def test_sizing_frame_cannot_make_the_note_smaller_than_36_by_20(self):
        note = {"left": 300, "top": 250, "width": 200, "height": 50, "text": "小さくする"}
        self.start_with([note])

        # The bottom-right corner (3-pixel frame) dragged far past the top-left.
        drag(self.tavlo, [(498, 298), (420, 270), (310, 255), (250, 200)])
        smallest = [300, 250, 300 + MIN_SIZE[0], 250 + MIN_SIZE[1]]
        wait_note_at(self.tavlo, smallest, children=False)
        wait_for(lambda: self.tavlo.read("Label1.da2") == note_da2(note, width=36, height=20),
                 what="the .da2 with 36 x 20")

        # Grown again from the same corner: a resize the other way is seen
        # and saved too.
        drag(self.tavlo, [(334, 268), (380, 290), (434, 318)])
        grown = [300, 250, 436, 320]
        wait_note_at(self.tavlo, grown, children=False)
        wait_for(lambda: self.tavlo.read("Label1.da2") == note_da2(note, width=136, height=70),
                 what="the .da2 with 136 x 70")

        # The top-left corner pushed past the bottom-right: the right and
        # bottom edges stay put and the note stays at least 36 x 20. (Wine's
        # sizing loop stops the pointer, not the edge, at the smallest size,
        # so a grab 1 pixel inside the corner leaves the note 1 pixel larger.)
        drag(self.tavlo, [(301, 251), (400, 300), (480, 340)])

        def shrunk():
            window = notes(self.tavlo)[0]
            left, top, right, bottom = window["rect"]
            return window if [right, bottom] == grown[2:] and right - left <= MIN_SIZE[0] + 1 else None

        left, top, right, bottom = wait_for(shrunk, what="the note shrunk towards its bottom-right corner")["rect"]
        self.assertGreaterEqual((right - left, bottom - top), MIN_SIZE, [left, top, right, bottom])
        self.assertLessEqual((right - left, bottom - top), (MIN_SIZE[0] + 1, MIN_SIZE[1] + 1),
                             [left, top, right, bottom])
        wait_for(lambda: self.tavlo.read("Label1.da2") == note_da2(note, left=left, top=top, width=right - left,
                                                                   height=bottom - top),
                 what="the .da2 with the place and size after the top-left drag")

    def test_double_click_edits_the_text_and_escape_saves_it_with_lf_after_each_line(self):
        note = {"left": 300, "top": 250, "width": 240, "height": 60, "text": "元の文章\n"}
        typed = "付箋の内容（テスト）\nsecond line 2行目"
        window = self.start_with([note], typing=[typed])[0]
        text_label = parts(window)["text"]

        double_click(self.tavlo, *text_point(window))
        window = wait_for(lambda: (lambda w: w if w and (parts(w)["editor"] or {}).get("visible") else None)(
            note_at(self.tavlo, rect_of(note))), what="the editor")
        editor = parts(window)["editor"]
        with self.subTest("the editor covers the text and holds it all selected"):
            self.assertEqual(editor["rect"], text_label["rect"])
            self.assertEqual(editor["text"], "元の文章\r\n")
            selection = self.tavlo.inspect("send", str(editor["hwnd"]), str(EM_GETSEL), "0", "0")[0]["result"]
            self.assertEqual((selection & 0xFFFF, selection >> 16), (0, len("元の文章\r\n")),
                             "selection (start, end)")

        def editor_text():
            found = note_at(self.tavlo, rect_of(note))
            return parts(found)["editor"]["text"] if found else None

        type_text(self.tavlo, typed, editor_text)
        screenshot(self.tavlo, "note-editing")
        self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), sjis("元の文章\n"),
                         "the text was saved before the edit ended")

        self.tavlo.xdotool("key", "Escape")
        wait_for(lambda: not parts(note_at(self.tavlo, rect_of(note)))["editor"]["visible"],
                 what="the editor to close")
        wanted = sjis("付箋の内容（テスト）\nsecond line 2行目\n")
        wait_for(lambda: self.tavlo.note_label(1).properties.get("Caption") == wanted,
                 what="the new text in Label1.dat")
        self.assertTrue(parts(note_at(self.tavlo, rect_of(note)))["text"]["visible"], "the text is back")
        self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(note), "editing changed the .da2")
        screenshot(self.tavlo, "note-with-japanese-text")

    def test_a_paste_past_the_edit_controls_default_limit_and_typing_after_it_are_all_committed(self):
        # Longer than an edit control takes by default (30,000 characters
        # under Wine, 32,767 on Windows), far below what a note may hold.
        text = "".join("%04d %s\n" % (i, "x" * 45) for i in range(800))
        shown = text.replace("\n", "\r\n")
        note = {"left": 300, "top": 250, "width": 240, "height": 60, "text": text}
        self.start_with([note])

        def editor_text():
            found = note_at(self.tavlo, rect_of(note))
            editor = found and parts(found)["editor"]
            return editor["text"] if editor and editor["visible"] else None

        double_click(self.tavlo, *text_point(note_at(self.tavlo, rect_of(note))))
        wait_for(lambda: editor_text() == shown, what="the editor with the whole text")
        # The editor opens with everything selected: copy it and paste it
        # after itself, doubling the text, then type a last line.
        self.tavlo.xdotool("key", "ctrl+c", "ctrl+End", "ctrl+v")
        wait_for(lambda: editor_text() == shown * 2, what="the pasted text in the editor")
        type_text(self.tavlo, "end", editor_text, already=shown * 2)
        self.tavlo.xdotool("key", "Escape")
        wanted = sjis(text * 2 + "end\n")
        wait_for(lambda: self.tavlo.note_label(1).properties.get("Caption") == wanted,
                 what="the whole text in Label1.dat")

    def test_text_shift_jis_lacks_is_typed_saved_as_a_wide_string_and_shown_again_after_a_restart(self):
        note = {"left": 300, "top": 250, "width": 300, "height": 60, "text": "元の文章\n"}
        # Latin, the euro sign, a check mark, Korean, simplified Chinese and a
        # character outside the basic plane (a surrogate pair in UTF-16).
        typed = "Café €5 ✓ 한국어 简体 😀\n二行目"
        wanted = typed + "\n"
        self.start_with([note], typing=[typed])

        def open_editor():
            double_click(self.tavlo, *text_point(note_at(self.tavlo, rect_of(note))))

            def shown():
                window = note_at(self.tavlo, rect_of(note))
                editor = window and parts(window)["editor"]
                return editor if editor and editor["visible"] else None
            return wait_for(shown, what="the editor")

        def editor_text():
            found = note_at(self.tavlo, rect_of(note))
            return parts(found)["editor"]["text"] if found else None

        def close_editor():
            self.tavlo.xdotool("key", "Escape")
            wait_for(lambda: not parts(note_at(self.tavlo, rect_of(note)))["editor"]["visible"],
                     what="the editor to close")

        open_editor()
        type_text(self.tavlo, typed, editor_text)
        close_editor()
        caption = wait_for(lambda: (lambda c: c if c == wanted else None)(
            self.tavlo.note_label(1).properties.get("Caption")), what="the typed text in Label1.dat")
        self.assertIsInstance(caption, WideText, "the text is kept as the stream's wide string")
        units = wanted.encode("utf-16-le")
        saved = self.tavlo.read("Label1.dat")
        self.assertIn(b"\x07Caption\x12" + (len(units) // 2).to_bytes(4, "little") + units, saved,
                      "the Caption's bytes on disk: value type 18, the count of UTF-16 units, UTF-16LE")

        self.tavlo.click_button("終")
        wait_for(lambda: not self.tavlo.processes(), what="tavlo.exe to end")
        self.tavlo.start()
        wait_note_at(self.tavlo, rect_of(note))

        # The text comes back into the editor exactly, all of it selected
        # (the selection counted in UTF-16 units, the pair as two).
        editor = open_editor()
        shown = wanted.replace("\n", "\r\n")
        self.assertEqual(editor["text"], shown, "the text after the restart")
        selection = self.tavlo.inspect("send", str(editor["hwnd"]), str(EM_GETSEL), "0", "0")[0]["result"]
        self.assertEqual((selection & 0xFFFF, selection >> 16), (0, len(shown.encode("utf-16-le")) // 2),
                         "selection (start, end)")
        screenshot(self.tavlo, "note-with-text-beyond-shift-jis")
        close_editor()
        self.assertEqual(self.tavlo.read("Label1.dat"), saved, "reading and committing again changed the file")

    def test_copy_from_the_note_menu_lands_10_pixels_down_right_with_the_next_number(self):
        original = {"left": 300, "top": 250, "width": 200, "height": 50, "color": 16772829,
                    "text": "複製元の付箋\n二行目\n"}
        other = {"left": 600, "top": 100, "width": 177, "height": 33, "text": "別の付箋"}
        windows = self.start_with([original, other])

        open_context_menu(self.tavlo, *text_point(windows[0]))
        screenshot(self.tavlo, "note-menu")
        choose(self.tavlo, "c")
        wait_menus_closed(self.tavlo)
        copy_rect = [310, 260, 510, 310]
        wait_note_at(self.tavlo, copy_rect, children=False)
        self.assertEqual(len(notes(self.tavlo)), 3, "notes after the copy")

        wait_for(lambda: {"Label3.da2", "Label3.dat"} <= set(self.tavlo.files()), what="Label3.da2 and Label3.dat")
        wait_for(lambda: self.tavlo.read("Label3.da2") == note_da2(original, left=310, top=260),
                 what="the copy's .da2")
        copy = self.tavlo.note_label(3)
        self.assertEqual(copy.properties.get("Caption"), sjis(original["text"]), copy)
        self.assertEqual(copy.properties.get("Color"), original["color"], copy)
        self.assertEqual(copy.properties.get("Tag"), 3, copy)
        self.assertEqual(copy.properties.get("Hint"), b"No.3", copy)
        self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(original), "the original's .da2")
        self.assertNotIn("Label4.da2", self.tavlo.files())

    def test_hidden_note_comes_back_from_the_tray_menus_show_list(self):
        stays = {"left": 200, "top": 200, "width": 177, "height": 33, "text": "見えたままの付箋\n"}
        hidden = {"left": 500, "top": 300, "width": 177, "height": 33, "text": "隠す付箋\n"}
        windows = self.start_with([stays, hidden])

        open_context_menu(self.tavlo, *text_point(windows[1]))
        choose(self.tavlo, "v")
        wait_for(lambda: not note_at(self.tavlo, rect_of(hidden), children=False)["visible"],
                 what="the note to hide")
        wait_for(lambda: self.tavlo.read("Label2.da2") == note_da2(hidden, flags=HIDDEN_FLAG),
                 what="the hidden flag in Label2.da2")
        self.assertTrue(note_at(self.tavlo, rect_of(stays), children=False)["visible"], "the other note")

        # Tray menu > 表示 (its first item) > the hidden note, the only entry.
        tray_menu(self.tavlo)
        choose(self.tavlo, "Down", "Right", submenus=1)
        screenshot(self.tavlo, "tray-show-list")
        choose(self.tavlo, "Return")
        wait_menus_closed(self.tavlo)
        wait_for(lambda: note_at(self.tavlo, rect_of(hidden), children=False)["visible"],
                 what="the note to show again")
        wait_for(lambda: self.tavlo.read("Label2.da2") == note_da2(hidden), what="the hidden flag cleared")
        self.assertEqual(self.tavlo.read("Label1.da2"), note_da2(stays), "the other note's .da2")

    def test_delete_from_the_note_menu_removes_window_and_files_without_asking(self):
        doomed = {"left": 200, "top": 200, "width": 177, "height": 33, "text": "消す付箋"}
        kept = {"left": 500, "top": 300, "width": 177, "height": 33, "text": "残す付箋"}
        windows = self.start_with([doomed, kept])

        open_context_menu(self.tavlo, *text_point(windows[0]))
        choose(self.tavlo, "e")
        wait_for(lambda: note_at(self.tavlo, rect_of(doomed), children=False) is None,
                 what="the deleted note's window to go")
        wait_for(lambda: not {"Label1.da2", "Label1.dat"} & set(self.tavlo.files()),
                 what="Label1.da2 and Label1.dat to go")
        self.assertEqual([w["class"] for w in self.tavlo.windows() if w["class"] == "#32770"], [],
                         "a dialog asked")
        self.assertEqual(self.tavlo.read("Label2.da2"), note_da2(kept), "the other note's .da2")
        self.assertEqual(len(notes(self.tavlo)), 1)


if __name__ == "__main__":
    unittest.main(verbosity=2)
