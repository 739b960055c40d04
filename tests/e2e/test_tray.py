#!/usr/bin/env python3
"""The tray icon: bringing the hidden main window back, its menu while the
main window is hidden, the layer filter and the arrangement of the notes.

Run by hand: python3 tests/e2e/test_tray.py [-v] [TrayTest.test_...]
(see harness.py for the environment variables).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (MAIN_PLACE, TRAY_ICON, choose, click_menu_row, note_at, note_da2,  # noqa: E402
                     notes, rect_of, screenshot, tray_menu, wait_menus_closed, wait_note_at,
                     write_folder)
from harness import ProgramTestCase, wait_for  # noqa: E402
from notefiles import settings_file  # noqa: E402

SCREEN_WIDTH = 1024


def layer_flags(layer):
    return layer << 16


def note(left, top, text, layer=0):
    return {"left": left, "top": top, "width": 177, "height": 33, "text": text, "flags": layer_flags(layer)}


class TrayTest(ProgramTestCase):

    def start_with(self, notes_):
        write_folder(self.tavlo, notes_)
        self.tavlo.start()
        main = self.tavlo.wait_for_window("TfrmMain")[0]
        wait_for(lambda: len(notes(self.tavlo, visible=False)) == len(notes_), what="%d notes" % len(notes_))
        return main

    def main_window(self):
        found = self.tavlo.windows_of_class("TfrmMain", visible=False)
        return found[0] if len(found) == 1 else None

    def hide_main_window(self):
        self.tavlo.click_button("消")
        return wait_for(lambda: (lambda w: w if w and not w["visible"] else None)(self.main_window()),
                        what="the main window to hide")

    def visible_notes(self):
        return sorted(tuple(w["rect"]) for w in notes(self.tavlo))

    def test_tray_left_click_brings_the_hidden_main_window_back(self):
        main = self.start_with([])
        hidden = self.hide_main_window()
        self.assertEqual(hidden["rect"], main["rect"], "the hidden main window's place")

        self.tavlo.click(*TRAY_ICON)
        shown = wait_for(lambda: (lambda w: w if w and w["visible"] else None)(self.main_window()),
                         what="the main window to show again")
        self.assertEqual(shown["rect"], main["rect"], "the main window came back elsewhere")
        self.assertEqual(self.tavlo.windows_of_class("#32768"), [], "a menu opened")

    def test_tray_menu_offers_a_new_note_while_the_main_window_is_hidden(self):
        self.start_with([])
        shown_menu = tray_menu(self.tavlo)
        self.tavlo.xdotool("key", "Escape")
        wait_menus_closed(self.tavlo)

        self.hide_main_window()
        hidden_menu = tray_menu(self.tavlo)
        screenshot(self.tavlo, "tray-menu-while-hidden")
        shown_height = shown_menu["rect"][3] - shown_menu["rect"][1]
        hidden_height = hidden_menu["rect"][3] - hidden_menu["rect"][1]
        self.assertGreater(hidden_height, shown_height, "the menu has no more items while the main window is hidden")

        # 新規作成(&N), the first of 7 rows, by mouse: with all of the program's
        # windows hidden, Wine gives the menu no keyboard focus.
        click_menu_row(self.tavlo, hidden_menu, 0, 7)
        wait_menus_closed(self.tavlo)
        new = self.tavlo.wait_for_window("TfrmTavlo")[0]
        self.assertEqual(new["rect"], [423, 367, 600, 400], "a first note's place and size")
        wait_for(lambda: {"Label1.da2", "Label1.dat"} <= set(self.tavlo.files()), what="the new note's files")
        self.assertEqual(self.tavlo.read("Label1.da2"), note_da2({"left": 423, "top": 367, "width": 177,
                                                                  "height": 33}))

    def test_layer_filter_shows_the_notes_of_the_chosen_layer_and_those_of_all_layers(self):
        everywhere, second, third = note(100, 100, "全層の付箋"), note(100, 200, "階層２の付箋", 2), \
            note(100, 300, "階層３の付箋", 3)
        self.start_with([everywhere, second, third])
        every_rect = sorted(tuple(rect_of(n)) for n in (everywhere, second, third))
        wait_for(lambda: self.visible_notes() == every_rect, what="all notes visible at first")

        # Tray menu > 階層 (2nd row) > 階層２ (2nd row).
        tray_menu(self.tavlo)
        choose(self.tavlo, "Down", "Down", "Right", submenus=1)
        choose(self.tavlo, "Down", "Return")
        wait_menus_closed(self.tavlo)
        wanted = sorted(tuple(rect_of(n)) for n in (everywhere, second))
        wait_for(lambda: self.visible_notes() == wanted, what="only the notes of layers 0 and 2 visible")
        self.assertFalse(note_at(self.tavlo, rect_of(third), children=False)["visible"])
        wait_for(lambda: self.tavlo.read("tavlo.xxx") == settings_file(*MAIN_PLACE, layer=2),
                 what="tavlo.xxx with layer 2")
        screenshot(self.tavlo, "layer-2")

        # Tray menu > 階層 > 全層, the last row (Up from the first wraps to it).
        tray_menu(self.tavlo)
        choose(self.tavlo, "Down", "Down", "Right", submenus=1)
        choose(self.tavlo, "Up", "Return")
        wait_menus_closed(self.tavlo)
        wait_for(lambda: self.visible_notes() == every_rect, what="all notes visible again")
        wait_for(lambda: self.tavlo.read("tavlo.xxx") == settings_file(*MAIN_PLACE, layer=0),
                 what="tavlo.xxx with layer 0")

    def test_arrangement_puts_the_notes_in_a_column_at_the_left_or_right_edge_and_saves_them(self):
        scattered = [note(500, 100, "一"), note(300, 400, "二"), note(600, 500, "三")]
        self.start_with(scattered)

        for keys, left in ((["Return"], 0), (["Down", "Return"], SCREEN_WIDTH - 177)):
            # Tray menu > 整列 (3rd row) > 左整列 or 右整列.
            tray_menu(self.tavlo)
            choose(self.tavlo, "Down", "Down", "Down", "Right", submenus=1)
            choose(self.tavlo, *keys)
            wait_menus_closed(self.tavlo)
            # In the order of the notes' numbers, 33 high with the spacing 10.
            for number, (original, top) in enumerate(zip(scattered, (0, 43, 86)), start=1):
                with self.subTest(note=number, left=left):
                    placed = dict(original, left=left, top=top)
                    wait_note_at(self.tavlo, rect_of(placed), children=False)
                    wait_for(lambda: self.tavlo.read("Label%d.da2" % number) == note_da2(placed),
                             what="Label%d.da2 with the new place" % number)


if __name__ == "__main__":
    unittest.main(verbosity=2)
