#!/usr/bin/env python3
"""Two PCs keeping one program folder with a real sync engine: two Tavlos,
each in its own Wine prefix on its own display, each in its own program
folder, and two Syncthing engines on this machine keeping those folders the
same. What one PC does to the notes reaches the other, and no step loses or
doubles a note.

Run by hand: python3 tests/e2e/test_two_pcs.py [-v]
(see harness.py for the environment; needs syncthing on the PATH).
"""

import collections
import os
import re
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import drag_note, note_at, note_da2, notes, rect_of, wait_note_at, write_folder  # noqa: E402
from harness import HarnessError, shared_session, wait_for  # noqa: E402
from notefiles import read_component_stream, split_lines, text_of  # noqa: E402
from syncthing import EnginePair  # noqa: E402
from test_command import Client  # noqa: E402

SEEDS = [
    {"left": 40, "top": 60, "width": 200, "height": 50, "text": "一つ目の付箋"},
    {"left": 40, "top": 180, "width": 200, "height": 50, "text": "二つ目の付箋"},
    {"left": 40, "top": 300, "width": 200, "height": 50, "text": "三つ目の付箋"},
    {"left": 40, "top": 420, "width": 200, "height": 50, "text": "四つ目の付箋"},
]
NOTE_FILE = re.compile(r"^Label.*\.dat$")
# #80C0FF as the files keep a colour (0x00BBGGRR) and as the screen shows it.
LIGHT_BLUE = 0xFFC080
LIGHT_BLUE_RGB = bytes([0x80, 0xC0, 0xFF])


def note_texts(folder):
    """{file name: text} of every note file (Label*.dat, conflict copies
    too) in a folder."""
    found = {}
    for name in sorted(os.listdir(folder)):
        if NOTE_FILE.match(name):
            with open(os.path.join(folder, name), "rb") as f:
                found[name] = text_of(read_component_stream(f.read()).properties.get("Caption", b""))
    return found


def dominant_colour(program, rect):
    """The commonest pixel (red, green, blue bytes) inside a window's
    rectangle, away from its frame: a note's colour, the text being small."""
    left, top, right, bottom = rect
    inner = (left + 4, top + 4, right - 4, bottom - 4)
    data = program.pixels(inner)
    counts = collections.Counter(data[i:i + 3] for i in range(0, len(data), 3))
    return counts.most_common(1)[0][0]


class TwoPcsCase(unittest.TestCase):
    """Two PCs, A and B, sharing a program folder through two engines. The
    notes of `seeds` are made on PC A; neither program runs when a test
    begins. Its artifacts go under `artifacts_name`."""

    seeds = SEEDS
    artifacts_name = "TwoPcs"

    def setUp(self):
        if not shutil.which("syncthing"):
            raise HarnessError("syncthing is missing (scripts/install-deps.sh installs it)")
        session = shared_session()
        # PC B has a screen of its own, so that a click or a screenshot never
        # lands on PC A's windows.
        self.a = session.program(self.artifacts_name + ".pc-a")
        self.addCleanup(self.a.close)
        self.b = session.program(self.artifacts_name + ".pc-b", session.new_display())
        self.addCleanup(self.b.close)
        self.pcs = {"A": self.a, "B": self.b}
        self.client = {"A": Client(self.a, self.addCleanup), "B": Client(self.b, self.addCleanup)}
        self.process = {}

        # The notes are made on PC A; PC B gets them from the engine, as a
        # second PC joining a shared folder does.
        write_folder(self.a, self.seeds)
        # Made by PC A's own Tavlo before the folder was shared: the files
        # are in the program's own form, as a user's notes are.
        self.start("A")
        self.wait_windows("A", len(self.seeds))
        self.before_sharing()
        self.end("A")
        self.engines = EnginePair(os.path.join(session.root, "engines-%s" % self.artifacts_name),
                                  self.a.folder, self.b.folder,
                                  os.path.join(session.artifacts, self.artifacts_name + ".engines"))
        self.addCleanup(self.engines.close)
        self.engines.start()
        self.assertIn(".stfolder", os.listdir(self.b.folder), "the engine marks its folder")

    def before_sharing(self):
        """What PC A's program does with the notes before the folder is
        shared: nothing unless a test says so."""

    # the programs

    def start(self, pc):
        self.process[pc] = self.pcs[pc].start()
        self.pcs[pc].wait_for_window("TfrmMain")

    def start_both(self):
        """Starts both PCs' programs and waits until each shows every seed
        and the engines are in sync."""
        self.start("A")
        self.start("B")
        for seed in self.seeds:
            wait_note_at(self.a, rect_of(seed), children=False)
            wait_note_at(self.b, rect_of(seed), children=False)
        self.engines.wait_in_sync("the folders once both programs run")

    def end(self, pc):
        self.pcs[pc].click_button("終")
        self.pcs[pc].wait_clean_exit(self.process[pc], "tavlo.exe on PC " + pc)

    def wait_windows(self, pc, count):
        wait_for(lambda: len(notes(self.pcs[pc])) == count, what="%d notes shown on PC %s" % (count, pc))

    def listed(self, pc):
        """The open notes as tavlo-cmd lists them: [reference, number, place,
        key, first line]."""
        return [line.split("\t") for line in self.client[pc].ok("list").splitlines()]

    def ref(self, pc, text):
        """The reference of the one open note whose first line is text."""
        found = [row[0] for row in self.listed(pc) if row[4] == text.split("\n")[0]]
        self.assertEqual(len(found), 1, "notes showing %r on PC %s: %r" % (text, pc, self.listed(pc)))
        return found[0]

    def ref_by_number(self, pc, number):
        found = [row[0] for row in self.listed(pc) if row[1] == str(number)]
        self.assertEqual(len(found), 1, "notes numbered %d on PC %s: %r" % (number, pc, self.listed(pc)))
        return found[0]

    # what both PCs hold

    def file_with(self, pc, text):
        """The one note file of a PC's folder holding text."""
        found = [name for name, held in note_texts(self.pcs[pc].folder).items() if held == text]
        self.assertEqual(len(found), 1, "note files holding %r on PC %s: %r"
                         % (text, pc, note_texts(self.pcs[pc].folder)))
        return found[0]

    def assert_every_note_once(self, texts, step):
        """Each text in exactly one note file of each folder, and on each PC
        in exactly one open note, with no other note anywhere. Looks at
        everything before it fails, so that the message tells it all."""
        expected = collections.Counter(texts)
        # The command interface lists a note by its first line.
        expected_rows = collections.Counter(text.split("\n")[0] for text in texts)
        problems = []
        held = {}
        for pc, program in self.pcs.items():
            held[pc] = note_texts(program.folder)
            if collections.Counter(held[pc].values()) != expected:
                problems.append("note files of PC %s: %r\n  folder: %r" % (pc, held[pc], program.files()))
        for pc, program in self.pcs.items():
            # The program shows a change of its folder a moment later. Waited
            # for until it shows the notes expected, or else the notes its
            # files hold (then there is no need to wait longer to fail).
            def shown():
                rows = self.listed(pc)
                counted = collections.Counter(row[4] for row in rows)
                windows = len(notes(program))
                held_rows = collections.Counter(text.split("\n")[0] for text in held[pc].values())
                return ((counted, windows) if windows == len(rows)
                        and counted in (expected_rows, held_rows) else None)
            try:
                counted, windows = wait_for(shown, what="the notes shown on PC %s" % pc)
            except AssertionError:
                counted, windows = collections.Counter(row[4] for row in self.listed(pc)), len(notes(program))
            if counted != expected_rows or windows != len(texts):
                problems.append("PC %s shows %r in %d note windows" % (pc, sorted(counted.elements()), windows))
        if problems:
            self.fail("%s: not every note once as %r\n%s" % (step, texts, "\n".join(problems)))

    def versions(self):
        """{file: (version, modifiedBy)} of the shared folder as engine B
        knows it globally."""
        found = {}
        for name in self.engines.synced_names():
            record = self.engines.b.file(name).get("global") or {}
            found[name] = (tuple(record.get("version") or ()), record.get("modifiedBy"))
        return found


class TwoPcsTest(TwoPcsCase):

    def test_two_pcs_share_one_folder_and_every_note_stays_once(self):
        a, b = self.a, self.b
        texts = [seed["text"] for seed in SEEDS]
        self.start_both()

        with self.subTest("a: a note dragged on PC A moves on PC B"):
            before = self.versions()
            seed = SEEDS[0]
            moved = dict(seed, left=seed["left"] + 240, top=seed["top"] + 20)
            drag_note(a, rect_of(seed), 240, 20)
            wait_for(lambda: a.read("Label1.da2") == note_da2(moved), what="PC A's Label1.da2 with the new place")

            self.engines.wait_in_sync("the moved note's file on PC B")
            wait_note_at(b, rect_of(moved), children=False)
            self.assertIsNone(note_at(b, rect_of(seed), children=False), "PC B still shows the old place")
            # PC B only followed: after a scan of both folders, every file
            # changed since the drag was last changed by PC A.
            self.engines.a.scan()
            self.engines.b.scan()
            self.engines.wait_in_sync("the folders after the move")
            self.assertEqual(b.read("Label1.da2"), note_da2(moved))
            after = self.versions()
            changed = {name: after[name] for name in after if after[name] != before.get(name)}
            self.assertEqual(set(changed), {"Label1.da2"}, "files changed by the move: %r" % changed)
            self.assertEqual(changed["Label1.da2"][1], self.engines.a.short_id, "Label1.da2 last changed by PC B")
            self.assert_every_note_once(texts, "a")

        with self.subTest("b: A's text and B's colour both stay"):
            text = "二つ目の付箋（PC A が書いた）"
            self.client["A"].ok("text", self.ref("A", texts[1]), text)
            texts[1] = text
            self.engines.wait_in_sync("A's text on PC B")
            # At once: PC B may not show A's text yet, but its write must
            # not undo it.
            self.client["B"].ok("color", self.ref_by_number("B", 2), "#80C0FF")
            self.engines.wait_in_sync("B's colour on PC A")
            for pc, program in self.pcs.items():
                name = self.file_with(pc, text)
                self.assertEqual(name, "Label2.dat", "PC %s" % pc)
                self.assertEqual(split_lines(program.read("Label2.da2"))[6], str(LIGHT_BLUE).encode(),
                                 "the colour in PC %s's Label2.da2" % pc)
                wait_for(lambda: self.client[pc].text(self.ref(pc, text)) == text,
                         what="A's text in the note on PC %s" % pc)
                window = wait_note_at(program, rect_of(SEEDS[1]), children=False)
                wait_for(lambda: dominant_colour(program, window["rect"]) == LIGHT_BLUE_RGB,
                         what="the note light blue on PC %s" % pc)
            self.assert_every_note_once(texts, "b")

        with self.subTest("c: a note deleted on A, A starts again, B edits another note"):
            self.client["A"].ok("delete", self.ref("A", texts[0]))
            del texts[0]
            wait_for(lambda: "Label1.dat" not in a.files(), what="the deleted note's files gone on PC A")
            self.engines.wait_in_sync("the deletion on PC B")
            self.wait_windows("B", len(texts))
            self.end("A")
            self.start("A")
            self.wait_windows("A", len(texts))
            text = "四つ目の付箋（PC B が書いた）"
            self.client["B"].ok("text", self.ref("B", texts[2]), text)
            texts[2] = text
            self.engines.wait_in_sync("the folders after A's new start and B's edit")
            self.assert_every_note_once(texts, "c")
            for pc, program in self.pcs.items():
                self.assertEqual(sorted(note_texts(program.folder)), ["Label2.dat", "Label3.dat", "Label4.dat"],
                                 "each note keeps its number on PC %s" % pc)

        with self.subTest("d: a note made on each PC while the engines are paused"):
            self.engines.pause()
            made = {"A": "PC A で作った付箋", "B": "PC B で作った付箋"}
            self.client["A"].ok("create", "--text", made["A"])
            wait_for(lambda: made["A"] in note_texts(a.folder).values(), what="the new note's file on PC A")
            listed_before = {row[0] for row in self.listed("B")}
            shown_before = len(notes(b))
            b.click_button("新")
            self.wait_windows("B", shown_before + 1)
            new = [row[0] for row in self.listed("B") if row[0] not in listed_before]
            self.assertEqual(len(new), 1, self.listed("B"))
            self.client["B"].ok("text", new[0], made["B"])
            wait_for(lambda: made["B"] in note_texts(b.folder).values(), what="the new note's file on PC B")
            for pc in ("A", "B"):
                name = self.file_with(pc, made[pc])
                self.engines.wait_scanned(self.engines.a if pc == "A" else self.engines.b,
                                          [name, name[:-4] + ".da2"])
            # Apart: neither has the other's note yet.
            self.assertNotIn(made["B"], note_texts(a.folder).values())
            self.assertNotIn(made["A"], note_texts(b.folder).values())
            self.engines.resume()
            texts += [made["A"], made["B"]]
            self.engines.wait_in_sync("the folders after the resume")
            self.assert_every_note_once(texts, "d")

        with self.subTest("e: both PCs end and start again"):
            self.end("A")
            self.end("B")
            self.engines.wait_in_sync("the folders after both ended")
            self.start("A")
            self.start("B")
            self.engines.wait_in_sync("the folders after both started again")
            self.assert_every_note_once(texts, "e")


if __name__ == "__main__":
    unittest.main()
