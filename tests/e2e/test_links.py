#!/usr/bin/env python3
"""Notes linked to a file: linking through the note menu's open dialog and by
dropping files, and launching the linked program from the icon or the launch
button in each argument mode. The linked program is recorder.exe, which
writes down the command line and working directory it got.

Run by hand: python3 tests/e2e/test_links.py [-v] [LinksTest.test_...]
(see harness.py for the environment variables; TAVLO_RECORDER names
recorder.exe, default build/windows/tests/e2e/recorder.exe).
"""

import json
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (centre, choose, double_click, note_at, notes, open_context_menu,  # noqa: E402
                     parts, rect_of, screenshot, text_point, wait_menus_closed, wait_note_at,
                     write_folder)
from harness import REPO, HarnessError, ProgramTestCase, wait_for, wine_path  # noqa: E402
from notefiles import line_bytes, sjis  # noqa: E402
from xinput import bind_keys, drop_files, type_text  # noqa: E402

RECORDER = os.environ.get("TAVLO_RECORDER") or os.path.join(REPO, "build", "windows", "tests", "e2e", "recorder.exe")
# A folder name with Japanese and a space: the path travels through the
# program, its files (in Shift-JIS) and the shell as one quoted argument.
RECORDER_FOLDER = "記録 フォルダ"

BUTTON_MODE = 1 << 15

# Names with characters Shift-JIS lacks: a diaeresis, an en dash, simplified
# Chinese, Korean and one outside the basic plane (a surrogate pair in UTF-16).
UNICODE_FOLDER = "落とす Zoë 报告"
UNICODE_PROGRAM = "レシピ 😀 Menü–报告.exe"
UNICODE_DOCUMENT_FOLDER = "资料 Ü"
UNICODE_DOCUMENT = "한국어 메모 😀.txt"


def argument_mode_flags(mode):
    return mode << 1


class LinksTest(ProgramTestCase):

    def setUp(self):
        super().setUp()
        if not os.path.isfile(RECORDER):
            raise HarnessError("missing %s (build the windows configuration first)" % RECORDER)
        folder = self.tavlo.path(RECORDER_FOLDER)
        os.makedirs(folder)
        shutil.copy2(RECORDER, folder)
        self.recorder = wine_path(os.path.join(folder, "recorder.exe"))
        self.recorder_folder = wine_path(folder)
        self.record_file = os.path.join(folder, "record.txt")

    # helpers

    def start_with(self, notes_, typing=()):
        write_folder(self.tavlo, notes_)
        if typing:
            self.addCleanup(bind_keys(self.tavlo, *typing).close)
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        wait_for(lambda: len(notes(self.tavlo)) == len(notes_), what="%d notes" % len(notes_))
        return [wait_note_at(self.tavlo, rect_of(n)) for n in notes_]

    def records(self, record_file=None):
        record_file = record_file or self.record_file
        if not os.path.exists(record_file):
            return []
        with open(record_file, encoding="utf-8") as f:
            return [json.loads(line) for line in f.read().splitlines()]

    def wait_records(self, count, record_file=None, program="recorder.exe"):
        return wait_for(lambda: (lambda r: r if len(r) == count else None)(self.records(record_file)),
                        what="%d run(s) of %s" % (count, program))

    def wait_da2_line(self, number, index, value):
        wanted = value if isinstance(value, bytes) else sjis(str(value))
        wait_for(lambda: self.tavlo.note_lines(number)[index] == wanted,
                 what="line %d of Label%d.da2 to be %r" % (index + 1, number, wanted))

    def linked_note(self, note):
        """The window of a note once it shows a linked file's icon."""
        def linked():
            window = note_at(self.tavlo, rect_of(note))
            return window if window and parts(window)["icon"] and parts(window)["splitter"] else None
        return wait_for(linked, what="the note to show the linked file's icon")

    def assert_plain_launch(self, record):
        """A launch of the recorder without parameters, in its own folder."""
        self.assertEqual(record["args"], [self.recorder], record)
        self.assertEqual(record["command_line"].strip(), '"%s"' % self.recorder, record)
        self.assertEqual(record["cwd"], self.recorder_folder, record)

    def open_link_menu(self, window):
        icon = parts(window)["icon"]
        open_context_menu(self.tavlo, *centre(icon["rect"]))

    # tests

    def test_link_through_the_note_menu_then_double_click_on_the_icon_launches_without_parameters(self):
        note = {"left": 300, "top": 250, "width": 250, "height": 60, "text": "リンクする付箋\n"}
        window = self.start_with([note], typing=[self.recorder])[0]

        # The note menu's ﾌｧｲﾙの関連付け(&K), reached with Down (its access key
        # also belongs to 階層): the first Down lands on the first item, each
        # next one steps over separators, disabled items included.
        open_context_menu(self.tavlo, *text_point(window))
        choose(self.tavlo, *["Down"] * 8 + ["Return"])
        dialog = self.tavlo.wait_for_window("#32770", children=True)[0]
        self.assertEqual(dialog["text"], "開く")

        def file_name_field():
            found = [w for w in self.tavlo.windows_of_class("#32770", children=True) if w["text"] == "開く"]
            edits = [c for w in found for c in w["children"] if c["class"] == "Edit" and c["visible"]]
            return edits[0]["text"] if len(edits) == 1 else None

        type_text(self.tavlo, self.recorder, file_name_field)
        self.tavlo.xdotool("key", "Return")
        wait_for(lambda: not self.tavlo.windows_of_class("#32770"), what="the open dialog to close")
        self.wait_da2_line(1, 7, sjis(self.recorder))

        window = self.linked_note(note)
        icon, splitter, text = (parts(window)[k] for k in ("icon", "splitter", "text"))
        origin_x, origin_y = window["client_origin"]
        client_w, client_h = window["client_size"]
        with self.subTest("the icon sits at the left, 32 wide, the text beside it"):
            self.assertEqual(icon["rect"], [origin_x, origin_y, origin_x + 32, origin_y + client_h])
            self.assertTrue(icon["visible"])
            self.assertEqual(splitter["rect"][0], icon["rect"][2], "the splitter right of the icon")
            self.assertEqual(text["rect"][0], splitter["rect"][2], "the text right of the splitter")
            self.assertEqual(text["rect"][2], origin_x + client_w, "the text reaches the right edge")
        screenshot(self.tavlo, "linked-note")

        double_click(self.tavlo, *centre(icon["rect"]))
        self.assert_plain_launch(self.wait_records(1)[0])
        self.assertEqual(note_at(self.tavlo, rect_of(note), children=False)["rect"], rect_of(note),
                         "the double-click on the icon moved the note")

    def test_argument_mode_1_passes_the_note_text_as_parameters(self):
        text = "一行目 first\n二行目 second\n"
        note = {"left": 300, "top": 250, "width": 250, "height": 60, "text": text, "file_name": self.recorder}
        self.start_with([note])
        window = self.linked_note(note)

        # Link menu > 引数の設定 (4th row) > 付箋の内容を引数として扱う (2nd row).
        self.open_link_menu(window)
        choose(self.tavlo, "Down", "Down", "Down", "Right", submenus=1)
        choose(self.tavlo, "Down", "Return")
        wait_menus_closed(self.tavlo)
        self.wait_da2_line(1, 4, argument_mode_flags(1))

        double_click(self.tavlo, *centre(parts(window)["icon"]["rect"]))
        record = self.wait_records(1)[0]
        self.assertEqual(record["command_line"], '"%s" %s' % (self.recorder, text), record)
        self.assertEqual(record["args"][0], self.recorder, record)
        self.assertEqual(record["cwd"], self.recorder_folder, record)

    def test_button_mode_shows_a_launch_button_that_launches_and_stays_after_a_restart(self):
        note = {"left": 300, "top": 250, "width": 250, "height": 60, "text": "ボタンの付箋\n",
                "file_name": self.recorder}
        self.start_with([note])
        window = self.linked_note(note)

        # Link menu > ボタン化, the 5th row.
        self.open_link_menu(window)
        choose(self.tavlo, "Down", "Down", "Down", "Down", "Return")
        wait_menus_closed(self.tavlo)

        def button_shown():
            found = note_at(self.tavlo, rect_of(note))
            button = found and parts(found)["button"]
            # The icon is hidden; after a restart in button mode it was never made.
            icon = found and parts(found)["icon"]
            return found if button and button["visible"] and not (icon and icon["visible"]) else None

        window = wait_for(button_shown, what="the launch button in place of the icon")
        self.wait_da2_line(1, 4, BUTTON_MODE)
        button = parts(window)["button"]
        origin_x, origin_y = window["client_origin"]
        self.assertEqual(button["rect"][:3], [origin_x, origin_y, origin_x + 32], button)
        screenshot(self.tavlo, "button-mode")

        self.tavlo.click(*centre(button["rect"]))
        self.assert_plain_launch(self.wait_records(1)[0])

        # The mode is the note's own: after a restart the button is back.
        self.tavlo.click_button("終")
        wait_for(lambda: not self.tavlo.processes(), what="tavlo.exe to end")
        self.tavlo.start()
        window = wait_for(button_shown, what="the launch button after a restart")
        self.tavlo.click(*centre(parts(window)["button"]["rect"]))
        self.assert_plain_launch(self.wait_records(2)[1])

    # drops

    def dropped_files(self):
        folder = self.tavlo.path("落とす 資料")
        os.makedirs(folder)
        paths = [os.path.join(folder, name) for name in ("メモ 一.txt", "二番目.txt")]
        for path in paths:
            with open(path, "w") as f:
                f.write("x")
        return paths

    def drop(self, rect, point, paths):
        result = drop_files(self.tavlo, rect, point, paths)
        self.assertEqual(result, {"aware": True, "accepted": True, "requested": True, "finished": True},
                         "the drop as the drag source saw it")

    def test_files_dropped_on_an_unlinked_note_link_it_to_the_first(self):
        note = {"left": 300, "top": 250, "width": 250, "height": 60, "text": "落とし先\n"}
        window = self.start_with([note])[0]
        paths = self.dropped_files()

        self.drop(window["rect"], text_point(window), paths)
        self.wait_da2_line(1, 7, sjis(wine_path(paths[0])))
        self.linked_note(note)
        self.assertEqual(len(notes(self.tavlo)), 1, "notes after the drop")
        self.assertEqual(self.records(), [], "a drop on an unlinked note launched something")

    def test_files_dropped_on_the_main_window_become_linked_notes(self):
        write_folder(self.tavlo, [])
        self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        paths = self.dropped_files()

        self.drop(main["rect"], centre(main["rect"]), paths)
        windows = wait_for(lambda: (lambda n: n if len(n) == 2 else None)(notes(self.tavlo)),
                           what="two notes")
        for number, path in enumerate(paths, start=1):
            self.wait_da2_line(number, 7, sjis(wine_path(path)))
        with self.subTest("the first note where a first new note goes, both of the default size"):
            lines = self.tavlo.note_lines(1)
            self.assertEqual(lines[:4], [b"423", b"177", b"367", b"33"])
            self.assertEqual(self.tavlo.note_lines(2)[1:4:2], [b"177", b"33"])
        for window in windows:
            self.assertIsNotNone(parts(note_at(self.tavlo, window["rect"]))["icon"], window)

    def icon_drawn(self, icon):
        """Whether the icon control shows a picture: when the shell finds no
        file at the path it is given, it has no icon and the square stays
        white."""
        return any(byte != 0xFF for byte in self.tavlo.pixels(icon["rect"]))

    def test_a_dropped_program_whose_name_shift_jis_lacks_is_linked_and_launched_with_its_exact_path(self):
        note = {"left": 300, "top": 250, "width": 250, "height": 60, "text": "落とし先\n"}
        window = self.start_with([note])[0]
        folder = self.tavlo.path(UNICODE_FOLDER)
        os.makedirs(folder)
        program = os.path.join(folder, UNICODE_PROGRAM)
        shutil.copy2(RECORDER, program)
        document_folder = os.path.join(folder, UNICODE_DOCUMENT_FOLDER)
        os.makedirs(document_folder)
        document = os.path.join(document_folder, UNICODE_DOCUMENT)
        with open(document, "w") as f:
            f.write("x")
        record_file = os.path.join(folder, "record.txt")

        def launches(count):
            return self.wait_records(count, record_file, UNICODE_PROGRAM)

        def assert_launch(record, *arguments, cwd=wine_path(folder)):
            self.assertEqual(record["exe"], wine_path(program), record)
            self.assertEqual(record["args"], [wine_path(program)] + [wine_path(a) for a in arguments], record)
            if cwd:
                self.assertEqual(record["cwd"], cwd, record)

        # The drop links the note: the path is kept whole, as a UTF-8 line.
        self.drop(window["rect"], text_point(window), [program])
        self.wait_da2_line(1, 7, line_bytes(wine_path(program)))
        icon = parts(self.linked_note(note))["icon"]
        self.assertTrue(self.icon_drawn(icon), "the shell's icon of the linked program")

        double_click(self.tavlo, *centre(icon["rect"]))
        assert_launch(launches(1)[0])

        # A file with such a name dropped on the linked note is its argument
        # (the launch is given no folder), and then the first of the recent
        # arguments under 起動 in the link menu, launched in its own folder.
        window = note_at(self.tavlo, rect_of(note))
        self.drop(window["rect"], text_point(window), [document])
        assert_launch(launches(2)[1], document, cwd=None)
        self.open_link_menu(window)
        choose(self.tavlo, "Down", "Right", submenus=1)
        choose(self.tavlo, "Return")
        wait_menus_closed(self.tavlo)
        assert_launch(launches(3)[2], document, cwd=wine_path(document_folder))

        # And after a restart the link still names the program exactly.
        self.tavlo.click_button("終")
        wait_for(lambda: not self.tavlo.processes(), what="tavlo.exe to end")
        self.tavlo.start()
        icon = parts(self.linked_note(note))["icon"]
        self.assertTrue(self.icon_drawn(icon), "the shell's icon after the restart")
        double_click(self.tavlo, *centre(icon["rect"]))
        assert_launch(launches(4)[3])
        self.assertEqual(self.tavlo.note_lines(1)[7], line_bytes(wine_path(program)), "the link after the restart")

    def test_files_dropped_on_a_linked_note_are_its_arguments_per_file_or_all_at_once(self):
        per_file = {"left": 100, "top": 250, "width": 250, "height": 60, "text": "一つずつ\n",
                    "file_name": self.recorder}
        at_once = {"left": 450, "top": 250, "width": 250, "height": 60, "text": "まとめて\n",
                   "file_name": self.recorder, "flags": argument_mode_flags(2)}
        self.start_with([per_file, at_once])
        windows = [self.linked_note(per_file), self.linked_note(at_once)]
        paths = self.dropped_files()
        arguments = [wine_path(p) for p in paths]

        # 標準: one launch per file, each with that file, in whatever order
        # the two processes get to the record.
        self.drop(windows[0]["rect"], text_point(windows[0]), paths)
        records = self.wait_records(2)
        self.assertEqual(sorted(r["args"][1:] for r in records), sorted([a] for a in arguments), records)
        for record in records:
            self.assertEqual(record["args"][0], self.recorder, record)

        # 複数の引数を一括して処理: one launch with all the files.
        self.drop(windows[1]["rect"], text_point(windows[1]), paths)
        record = self.wait_records(3)[2]
        self.assertEqual(record["args"], [self.recorder] + arguments, record)
        self.assertEqual(self.tavlo.note_lines(1)[7], sjis(self.recorder), "the first note's link")
        self.assertEqual(self.tavlo.note_lines(2)[7], sjis(self.recorder), "the second note's link")


if __name__ == "__main__":
    unittest.main(verbosity=2)
