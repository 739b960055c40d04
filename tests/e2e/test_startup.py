#!/usr/bin/env python3
"""Start-up and exit of the real tavlo.exe under Wine.

Run by hand: python3 tests/e2e/test_startup.py [-v] [StartupTest.test_...]
(see harness.py for the environment variables).
"""

import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import ProgramTestCase, run_quietly, wait_for, wine_path  # noqa: E402
from notefiles import (LAYER_NAMES, UTF8_MARK, Ident, WideText, default_color_file,  # noqa: E402
                       default_font_file, line_bytes, note_label_file, note_lines,
                       read_component_stream, settings_file, sjis, split_lines, text_lines)

SETTINGS_FILES = ["font.dat", "color.dat", "tavlo.xxx"]

# The main window's row of buttons, left to right: caption and enabled state.
MAIN_BUTTONS = [("新", True), ("設", True), ("鍵", False), ("特", False),
                ("層", True), ("", True), ("消", True), ("終", True)]

WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020
WS_MINIMIZE = 0x20000000

BS_TYPEMASK = 0x0F
PUSH_BUTTON_TYPES = (0x00, 0x01)  # BS_PUSHBUTTON, BS_DEFPUSHBUTTON


def folder_state(program):
    """Names, sizes and modification times of the program folder's files."""
    state = {}
    for name in program.files():
        info = os.stat(program.path(name))
        state[name] = (info.st_size, info.st_mtime_ns)
    return state


class StartupTest(ProgramTestCase):

    def test_empty_folder_shows_main_window_with_its_button_row(self):
        process = self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain", children=True)[0]
        self.tavlo.screenshot("main-window")

        self.assertEqual(main["text"], "Tavlo")
        self.assertEqual(main["client_size"], [265, 36])

        # Positions relative to the main window's client area, whatever
        # container the buttons may sit in.
        origin_x, origin_y = main["client_origin"]
        buttons = sorted(
            ((c["rect"][0] - origin_x, c["rect"][1] - origin_y, c["rect"][2] - c["rect"][0],
              c["rect"][3] - c["rect"][1], c["text"], c["enabled"], c["visible"],
              (c["style"] & BS_TYPEMASK) in PUSH_BUTTON_TYPES)
             for c in main["children"] if c["class"].lower() == "button"))
        expected = [(8 + 32 * i, 8, 25, 25, caption, enabled, True, True)
                    for i, (caption, enabled) in enumerate(MAIN_BUTTONS)]
        self.assertEqual(buttons, expected,
                         "(x, y, width, height, caption, enabled, visible, push button) of the buttons")
        self.assertIsNone(process.poll(), "tavlo.exe ended while showing its main window")

    def test_exit_button_writes_font_colour_and_settings_then_ends(self):
        process = self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        left, top = main["rect"][:2]
        watch = self.tavlo.watch()

        self.tavlo.click_button("終")
        self.tavlo.wait_clean_exit(process)
        events = watch.events()

        with self.subTest("the three files appear in this order"):
            arrived = []
            for event, name in events:
                if event in ("moved_to", "close_write") and name in SETTINGS_FILES and name not in arrived:
                    arrived.append(name)
            self.assertEqual(arrived, SETTINGS_FILES, events)

        with self.subTest("each file replaced whole by a rename, never written in place"):
            in_place = [name for event, name in events if event == "close_write" and name in SETTINGS_FILES]
            self.assertEqual(in_place, [], events)
            renamed = [name for event, name in events if event == "moved_to" and name in SETTINGS_FILES]
            self.assertEqual(sorted(set(renamed)), sorted(SETTINGS_FILES), events)

        with self.subTest("no temporary file left behind"):
            self.assertEqual(self.tavlo.files(), sorted(SETTINGS_FILES + ["tavlo.exe"]))

        with self.subTest("the settings file holds the defaults and the main window's place"):
            lines = split_lines(self.tavlo.read("tavlo.xxx"))
            self.assertEqual(len(lines), 18, lines)
            expected = ["130", "177", "33", str(left), str(top), "0", "0", "10", " ", " ", " "]
            self.assertEqual(lines[:11], [sjis(line) for line in expected])
            self.assertEqual(lines[11:], [sjis("階層%s" % digit) for digit in "１２３４５６７"])

        with self.subTest("font.dat and color.dat hold the default font and colour"):
            font = read_component_stream(self.tavlo.read("font.dat"))
            self.assertEqual((font.class_name, font.name), ("TFontDialog", "FontDialog1"))
            self.assertEqual(font.properties.get("Font.Name"), sjis("ＭＳ Ｐゴシック"), font)
            self.assertEqual(font.properties.get("Font.Height"), -12, font)
            color = read_component_stream(self.tavlo.read("color.dat"))
            self.assertEqual((color.class_name, color.name), ("TColorDialog", "ColorDialog1"))
            self.assertEqual(color.properties.get("Color"), 8454143, color)

        with self.subTest("the process and its windows are gone"):
            self.assertEqual(self.tavlo.processes(), [])

    def test_second_start_ends_at_once_and_leaves_the_first_running(self):
        first = self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        before = folder_state(self.tavlo)

        second = self.tavlo.start()
        self.tavlo.wait_clean_exit(second, "the second tavlo.exe")

        self.assertIsNone(first.poll(), "the first tavlo.exe ended")
        self.assertEqual(len(self.tavlo.processes()), 1, "tavlo.exe processes after the second start")
        mains = self.tavlo.windows_of_class("TfrmMain")
        self.assertEqual([w["hwnd"] for w in mains], [main["hwnd"]], "the first instance's main window")
        self.assertEqual(folder_state(self.tavlo), before, "the second start changed the program folder")
        self.tavlo.screenshot("after-second-start")

    def test_second_start_brings_the_first_instances_main_window_back_in_front(self):
        # The main window out of sight (hidden with 消, or minimised) and the
        # tray icon tucked away: starting the program again is how a user
        # looks for it.
        first = self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        for how in ("hidden", "minimised"):
            with self.subTest(how=how):
                if how == "hidden":
                    self.tavlo.click_button("消")
                    wait_for(lambda: not self.tavlo.windows_of_class("TfrmMain"), what="the main window to hide")
                else:
                    self.tavlo.inspect("post", str(main["hwnd"]), str(WM_SYSCOMMAND), str(SC_MINIMIZE), "0")
                    wait_for(lambda: [w for w in self.tavlo.windows_of_class("TfrmMain") if w["style"] & WS_MINIMIZE],
                             what="the main window to be minimised")

                second = self.tavlo.start()
                self.tavlo.wait_clean_exit(second, "the second tavlo.exe")

                shown = wait_for(lambda: [w for w in self.tavlo.windows_of_class("TfrmMain")
                                          if not w["style"] & WS_MINIMIZE],
                                 what="the first instance's main window shown and restored")
                self.assertEqual([w["hwnd"] for w in shown], [main["hwnd"]])
                self.assertEqual(shown[0]["rect"], main["rect"], "the main window's place")
                wait_for(lambda: self.tavlo.inspect("foreground")[0]["hwnd"] == main["hwnd"],
                         what="the main window in the foreground")
                self.assertIsNone(first.poll(), "the first tavlo.exe ended")
                self.assertEqual(len(self.tavlo.processes()), 1, "tavlo.exe processes after the second start")
                self.assertEqual([w["class"] for w in self.tavlo.windows() if w["class"] == "#32770"], [],
                                 "a box was shown")
        self.tavlo.screenshot("main-window-back-after-second-start")

    def test_note_files_load_as_windows_and_are_renumbered_in_listing_order(self):
        notes = {
            # old number: (left, width, top, height, flags, colour, text, font name, font height)
            2: (320, 200, 420, 60, 0, 8454143, "二番目の付箋", "ＭＳ Ｐゴシック", -12),
            7: (600, 177, 120, 45, 6, 16772829, "七番目の付箋\n二行目", "ＭＳ ゴシック", -16),
        }
        self.tavlo.write("tavlo.xxx", settings_file())
        self.tavlo.write("font.dat", default_font_file())
        self.tavlo.write("color.dat", default_color_file())
        for number, (left, width, top, height, flags, color, text, font, font_height) in notes.items():
            self.tavlo.write("Label%d.da2" % number,
                             note_lines(left, width, top, height, flags=flags, color=color))
            self.tavlo.write("Label%d.dat" % number,
                             note_label_file(text, number, color=color, font_name=font, font_height=font_height))
        # New numbers follow the program's listing order: names compared as
        # Windows file systems sort them (upper-cased), whatever order the disk
        # under Wine returns them in.
        listing = sorted(self.tavlo.folder_listing("Label*.dat"), key=str.upper)
        self.assertEqual(listing, ["Label2.dat", "Label7.dat"])
        load_order = [int(name[len("Label"):-len(".dat")]) for name in listing]

        self.tavlo.start()
        windows = self.tavlo.wait_for_window("TfrmTavlo", count=2)
        self.tavlo.wait_for_window("TfrmMain")
        self.tavlo.screenshot("notes-loaded")

        bounds = sorted(tuple(w["rect"]) for w in windows)
        expected_bounds = sorted((left, top, left + width, top + height)
                                 for left, width, top, height, *_ in notes.values())
        self.assertEqual(bounds, expected_bounds, "note window bounds (left, top, right, bottom)")

        final = ["Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat", "color.dat", "font.dat",
                 "tavlo.exe", "tavlo.xxx"]
        wait_for(lambda: self.tavlo.files() == final, what="the program folder to hold exactly %s" % final)

        for new_number, old_number in enumerate(load_order, start=1):
            left, width, top, height, flags, color, text, font, font_height = notes[old_number]
            with self.subTest(note=old_number, now=new_number):
                self.assertEqual(self.tavlo.read("Label%d.da2" % new_number),
                                 note_lines(left, width, top, height, flags=flags, color=color))
                label = self.tavlo.note_label(new_number)
                self.assertEqual((label.class_name, label.name), ("TLabel", "lbNaiyou"))
                self.assertEqual(label.properties.get("Caption"), sjis(text), label)
                self.assertEqual(label.properties.get("Font.Name"), sjis(font), label)
                self.assertEqual(label.properties.get("Font.Height"), font_height, label)
                self.assertEqual(label.properties.get("Color"), color, label)
                self.assertEqual(label.properties.get("Align"), Ident("alClient"), label)

    def test_notes_beyond_the_systems_window_quota_wait_in_their_files_and_it_is_told_once(self):
        quota = 300
        code, text = run_quietly(["wine", "reg", "add", r"HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Windows",
                                  "/v", "USERProcessHandleQuota", "/t", "REG_DWORD", "/d", str(quota), "/f"],
                                 self.tavlo.env)
        self.assertEqual(code, 0, text)
        count = 260
        self.tavlo.write("tavlo.xxx", settings_file())
        for number in range(1, count + 1):
            self.tavlo.write("Label%d.da2" % number, note_lines(10 + number, 177, 20 + number, 33))
            self.tavlo.write("Label%d.dat" % number, note_label_file("付箋 %d" % number, number))
        before = {name: self.tavlo.read(name) for name in self.tavlo.files() if name.startswith("Label")}

        process = self.tavlo.start()
        box = wait_for(lambda: self.tavlo.message_boxes("ruvのTavlo Ver1.33"), what="the word on the limit")[0]
        self.assertIn(str(quota), box["message"])
        self.tavlo.xdotool("key", "Return")
        self.tavlo.wait_for_window("TfrmMain")
        opened = len(self.tavlo.windows_of_class("TfrmTavlo"))
        self.assertGreater(opened, 0)
        self.assertLess(opened, count)
        self.assertEqual(self.tavlo.message_boxes("ruvのTavlo Ver1.33"), [], "told once")

        # Every note is on disk once: those opened under their new numbers,
        # the others in their files as they were.
        def texts():
            return sorted(self.tavlo.note_label(int(name[len("Label"):-len(".dat")])).properties["Caption"]
                          for name in self.tavlo.files() if name.startswith("Label") and name.endswith(".dat"))
        wanted = sorted(sjis("付箋 %d" % number) for number in range(1, count + 1))
        wait_for(lambda: texts() == wanted, what="every note's text on disk once")
        after = {name: self.tavlo.read(name) for name in self.tavlo.files() if name.startswith("Label")}
        unchanged = [name for name in before if after.get(name) == before[name]]
        self.assertGreaterEqual(len(unchanged), 2 * (count - opened), "the files of the notes not opened")
        self.assertIsNone(process.poll(), "the program runs on")

    def test_a_folder_under_a_notes_name_costs_no_note_and_no_setting(self):
        # A sync tool or an unpacked archive made a folder "Label3.dat"
        # between notes 2 and 4.
        layers = ["仕事", "家", "趣味", "四", "五", "六", "七"]
        self.tavlo.write("tavlo.xxx", settings_file(left=333, top=222, layer_names=layers))
        self.tavlo.write("font.dat", default_font_file())
        self.tavlo.write("color.dat", default_color_file())
        texts = {1: "一番", 2: "二番", 4: "四番"}
        for number, text in texts.items():
            self.tavlo.write("Label%d.da2" % number, note_lines(100 * number, 177, 300, 40))
            self.tavlo.write("Label%d.dat" % number, note_label_file(text, number))
        os.mkdir(self.tavlo.path("Label3.dat"))
        with open(os.path.join(self.tavlo.path("Label3.dat"), "inside.txt"), "wb") as f:
            f.write(b"not a note")

        for start in (1, 2):
            with self.subTest(start=start):
                process = self.tavlo.start()
                windows = self.tavlo.wait_for_window("TfrmTavlo", count=3)
                self.tavlo.wait_for_window("TfrmMain")
                self.tavlo.screenshot("folder-under-a-note-name-%d" % start)
                self.assertEqual(sorted(w["rect"][0] for w in windows), [100, 200, 400])
                self.tavlo.click_button("終")
                self.tavlo.wait_clean_exit(process)

                # Each note still in the file of its own number.
                for number, text in texts.items():
                    label = self.tavlo.note_label(number)
                    self.assertEqual(label.properties.get("Caption"), sjis(text))
                self.assertTrue(os.path.isdir(self.tavlo.path("Label3.dat")))
                self.assertTrue(os.path.isfile(os.path.join(self.tavlo.path("Label3.dat"), "inside.txt")))
                self.assertFalse([n for n in self.tavlo.files() if n.endswith(".new") or n == "tavlo.jnl"])
                settings = split_lines(self.tavlo.read("tavlo.xxx"))
                self.assertEqual(settings[3:5], [b"333", b"222"], "the main window's place")
                self.assertEqual(settings[11:18], [sjis(name) for name in layers], "the layer names")

    def test_a_program_folder_whose_path_shift_jis_lacks_is_read_and_written_in_place(self):
        # The program kept in a folder named with characters Shift-JIS lacks,
        # and started from another folder: every file is found and written
        # beside the executable, and the texts Shift-JIS lacks come back.
        folder = self.tavlo.path("Zoë 报告 😀")
        os.makedirs(folder)
        exe = os.path.join(folder, "tavlo.exe")
        shutil.copy2(self.tavlo.exe, exe)
        os.remove(self.tavlo.exe)
        layer_names = ["Ebene €1"] + LAYER_NAMES[1:]
        text = "Zoë のメモ 😀\n"
        link = wine_path(os.path.join(folder, "Menü–报告.txt"))

        def write(name, data):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)

        def read(name):
            with open(os.path.join(folder, name), "rb") as f:
                return f.read()

        write("tavlo.xxx", settings_file(left=740, top=10, layer_names=layer_names))
        write("font.dat", default_font_file())
        write("color.dat", default_color_file())
        write("Label3.da2", note_lines(300, 200, 250, 60, file_name=line_bytes(link)))
        write("Label3.dat", note_label_file(text, 3))

        process = self.tavlo.start(exe, cwd=self.tavlo.folder)
        windows = self.tavlo.wait_for_window("TfrmTavlo")
        self.assertEqual(windows[0]["rect"], [300, 250, 500, 310], "the note read from the folder")
        self.tavlo.click_button("新")
        self.tavlo.wait_for_window("TfrmTavlo", count=2)
        self.tavlo.click_button("終")
        self.tavlo.wait_clean_exit(process)

        self.assertEqual(sorted(os.listdir(folder)),
                         ["Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat", "color.dat", "font.dat",
                          "tavlo.exe", "tavlo.xxx"], "the program folder")
        self.assertEqual(self.tavlo.files(), [os.path.basename(folder)], "the folder the program was started from")
        self.assertEqual(split_lines(read("Label1.da2"))[7], UTF8_MARK + link.encode("utf-8"), "the link")
        caption = read_component_stream(read("Label1.dat")).properties.get("Caption")
        self.assertEqual(caption, text)
        self.assertIsInstance(caption, WideText)
        self.assertEqual(split_lines(read("tavlo.xxx"))[11:], [line_bytes(name) for name in layer_names],
                         "the layer names")

    def test_older_format_folder_starts_as_current_format_notes(self):
        # The older program kept each note's place in the settings file, in
        # blocks of eight lines from line 8N - 1, and had no ".da2" files.
        lines = ["Ver1.10", "177", "33", "", "", "", ""]
        blocks = {2: (150, 200, 190, 40, "二番目"), 5: (400, 300, 160, 50, "五番目")}
        for number in range(1, 6):
            left, top, width, height, _ = blocks.get(number, (0, 0, 0, 0, ""))
            lines += [str(left), str(top), str(width), str(height), " ", "0", "", ""]
        self.tavlo.write("tavlo.xxx", text_lines(lines))
        self.tavlo.write("font.dat", default_font_file())
        self.tavlo.write("color.dat", default_color_file())
        for number, (_, _, _, _, text) in blocks.items():
            self.tavlo.write("Label%d.dat" % number, note_label_file(text, number))

        self.tavlo.start()
        windows = self.tavlo.wait_for_window("TfrmTavlo", count=2)
        self.tavlo.screenshot("older-format-imported")
        bounds = sorted(tuple(w["rect"]) for w in windows)
        self.assertEqual(bounds, [(150, 200, 340, 240), (400, 300, 560, 350)])

        final = ["Label1.da2", "Label1.dat", "Label2.da2", "Label2.dat", "color.dat", "font.dat",
                 "tavlo.exe", "tavlo.xxx"]
        wait_for(lambda: self.tavlo.files() == final, what="the program folder to hold exactly %s" % final)
        label = self.tavlo.note_label(2)
        self.assertEqual(label.properties.get("Caption"), sjis("五番目"))
        settings = self.tavlo.read("tavlo.xxx").split(b"\r\n")
        self.assertEqual(settings[0], b"130")
        self.assertEqual(len(settings), 19)  # 18 lines, each ended by CR LF


if __name__ == "__main__":
    unittest.main(verbosity=2)
