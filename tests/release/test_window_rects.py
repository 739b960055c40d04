#!/usr/bin/env python3
"""Every window and control of the real tavlo.exe keeps its place and size:
the main window and a note, the note being edited, and the properties dialog
in each of its three uses. The rectangles are those of the program before it
had a manifest (window_rects.json): the common controls 6 and GDI scaling the
manifest asks for must not move a single control. Menus and tooltips are
left out (their size follows their texts and the theme) but photographed
with the rest: the screenshots in <artifacts>/WindowRects.test_.../ show the
program's look.

Runs under Wine and Xvfb with the end-to-end harness (tests/e2e/harness.py).
To record the rectangles anew after a deliberate change of a layout:
TAVLO_RECORD_RECTS=1 python3 tests/release/test_window_rects.py
"""

import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from actions import parts  # noqa: E402
from harness import ProgramTestCase, wait_for  # noqa: E402
from notefiles import default_color_file, default_font_file, note_label_file, note_lines, settings_file  # noqa: E402

RECTS = os.path.join(HERE, "window_rects.json")
MENU = "#32768"
# Not laid out by the program: menus and tooltips are as wide as their texts
# and come and go with the pointer; Wine's input-method window is Wine's.
NOT_LAYOUTS = {MENU, "tooltips_class32", "IME"}


def layout(windows):
    """The program's laid-out windows, without texts: what the rectangles are."""
    result = []
    for w in windows:
        if w["class"] in NOT_LAYOUTS:
            continue
        result.append({
            "class": w["class"], "rect": w["rect"], "visible": w["visible"],
            "children": sorted([c["class"], c["pos"], c["rect"], c["visible"]]
                               for c in w.get("children", [])),
        })
    return sorted(result, key=lambda w: json.dumps(w))


def dump(states):
    """JSON with one line per window and per control, to read and to diff."""
    out = []
    for name, windows in states.items():
        rows = []
        for w in windows:
            head = json.dumps({k: v for k, v in w.items() if k != "children"})[:-1]
            kids = ",\n".join("    " + json.dumps(c) for c in w["children"])
            rows.append("  %s, \"children\": [%s]}" % (head, "\n" + kids + "\n  " if kids else ""))
        out.append(" %s: [\n%s\n ]" % (json.dumps(name), ",\n".join(rows)))
    return "{\n" + ",\n".join(out) + "\n}\n"


class WindowRects(ProgramTestCase):
    def dialog(self):
        return self.tavlo.wait_for_window("TfrmPropTavlo", children=True)[0]

    def close_dialog(self):
        cancel = [c for c in self.dialog()["children"]
                  if c["class"].lower() == "button" and c["text"] == "キャンセル"]
        self.assertEqual(len(cancel), 1)
        left, top, right, bottom = cancel[0]["rect"]
        self.tavlo.click((left + right) // 2, (top + bottom) // 2)
        wait_for(lambda: not self.tavlo.windows_of_class("TfrmPropTavlo"), what="the dialog to close")

    def editor_visible(self):
        note = self.tavlo.windows_of_class("TfrmTavlo", children=True)
        return bool(note) and bool((parts(note[0])["editor"] or {}).get("visible"))

    def test_every_window_and_control_keeps_its_rectangle(self):
        self.tavlo.write("tavlo.xxx", settings_file(left=600, top=40))
        self.tavlo.write("font.dat", default_font_file())
        self.tavlo.write("color.dat", default_color_file())
        self.tavlo.write("Label1.da2", note_lines(120, 220, 100, 60))
        self.tavlo.write("Label1.dat", note_label_file("付箋の見た目", 1))
        self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        note = self.tavlo.wait_for_window("TfrmTavlo")[0]
        left, top = note["rect"][:2]
        seen = {}

        def look(name):
            seen[name] = layout(self.tavlo.windows(children=True))
            self.tavlo.screenshot(name)

        look("main-window-and-note")

        self.tavlo.xdotool("mousemove", left + 30, top + 10, "click", "--repeat", "2", "--delay", "80", "1")
        wait_for(self.editor_visible, what="the editor")
        look("note-editing")
        self.tavlo.xdotool("key", "Escape")
        wait_for(lambda: not self.editor_visible(), what="the editor to close")

        self.tavlo.click(left + 30, top + 10, button=3)
        wait_for(lambda: self.tavlo.windows_of_class(MENU), what="the note menu")
        look("note-menu")
        self.tavlo.xdotool("key", "t")  # Timer On(&T)
        self.dialog()
        look("timer-tab")
        self.close_dialog()

        self.tavlo.click_button("設")
        self.dialog()
        look("defaults-tab")
        self.close_dialog()

        self.tavlo.click_button("層")
        self.dialog()
        look("layer-tab")
        self.close_dialog()

        self.tavlo.click(1012, 757, button=3)  # the tray icon
        wait_for(lambda: self.tavlo.windows_of_class(MENU), what="the tray menu")
        look("tray-menu")
        self.tavlo.xdotool("key", "Escape")

        if os.environ.get("TAVLO_RECORD_RECTS") == "1":
            with open(RECTS, "w", encoding="utf-8") as f:
                f.write(dump(seen))
            self.skipTest("recorded " + RECTS)
        with open(RECTS, encoding="utf-8") as f:
            recorded = json.load(f)
        self.assertEqual(sorted(seen), sorted(recorded))
        for name in recorded:
            with self.subTest(state=name):
                self.assertEqual(seen[name], recorded[name])


if __name__ == "__main__":
    unittest.main(verbosity=2)
