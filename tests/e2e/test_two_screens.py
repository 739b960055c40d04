#!/usr/bin/env python3
"""Two PCs whose desktops differ, sharing a program folder through two real
sync engines (the set-up of test_two_pcs.py): PC A has a 1024 x 768 desktop,
PC B one of 800 x 600. A note that A puts where only A's screen reaches is
shown within reach on B, but B's place for it is B's alone: B writes
nothing for it, and a change B makes to another of its values leaves the
note where A put it.

Run by hand: python3 tests/e2e/test_two_screens.py [-v]
(see harness.py for the environment; needs syncthing on the PATH).
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import note_at, note_da2, notes, rect_of, screenshot, text_point, wait_note_at  # noqa: E402
from harness import run_quietly, wait_for  # noqa: E402
from notefiles import settings_file  # noqa: E402
from test_two_pcs import LIGHT_BLUE, LIGHT_BLUE_RGB, SEEDS, TwoPcsCase, dominant_colour  # noqa: E402

SMALL_SCREEN = (800, 600)
MAIN_PLACE_ON_BOTH = (500, 10)


class TwoScreensTest(TwoPcsCase):
    artifacts_name = "TwoScreens"

    def before_sharing(self):
        """PC B's desktop is made 800 x 600 before anything runs there."""
        code, text = run_quietly(["wine", "reg", "add", r"HKCU\Software\Wine\Explorer\Desktops", "/v",
                                  "Default", "/d", "%dx%d" % SMALL_SCREEN, "/f"], self.b.env)
        self.assertEqual(code, 0, text)
        facts = self.b.inspect("env")[0]
        self.assertEqual(tuple(facts["screen"]), SMALL_SCREEN, "PC B's desktop: %r" % facts)

    def setUp(self):
        super().setUp()
        # The main window where both screens show all of it, its buttons too.
        settings = settings_file(*MAIN_PLACE_ON_BOTH)
        self.a.write("tavlo.xxx", settings)
        self.engines.wait_in_sync("the settings on PC B")
        wait_for(lambda: self.b.read("tavlo.xxx") == settings, what="the settings on PC B")

    def wait_shown_on_b(self, note):
        """Waits for PC B to show a note that no monitor of its own reaches
        at the nearest edges of its desktop, at the note's size, and
        returns that rectangle. Its bottom is that of the work area, which
        ends above the taskbar once Wine's taskbar has said so: a start that
        comes before it sees the whole screen."""
        width, height = note["width"], note["height"]
        right = SMALL_SCREEN[0]
        bottoms = (self.b.inspect("env")[0]["work"][3], SMALL_SCREEN[1])

        def shown():
            found = [w["rect"] for w in notes(self.b)
                     if w["rect"] in ([right - width, bottom - height, right, bottom] for bottom in bottoms)]
            return found[0] if len(found) == 1 else None
        return wait_for(shown, what="PC B to show the note at its desktop's bottom right corner")

    def changed_since(self, before, what):
        """{file: (version, modifiedBy)} of the note files whose version is
        not the one in before, once both engines have looked at every file.
        (An exit writes the settings and default files whatever they hold.)"""
        self.engines.a.scan()
        self.engines.b.scan()
        self.engines.wait_in_sync(what)
        after = self.versions()
        return {name: after[name] for name in after
                if name.startswith("Label") and after[name] != before.get(name)}

    def test_a_place_only_one_screen_reaches_stays_that_pcs_while_the_other_changes_the_colour(self):
        a, b = self.a, self.b
        self.start("A")
        self.start("B")
        for seed in SEEDS:
            wait_note_at(a, rect_of(seed), children=False)
            wait_note_at(b, rect_of(seed), children=False)
        self.engines.wait_in_sync("the folders once both programs run")
        seed = SEEDS[0]
        moved = dict(seed, left=900, top=650)

        with self.subTest("a: A drags a note where only its own screen reaches"):
            before = self.versions()
            window = wait_note_at(a, rect_of(seed))
            x, y = text_point(window)
            dx, dy = moved["left"] - seed["left"], moved["top"] - seed["top"]
            # The last pixel a move of its own, held until the note is seen
            # to follow (as test_two_pcs.py drags).
            a.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1, "sleep", 0.05,
                      "mousemove", x + dx // 2, y + dy // 2, "sleep", 0.05, "mousemove", x + dx - 1, y + dy - 1)
            try:
                wait_for(lambda: note_at(a, rect_of(seed), children=False) is None,
                         what="the note to leave its place on PC A")
                a.xdotool("mousemove", x + dx, y + dy)
                wait_note_at(a, rect_of(moved), children=False)
            finally:
                a.xdotool("mouseup", 1)
            wait_for(lambda: a.read("Label1.da2") == note_da2(moved), what="PC A's Label1.da2 at (900, 650)")

            # B follows: the note comes within reach of B's screen, and B
            # writes nothing for it.
            self.engines.wait_in_sync("the moved note's file on PC B")
            corrected = self.wait_shown_on_b(moved)
            self.assertIsNone(note_at(b, rect_of(moved), children=False), "PC B shows it out of reach")
            screenshot(b, "b-shows-the-note-within-reach")
            changed = self.changed_since(before, "the folders after the move")
            self.assertEqual(set(changed), {"Label1.da2"}, "files changed by the move: %r" % changed)
            self.assertEqual(changed["Label1.da2"][1], self.engines.a.short_id, "Label1.da2 last changed by PC B")
            self.assertEqual(b.read("Label1.da2"), note_da2(moved))

        with self.subTest("b: B starts again and shows the note within reach, writing nothing"):
            before = self.versions()
            self.end("B")
            self.start("B")
            corrected = self.wait_shown_on_b(moved)
            self.wait_windows("B", len(SEEDS))
            self.assertEqual(self.changed_since(before, "the folders after B's new start"), {},
                             "files B's start wrote")
            self.assertEqual(b.read("Label1.da2"), note_da2(moved))

        with self.subTest("c: B changes only the colour: the note stays where A put it"):
            before = self.versions()
            self.client["B"].ok("color", self.ref_by_number("B", 1), "#80C0FF")
            recoloured = note_da2(moved, color=LIGHT_BLUE)
            wait_for(lambda: b.read("Label1.da2") == recoloured, what="PC B's Label1.da2 with the colour")
            self.engines.wait_in_sync("B's colour on PC A")
            wait_for(lambda: a.read("Label1.da2") == recoloured, what="PC A's Label1.da2 with the colour")
            for pc, program, rect in (("A", a, rect_of(moved)), ("B", b, corrected)):
                window = wait_note_at(program, rect, children=False)
                wait_for(lambda: dominant_colour(program, window["rect"]) == LIGHT_BLUE_RGB,
                         what="the note light blue on PC %s" % pc)
            self.assertIsNone(note_at(a, corrected, children=False), "the note moved on PC A")
            screenshot(a, "a-keeps-the-place-with-b-s-colour")
            changed = self.changed_since(before, "the folders after B's colour")
            self.assertEqual(set(changed), {"Label1.da2"}, "files changed by the colour: %r" % changed)
            self.assertEqual(changed["Label1.da2"][1], self.engines.b.short_id, "Label1.da2 last changed by PC A")
            self.assertFalse([name for name in a.files() + b.files() if "sync-conflict" in name],
                             "copies of a clash: %r" % (a.files() + b.files()))
            self.assertEqual(len(notes(a)), len(SEEDS))
            self.assertEqual(len(notes(b)), len(SEEDS))


if __name__ == "__main__":
    unittest.main()
