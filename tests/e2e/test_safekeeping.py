#!/usr/bin/env python3
"""Nothing lost on an ordinary day: an edit still open when the program ends
(by its own button or because the Windows session ends), notes and the main
window kept where no monitor is, a reminder that falls due off the desktop,
and a deleted note, which goes to the Recycle Bin, or where there is none
into the folder 削除済み.

Run by hand: python3 tests/e2e/test_safekeeping.py [-v] [SafekeepingTest.test_...]
(see harness.py for the environment variables).
"""

import datetime
import os
import sys
import time
import unittest
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (MAIN_CLASS, choose, double_click, note_at, notes, open_context_menu,  # noqa: E402
                     parts, rect_of, screenshot, text_point, wait_note_at, write_folder)
from harness import SCREEN, ProgramTestCase, run_quietly, wait_for  # noqa: E402
from notefiles import read_component_stream, sjis, split_lines  # noqa: E402
from test_command import Client  # noqa: E402
from xinput import bind_keys, type_text  # noqa: E402

SETTINGS_FILES = ["font.dat", "color.dat", "tavlo.xxx"]


class SafekeepingTest(ProgramTestCase):

    def start_with(self, notes_, typing=(), **settings):
        write_folder(self.tavlo, notes_, **settings)
        if typing:
            self.addCleanup(bind_keys(self.tavlo, *typing).close)
        process = self.tavlo.start()
        self.tavlo.wait_for_window(MAIN_CLASS)
        wait_for(lambda: len(notes(self.tavlo)) == len(notes_), what="%d notes" % len(notes_))
        return process

    def type_into_editor(self, note, typed):
        """Opens the note's editor with a double-click and types; the edit
        stays open."""
        double_click(self.tavlo, *text_point(wait_note_at(self.tavlo, rect_of(note))))

        def editor():
            window = note_at(self.tavlo, rect_of(note))
            found = window and parts(window)["editor"]
            return found if found and found["visible"] else None
        wait_for(editor, what="the editor")
        type_text(self.tavlo, typed, lambda: (editor() or {}).get("text"))

    def work_area(self):
        return self.tavlo.inspect("env")[0]["work"]

    def test_an_edit_still_open_when_the_end_button_is_clicked_is_kept(self):
        note = {"left": 300, "top": 250, "width": 240, "height": 60, "text": "元の文章\n"}
        typed = "終了前の入力\n二行目"
        process = self.start_with([note], typing=[typed])
        self.type_into_editor(note, typed)
        self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), sjis(note["text"]), "saved before the end")

        self.tavlo.click_button("終")
        self.tavlo.wait_clean_exit(process)
        self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), sjis(typed + "\n"))

    def test_the_end_of_the_session_keeps_an_open_edit_and_writes_font_colour_and_settings(self):
        note = {"left": 300, "top": 250, "width": 240, "height": 60, "text": "元の文章\n"}
        typed = "ログオフ前の入力"
        process = self.start_with([note], typing=[typed])
        # Read at the start and written at the end when their bytes change (or,
        # as here, when they are gone): they must come back.
        for name in SETTINGS_FILES:
            os.remove(self.tavlo.path(name))
        self.type_into_editor(note, typed)
        watch = self.tavlo.watch()

        code, output = run_quietly(["wine", "wineboot", "--end-session"], self.tavlo.env)
        self.assertEqual(code, 0, output)
        self.tavlo.wait_exit(process)
        events = watch.events()

        self.assertEqual(self.tavlo.note_label(1).properties.get("Caption"), sjis(typed + "\n"), "the open edit")
        arrived = []
        for event, name in events:
            if event == "moved_to" and name in SETTINGS_FILES + ["Label1.dat"] and name not in arrived:
                arrived.append(name)
        self.assertEqual(arrived, ["Label1.dat"] + SETTINGS_FILES, events)
        font = read_component_stream(self.tavlo.read("font.dat"))
        self.assertEqual(font.properties.get("Font.Name"), sjis("ＭＳ Ｐゴシック"), font)
        color = read_component_stream(self.tavlo.read("color.dat"))
        self.assertEqual(color.properties.get("Color"), 8454143, color)
        self.assertEqual(len(split_lines(self.tavlo.read("tavlo.xxx"))), 18)
        self.assertEqual(self.tavlo.message_boxes("ruvのTavlo Ver1.33"), [], "a box at the end")

    def test_windows_stored_where_no_monitor_is_are_shown_on_the_desktop_at_start(self):
        off = {"left": 2000, "top": 300, "width": 177, "height": 33, "text": "画面の外の付箋\n"}
        partly = {"left": 950, "top": 100, "width": 177, "height": 33, "text": "半分見える付箋\n"}
        self.start_with([off, partly], left=3000, top=2000)

        wait_note_at(self.tavlo, [SCREEN[0] - 177, 300, SCREEN[0], 333], children=False)
        wait_note_at(self.tavlo, rect_of(partly), children=False)
        # Into the bottom right corner of the work area. Under Wine the
        # taskbar may reserve its strip only after the program has started,
        # so the work area's bottom is the screen's or the taskbar's top.
        left, top, right, bottom = self.tavlo.wait_for_window(MAIN_CLASS)[0]["rect"]
        self.assertEqual(right, SCREEN[0], "the main window at the right edge")
        self.assertIn(bottom, (self.work_area()[3], SCREEN[1]), "the main window at the bottom")
        self.assertGreaterEqual((left, top), (0, 0))
        screenshot(self.tavlo, "brought-onto-the-desktop")
        # Only shown there: its file keeps its own place, for a PC with
        # another screen that may share it.
        self.assertEqual(self.tavlo.note_lines(1)[:4], [sjis(str(v)) for v in (2000, 177, 300, 33)])
        self.assertEqual(self.tavlo.note_lines(2)[0], b"950")

    def test_a_reminder_moved_off_the_desktop_is_seen_on_it_when_it_falls_due(self):
        process = self.tavlo.start()
        self.tavlo.wait_for_window(MAIN_CLASS)
        client = Client(self.tavlo, self.addCleanup)
        reference = client.ok("create", "--text", "会議の時間")
        client.ok("bounds", reference, 2000, 300, 177, 33)
        wait_note_at(self.tavlo, [2000, 300, 2177, 333], children=False)
        # Due a little later, in the program's local time; the action
        # "front" (flags bits 5-7: 1) brings the note to the front.
        due = datetime.datetime.now(zoneinfo.ZoneInfo(self.tavlo.env["TZ"])) + datetime.timedelta(seconds=5)
        client.ok("timer", reference, due.strftime("%Y-%m-%dT%H:%M:%S"), "--action", "front")
        set_for_later = self.tavlo.note_lines(1)

        seen = [SCREEN[0] - 177, 300, SCREEN[0], 333]
        window = wait_note_at(self.tavlo, seen, children=False)
        self.assertTrue(window["visible"])
        # Moved onto the desktop, then put above every window: a look between
        # the two steps sees it moved but not yet on top.
        wait_for(lambda: (note_at(self.tavlo, seen, children=False) or {}).get("exstyle", 0) & 0x8,
                 what="the note on top of other windows (WS_EX_TOPMOST)")
        screenshot(self.tavlo, "reminder-on-the-desktop")
        # The timer done is saved; the place it was shown at is not.
        wait_for(lambda: self.tavlo.note_lines(1) != set_for_later, what="the fired timer saved")
        self.assertEqual(self.tavlo.note_lines(1)[0], b"2000")
        self.assertIsNone(process.poll())

    def test_a_deleted_note_goes_to_the_recycle_bin_under_a_name_no_note_holds(self):
        doomed = {"left": 200, "top": 200, "width": 177, "height": 33, "text": "ごみ箱へ行く付箋\n"}
        kept = {"left": 500, "top": 300, "width": 177, "height": 33, "text": "残す付箋\n"}
        self.start_with([doomed, kept])
        # The start-up has written every note under its number already.
        dat, da2 = self.tavlo.read("Label1.dat"), self.tavlo.read("Label1.da2")
        kept_files = self.tavlo.read("Label2.dat"), self.tavlo.read("Label2.da2")

        open_context_menu(self.tavlo, *text_point(wait_note_at(self.tavlo, rect_of(doomed))))
        choose(self.tavlo, "e")  # 削除(&E)
        wait_for(lambda: not {"Label1.da2", "Label1.dat"} & set(self.tavlo.files()),
                 what="Label1.da2 and Label1.dat to go")
        binned = wait_for(lambda: (lambda b: b if len(b) == 2 else None)(self.tavlo.recycle_bin()),
                          what="two files in the Recycle Bin")
        names = sorted(binned)
        stem = names[0][:-4]
        self.assertRegex(stem, r"^Label1-削除-\d{8}-\d{6}$")
        self.assertEqual(names, [stem + ".da2", stem + ".dat"])
        self.assertEqual(binned[stem + ".dat"], dat, "the .dat byte for byte")
        self.assertEqual(binned[stem + ".da2"], da2, "the .da2 byte for byte")
        # The bin knows where they came from, so they can be put back.
        info = os.path.join(self.tavlo.data_home, "Trash", "info", stem + ".dat.trashinfo")
        with open(info, "rb") as f:
            self.assertRegex(f.read().decode("utf-8"), r"Path=.*-folder/Label1-")
        self.assertEqual((self.tavlo.read("Label2.dat"), self.tavlo.read("Label2.da2")), kept_files)
        self.assertEqual([w for w in self.tavlo.windows() if w["class"] == "#32770"], [], "a dialog asked")

    def test_where_wine_has_no_trash_a_deleted_note_goes_to_the_folder_of_deleted_notes(self):
        # A data folder under a file: Wine can make no trash there, as on a
        # drive without a Recycle Bin.
        no_trash = os.path.join(self.tavlo.data_home, "not-a-folder")
        with open(no_trash, "wb"):
            pass
        self.tavlo.env["XDG_DATA_HOME"] = no_trash
        doomed = {"left": 200, "top": 200, "width": 177, "height": 33, "text": "残る削除済み\n"}
        self.start_with([doomed])
        dat, da2 = self.tavlo.read("Label1.dat"), self.tavlo.read("Label1.da2")

        open_context_menu(self.tavlo, *text_point(wait_note_at(self.tavlo, rect_of(doomed))))
        choose(self.tavlo, "e")  # 削除(&E)
        deleted = self.tavlo.path("削除済み")
        names = wait_for(lambda: (lambda n: n if len(n) == 2 else None)(
            sorted(os.listdir(deleted)) if os.path.isdir(deleted) else []),
            what="two files in 削除済み")
        stem = names[0][:-4]
        self.assertRegex(stem, r"^Label1-削除-\d{8}-\d{6}$")
        self.assertEqual(names, [stem + ".da2", stem + ".dat"])
        self.assertEqual(self.tavlo.read("削除済み/" + stem + ".dat"), dat, "the .dat byte for byte")
        self.assertEqual(self.tavlo.read("削除済み/" + stem + ".da2"), da2, "the .da2 byte for byte")
        self.assertEqual([n for n in self.tavlo.files() if n.startswith("Label")], [])
        # The folder is not watched: the pair stays deleted while the program runs.
        wait_for(lambda: not notes(self.tavlo), what="no note")
        time.sleep(3)
        self.assertEqual(notes(self.tavlo), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
