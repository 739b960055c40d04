#!/usr/bin/env python3
"""Two PCs (the set-up of test_two_pcs.py) that change the same notes while
one of them is offline. A sync engine settles each of a note's two files on
its own: a change beats a delete file by file, so a note deleted on one PC
and changed in one file on the other comes back half; a file changed on
both sides is kept in one version and the other goes into a conflict copy
beside it. Once the engines have settled and the programs have followed,
every PC must hold the same notes, each whole (both files) and once, with
every value that either PC changed, no message box about a copy the program
merged, and no file written that did not change.

PC B goes offline by stopping its engine. Meanwhile:
  note 1  is deleted on A, and its text is edited on B;
  note 2  is deleted on A, and its colour is set on B by a script (tavlo-cmd
          color writes the .da2 alone);
  note 3  gets a colour on A by a script, and then is moved on B: the engine
          keeps B's .da2 and A's in a copy, which A is to merge;
  note 4  is touched by neither;
  note 5  is moved on B, and then gets a colour on A: the copy is B's, and
          B is to merge it;
  and each PC makes a new note, both numbered 6: A types its text, then B
  makes its note and types, then A moves its own, so that the engine keeps
  B's .dat and A's .da2 and makes a copy of each of the others.
The notes are deleted, edited, moved and made with the real mouse and
keyboard; the colours come from tavlo-cmd, as another program sets them.

A PC that sees a note half waits about 30 seconds before it makes it whole
or lets it go, so the deadline for the end state allows for that on both
PCs, one after the other, on a loaded machine.

Run by hand: python3 tests/e2e/test_two_pcs_pairs.py [-v]
(see harness.py for the environment; needs syncthing on the PATH).
"""

import collections
import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (MAIN_CLASS, centre, choose, double_click, drag_note, note_at, note_da2,  # noqa: E402
                     notes, open_context_menu, parts, rect_of, screenshot, text_point,
                     wait_menus_closed, wait_note_at)
from harness import wait_for  # noqa: E402
from notefiles import read_component_stream, split_lines, text_of  # noqa: E402
from test_two_pcs import LIGHT_BLUE, LIGHT_BLUE_RGB, TwoPcsCase, dominant_colour  # noqa: E402
from syncthing import synced_files  # noqa: E402
from xinput import bind_keys, type_text  # noqa: E402

SEEDS = [
    {"left": 40, "top": 60, "width": 220, "height": 60, "color": 0xC0FFC0, "key": "memo-1",
     "text": "消されて書き直される付箋"},
    {"left": 40, "top": 180, "width": 200, "height": 50, "key": "memo-2", "text": "消されて色が変わる付箋"},
    {"left": 40, "top": 300, "width": 200, "height": 50, "text": "色と場所が変わる付箋"},
    {"left": 40, "top": 420, "width": 200, "height": 50, "text": "誰も触らない付箋"},
    {"left": 40, "top": 540, "width": 200, "height": 50, "text": "場所と色が変わる付箋"},
]
# The number both PCs give the note each makes apart.
CLASH = len(SEEDS) + 1
REWRITTEN_ON_B = "Bで書き直した"
MADE_ON = {"A": "Aの新しい付箋", "B": "Bの新しい付箋"}
# #FFC0C0 as the files keep a colour (0x00BBGGRR) and as the screen shows it.
PINK = 0xC0C0FF
PINK_RGB = bytes([0xFF, 0xC0, 0xC0])
# Notes 3 and 5 are moved on B by this much; a new note on A to the right.
MOVE = (250, 10)
NEW_NOTE_MOVE = (200, 0)
# Two rounds of the engines carrying a change (a few seconds each), the
# program's 2 s of quiet before it reads a pair and its wait of about 30 s
# before it makes a half pair whole, on each PC in turn, with room to spare.
SETTLE_DEADLINE = 240
# A program tells of copies and lone files about 30 s after they came, so
# that a copy the PC which wrote it merges meanwhile is never told: a box
# about what came when B came back online, or at a start, has come by then.
TOLD_WITHIN_S = 45
NOTE_NAME = re.compile(r"^Label(\d+)\.(dat|da2)$")
DA2_FIELDS = ("left", "width", "top", "height", "flags", "timer", "colour", "link", "key", "icon width",
              "icon height")


def label_files(folder):
    """{name: bytes} of every file of a folder whose name begins with Label:
    the notes' files, and any copy or lone file under a note's name."""
    return {name: data for name, data in synced_files(folder).items() if name.startswith("Label")}


def dat_values(data):
    """What a .dat holds of the note's values: its text, colour and font (the
    label's Tag, Hint and bounds are the program's, not the user's)."""
    properties = read_component_stream(data).properties
    return {name: value for name, value in properties.items()
            if name in ("Caption", "Color") or name.startswith("Font.")}


def describe(name, data):
    """A note file as a failure message shows it: a .dat by its text, a .da2
    by its lines."""
    if data is None:
        return "%s missing" % name
    try:
        if name.endswith(".dat"):
            return "%s holding %r" % (name, text_of(read_component_stream(data).properties.get("Caption", b"")))
        lines = [line.decode("cp932", "replace") for line in split_lines(data)]
        return "%s with %s" % (name, ", ".join("%s %s" % pair for pair in zip(DA2_FIELDS, lines)))
    except (ValueError, AssertionError) as error:
        return "%s unreadable (%s): %r" % (name, error, data[:60])


def moved(seed):
    """The rectangle of a seed moved on B."""
    return [seed["left"] + MOVE[0], seed["top"] + MOVE[1],
            seed["left"] + seed["width"] + MOVE[0], seed["top"] + seed["height"] + MOVE[1]]


def place(rect):
    """A rectangle as tavlo-cmd list prints a note's place."""
    left, top, right, bottom = rect
    return "%d,%d %dx%d" % (left, top, right - left, bottom - top)


class TwoPcsPairsTest(TwoPcsCase):
    seeds = SEEDS
    artifacts_name = "TwoPcsPairs"

    def setUp(self):
        # {hwnd: caption and text} of every message box each PC's program showed.
        self.boxes = {"A": {}, "B": {}}
        super().setUp()
        # Bound before the programs start, so that their Wine sees the keys.
        self.addCleanup(bind_keys(self.a, MADE_ON["A"]).close)
        self.addCleanup(bind_keys(self.b, REWRITTEN_ON_B, MADE_ON["B"]).close)

    # the programs, as a user drives them

    def start(self, pc):
        """Starts the PC's program and waits for its main window. A message
        box shown meanwhile is noted and answered, so that a start that
        waits on one still comes up and the test can say what it showed."""
        program = self.pcs[pc]
        self.process[pc] = program.start()

        def up():
            self.answer_boxes(pc)
            return program.windows_of_class(MAIN_CLASS)
        wait_for(up, what="the main window of PC %s" % pc)

    def answer_boxes(self, pc):
        """Notes every message box the PC's program shows and closes it with
        its first button."""
        program = self.pcs[pc]
        for window in program.windows():
            if window["class"] != "#32770" or not window["visible"]:
                continue
            for box in program.message_boxes(window["text"]):
                if not box["visible"]:
                    continue
                self.boxes[pc].setdefault(box["hwnd"], "%s (seen at %s): %s" % (
                    box["text"], time.strftime("%H:%M:%S", time.gmtime()), box["message"]))
                buttons = [button for button in box["buttons"] if button["visible"]]
                if buttons:
                    program.click(*centre(buttons[0]["rect"]))

    def delete_with_menu(self, pc, seed):
        program = self.pcs[pc]
        open_context_menu(program, *text_point(wait_note_at(program, rect_of(seed))))
        choose(program, "e")
        wait_menus_closed(program)
        wait_for(lambda: note_at(program, rect_of(seed), children=False) is None,
                 what="the deleted note's window to go on PC %s" % pc)

    def edit_text(self, pc, rect, text):
        """Double-clicks the note at rect, types text over the whole of its
        old one and ends the edit with Esc."""
        program = self.pcs[pc]

        def editor():
            window = note_at(program, rect)
            found = window and parts(window)["editor"]
            return found if found and found["visible"] else None
        double_click(program, *text_point(wait_note_at(program, rect)))
        wait_for(editor, what="the editor on PC %s" % pc)
        type_text(program, text, lambda: (editor() or {}).get("text"))
        program.xdotool("key", "Escape")
        wait_for(lambda: editor() is None, what="the editor to close on PC %s" % pc)

    def make_note(self, pc, text):
        """Clicks 新 and types text into the new note; returns its rectangle
        and number."""
        program = self.pcs[pc]
        shown = {window["hwnd"] for window in notes(program)}
        program.click_button("新")
        window = wait_for(lambda: (lambda new: new[0] if len(new) == 1 else None)(
            [w for w in notes(program) if w["hwnd"] not in shown]), what="the new note on PC %s" % pc)
        self.edit_text(pc, window["rect"], text)
        name = wait_for(lambda: [name for name, held in label_files(program.folder).items()
                                 if name.endswith(".dat") and held and dat_values(held).get("Caption")
                                 == (text + "\n").encode("cp932")],
                        what="the new note's file on PC %s" % pc)
        self.assertEqual(len(name), 1, name)
        return {"rect": window["rect"], "number": int(NOTE_NAME.match(name[0]).group(1))}

    def colour_on_a(self, number):
        self.client["A"].ok("color", self.ref_by_number("A", number), "#FFC0C0")
        self.wait_file("A", "Label%d.da2" % number, note_da2(SEEDS[number - 1], color=PINK), "note %d pink" % number)

    def move_on_b(self, number):
        seed = SEEDS[number - 1]
        drag_note(self.b, rect_of(seed), *MOVE)
        self.wait_file("B", "Label%d.da2" % number, note_da2(seed, left=seed["left"] + MOVE[0],
                                                             top=seed["top"] + MOVE[1]), "note %d moved" % number)

    @property
    def clash_names(self):
        return ["Label%d.dat" % CLASH, "Label%d.da2" % CLASH]

    def wait_file(self, pc, name, data, what):
        wait_for(lambda: label_files(self.pcs[pc].folder).get(name) == data, what="%s on PC %s" % (what, pc))

    # the story

    def test_changes_made_apart_end_in_whole_notes_on_both_pcs(self):
        a, b = self.a, self.b
        self.start_both()
        self.before = self.versions()
        self.original = label_files(a.folder)
        self.assertEqual(label_files(b.folder), self.original, "PC B's notes before B goes offline")

        self.engines.take_offline(self.engines.b)
        try:
            self.change_apart()
        finally:
            # What the engines do to the folders from here on, to see that
            # each scenario came about as it should.
            self.watches = {pc: program.watch() for pc, program in self.pcs.items()}
            for pc, watch in self.watches.items():
                self.addCleanup(watch.close)
                self.addCleanup(self.keep_events, pc)
            self.engines.bring_online(self.engines.b)
            self.boxes_due = time.monotonic() + TOLD_WITHIN_S
        self.wait_settled()
        screenshot(a, "settled-a")
        screenshot(b, "settled-b")

        checks = [("1: a delete on A against a text edit on B", self.check_delete_against_text),
                  ("2: a delete on A against a colour set on B", self.check_delete_against_colour),
                  ("3: a colour on A against a move on B", self.check_colour_against_move),
                  ("3': a move on B against a colour on A", self.check_move_against_colour),
                  ("4: a note %d made on each PC" % CLASH, self.check_clash_of_creates),
                  ("the note no one touched", self.check_untouched),
                  ("no copy, lone file or other note left", self.check_nothing_else),
                  ("no message box", self.check_no_box)]
        for name, check in checks:
            with self.subTest(name):
                check()

        settled = self.versions()
        self.boxes = {"A": {}, "B": {}}
        self.end("A")
        self.end("B")
        self.start("A")
        self.start("B")
        self.boxes_due = time.monotonic() + TOLD_WITHIN_S
        for name, check in checks:
            with self.subTest("after both started again: " + name):
                check()
        with self.subTest("both PCs started again and wrote no note"):
            self.engines.a.scan()
            self.engines.b.scan()
            self.engines.wait_in_sync("the folders after both started again")
            after = self.versions()
            self.assertEqual({name: after.get(name) for name in after if name.startswith("Label")},
                             {name: settled.get(name) for name in settled if name.startswith("Label")},
                             "the note files' versions")

    def change_apart(self):
        """What each PC does while PC B's engine is stopped, in this order:
        the engine keeps the later of two changes to one file."""
        a, b = self.a, self.b
        self.delete_with_menu("A", SEEDS[0])
        self.delete_with_menu("A", SEEDS[1])
        wait_for(lambda: not {"Label1.dat", "Label1.da2", "Label2.dat", "Label2.da2"} & set(a.files()),
                 what="the deleted notes' files gone on PC A")
        self.colour_on_a(3)
        self.made = {"A": self.make_note("A", MADE_ON["A"])}

        for number in (3, 5):
            self.move_on_b(number)
        self.edit_text("B", rect_of(SEEDS[0]), REWRITTEN_ON_B)
        wait_for(lambda: dat_values(b.read("Label1.dat")).get("Caption") == (REWRITTEN_ON_B + "\n").encode("cp932"),
                 what="B's text in PC B's Label1.dat")
        self.client["B"].ok("color", self.ref_by_number("B", 2), "#80C0FF")
        self.wait_file("B", "Label2.da2", note_da2(SEEDS[1], color=LIGHT_BLUE), "note 2 light blue")
        self.made["B"] = self.make_note("B", MADE_ON["B"])
        self.assertEqual((self.made["A"]["number"], self.made["B"]["number"]), (CLASH, CLASH),
                         "the numbers the two PCs gave their new notes, apart")
        self.colour_on_a(5)

        made = self.made["A"]
        shown = made["rect"]
        made["rect"] = drag_note(a, shown, *NEW_NOTE_MOVE)
        wait_for(lambda: split_lines(a.read("Label%d.da2" % CLASH))[0] == str(made["rect"][0]).encode(),
                 what="A's new note's new place in PC A's Label%d.da2" % CLASH)
        self.written = {"A": label_files(a.folder), "B": label_files(b.folder)}
        self.engines.wait_scanned(self.engines.a, sorted(set(self.original) | set(self.clash_names)))
        screenshot(a, "apart-a")
        screenshot(b, "apart-b")

    def keep_events(self, pc):
        """Writes the file events of the PC's folder since B came back online
        beside its screenshots, for a look after a failure."""
        path = os.path.join(self.pcs[pc].artifacts, "folder-events.txt")
        with open(path, "w", encoding="utf-8") as out:
            out.write("PC A's engine is %s, PC B's %s\n" % (self.engines.a.short_id, self.engines.b.short_id))
            for seen, event, name in self.watches[pc].timed_events():
                out.write("%s %s %s\n" % (time.strftime("%H:%M:%S", time.gmtime(seen)), event, name))

    def wait_settled(self):
        """Waits until both folders hold what the checks expect and the
        engines are in sync, noting any message box on the way. When that
        does not come, the checks say what is wrong."""
        def settled():
            for pc in self.pcs:
                self.answer_boxes(pc)
                self.watches[pc].events()  # read now, for the times in keep_events
            held = {pc: label_files(program.folder) for pc, program in self.pcs.items()}
            return held["A"] == held["B"] and not any(self.file_problems(held["A"]).values())
        try:
            wait_for(settled, timeout=SETTLE_DEADLINE, interval=1.0, what="the notes' files settled")
        except AssertionError as error:
            print("not settled: %s" % error)
        self.engines.a.scan()
        self.engines.b.scan()
        self.engines.wait_in_sync("the folders once the programs have followed")

    # what each PC must hold and show

    def file_problems(self, files):
        """{scenario: [what is wrong]} of one PC's Label files."""
        return {"1": self.pair_problems(files, 1, self.written["B"]["Label1.dat"], self.original["Label1.da2"]),
                "2": self.pair_problems(files, 2, self.original["Label2.dat"], self.written["B"]["Label2.da2"]),
                "3": self.pair_problems(files, 3, self.original["Label3.dat"], self.merged(3)),
                "5": self.pair_problems(files, 5, self.original["Label5.dat"], self.merged(5)),
                "clash": self.clash_problems(files),
                "untouched": self.pair_problems(files, 4, self.original["Label4.dat"], self.original["Label4.da2"]),
                "strays": self.stray_problems(files)}

    @staticmethod
    def merged(number):
        """Note 3 or 5 as both changes leave it: B's place and A's colour."""
        seed = SEEDS[number - 1]
        return note_da2(seed, left=seed["left"] + MOVE[0], top=seed["top"] + MOVE[1], color=PINK)

    @staticmethod
    def pair_problems(files, number, dat, da2):
        problems = []
        for extension, wanted in (("dat", dat), ("da2", da2)):
            name = "Label%d.%s" % (number, extension)
            if files.get(name) != wanted:
                problems.append("%s, not %s" % (describe(name, files.get(name)),
                                                describe(name, wanted).split(" ", 1)[1]))
        return problems

    def made_numbers(self, files):
        """{PC: the numbers of the whole notes holding the note that PC made
        apart, its text and its place}."""
        found = {}
        for pc in self.made:
            dat, da2 = (self.written[pc][name] for name in self.clash_names)
            found[pc] = [number for number in self.numbers(files)
                         if files.get("Label%d.da2" % number) == da2 and "Label%d.dat" % number in files
                         and self.same_values(files["Label%d.dat" % number], dat)]
        return found

    @staticmethod
    def same_values(data, wanted):
        try:
            return dat_values(data) == dat_values(wanted)
        except ValueError:
            return False

    @staticmethod
    def numbers(files):
        return sorted({int(match.group(1)) for match in map(NOTE_NAME.match, files) if match})

    def clash_problems(self, files):
        found = self.made_numbers(files)
        problems = ["PC %s's new note (%r at %s) in %d whole notes: %r"
                    % (pc, MADE_ON[pc], place(self.made[pc]["rect"]), len(numbers), numbers)
                    for pc, numbers in found.items() if len(numbers) != 1]
        others = [number for number in self.numbers(files)
                  if number > len(SEEDS) and all(number not in numbers for numbers in found.values())]
        problems += [describe(name, files[name]) for name in sorted(files)
                     if NOTE_NAME.match(name) and int(NOTE_NAME.match(name).group(1)) in others]
        return problems

    @staticmethod
    def stray_problems(files):
        """Copies, lone files and anything else under a note's name."""
        problems = ["%s, not a note's file" % describe(name, files[name])
                    for name in sorted(files) if not NOTE_NAME.match(name)]
        for number in TwoPcsPairsTest.numbers(files):
            for extension in ("dat", "da2"):
                if "Label%d.%s" % (number, extension) not in files:
                    problems.append("Label%d.%s missing beside its pair" % (number, extension))
        return problems

    def check_files(self, scenario):
        problems = ["PC %s: %s" % (pc, problem) for pc, program in self.pcs.items()
                    for problem in self.file_problems(label_files(program.folder))[scenario]]
        if problems:
            self.fail("the note files:\n" + "\n".join(problems))

    def expected_rows(self, pc):
        """{number: (place, key, first line)} of what the PC must show, the
        new notes under the numbers its folder gives them."""
        rows = {1: (place(rect_of(SEEDS[0])), "memo-1", REWRITTEN_ON_B),
                2: (place(rect_of(SEEDS[1])), "memo-2", SEEDS[1]["text"]),
                3: (place(moved(SEEDS[2])), "", SEEDS[2]["text"]),
                4: (place(rect_of(SEEDS[3])), "", SEEDS[3]["text"]),
                5: (place(moved(SEEDS[4])), "", SEEDS[4]["text"])}
        for maker, numbers in self.made_numbers(label_files(self.pcs[pc].folder)).items():
            if len(numbers) == 1:
                rows[numbers[0]] = (place(self.made[maker]["rect"]), "", MADE_ON[maker])
        return rows

    def check_shown(self, numbers, texts):
        """Each PC shows the notes of these numbers as expected, and no other
        note holding one of these texts."""
        for pc, program in self.pcs.items():
            def rows():
                expected = {n: row for n, row in self.expected_rows(pc).items() if n in numbers}
                shown = [(int(row[1]), tuple(row[2:5])) for row in self.listed(pc)
                         if int(row[1]) in numbers or row[4] in texts]
                return shown, expected
            try:
                wait_for(lambda: (lambda shown, expected: sorted(shown) == sorted(expected.items()))(*rows()),
                         what="the notes shown on PC %s" % pc)
            except AssertionError:
                shown, expected = rows()
                self.fail("PC %s shows %r, not %r" % (pc, sorted(shown), sorted(expected.items())))

    def check_colour(self, rect, rgb, what):
        for pc, program in self.pcs.items():
            window = wait_note_at(program, rect, children=False)
            wait_for(lambda: dominant_colour(program, window["rect"]) == rgb, what="%s on PC %s" % (what, pc))

    def engine_did(self, what, seen, pc=None):
        """Fails unless a file event of the folders (of one PC, or of either)
        since B came back online passes seen(event, name): the engine's part of
        a scenario, without which the scenario would not test anything."""
        watches = [self.watches[pc]] if pc else self.watches.values()
        events = [event for watch in watches for event in watch.events()]
        if not any(seen(*event) for event in events):
            self.fail("the engine did not %s; the folders' events: %r" % (what, events))

    def copies_made(self, stem, extension):
        """The device ids in the names of the engine's copies of a file."""
        pattern = re.compile(r"^%s\.sync-conflict-\d{8}-\d{6}-(\w+)\.%s$" % (stem, extension))
        return {pattern.match(name).group(1) for watch in self.watches.values()
                for event, name in watch.events() if event in ("create", "moved_to") and pattern.match(name)}

    def last_changed_by(self, name):
        return self.versions().get(name, (None, None))[1]

    # the scenarios

    def check_delete_against_text(self):
        # B's change beats A's delete: the note stays, with B's text and
        # everything else it held (place, size, colour, key).
        self.engine_did("delete Label1.da2 on PC B", lambda event, name: (event, name) == ("delete", "Label1.da2"), "B")
        self.check_files("1")
        self.check_shown({1}, {SEEDS[0]["text"], REWRITTEN_ON_B})
        self.check_colour(rect_of(SEEDS[0]), bytes([0xC0, 0xFF, 0xC0]), "note 1 in its own colour")
        self.assertEqual(self.last_changed_by("Label1.dat"), self.engines.b.short_id,
                         "Label1.dat written again after B's edit (the engine's last writer)")

    def check_delete_against_colour(self):
        self.engine_did("delete Label2.dat on PC B", lambda event, name: (event, name) == ("delete", "Label2.dat"), "B")
        self.check_files("2")
        self.check_shown({2}, {SEEDS[1]["text"]})
        self.check_colour(rect_of(SEEDS[1]), LIGHT_BLUE_RGB, "note 2 light blue")
        self.assertEqual(self.last_changed_by("Label2.da2"), self.engines.b.short_id,
                         "Label2.da2 written again after B's colour (the engine's last writer)")

    def check_colour_against_move(self):
        # One .da2 changed on both sides: the engine kept one version and a
        # copy of the other; merged by the PC whose change the copy holds,
        # both changes stay and the copy goes.
        self.check_colour_and_move(3)

    def check_move_against_colour(self):
        self.check_colour_and_move(5)

    def check_colour_and_move(self, number):
        self.assertTrue(self.copies_made("Label%d" % number, "da2"), "the engine made no copy of Label%d.da2" % number)
        self.check_files(str(number))
        seed = SEEDS[number - 1]
        self.check_shown({number}, {seed["text"]})
        self.check_colour(moved(seed), PINK_RGB, "note %d pink at B's place" % number)
        dat = "Label%d.dat" % number
        self.assertEqual(self.versions().get(dat), self.before.get(dat), "%s written though no one changed it" % dat)
        da2 = "Label%d.da2" % number
        kept_aside = [name for pc, program in self.pcs.items() for name, data in program.recycle_bin().items()
                      if data in (self.written["A"][da2], self.written["B"][da2])]
        self.assertTrue(kept_aside, "the merged copy is in neither PC's Recycle Bin")

    def check_clash_of_creates(self):
        # Each file of the two notes 5 lost on another PC: two whole notes,
        # each with its own text and its own place. The note whose .dat the
        # engine kept keeps its number and that file.
        stem = "Label%d" % CLASH
        dat_copies, da2_copies = self.copies_made(stem, "dat"), self.copies_made(stem, "da2")
        self.assertTrue(dat_copies and da2_copies and dat_copies != da2_copies,
                        "the engine's copies of %s: .dat by %r, .da2 by %r" % (stem, dat_copies, da2_copies))
        self.check_files("clash")
        found = self.made_numbers(label_files(self.a.folder))
        self.check_shown({number for numbers in found.values() for number in numbers}, set(MADE_ON.values()))
        self.assertEqual(found["B"], [CLASH], "the number of B's note, whose %s.dat the engine kept" % stem)
        self.assertEqual(self.last_changed_by(stem + ".dat"), self.engines.b.short_id,
                         "%s.dat written again after B's text (the engine's last writer)" % stem)

    def check_untouched(self):
        self.check_files("untouched")
        self.check_shown({4}, {SEEDS[3]["text"]})
        for name in ("Label4.dat", "Label4.da2"):
            self.assertEqual(self.versions().get(name), self.before.get(name), "%s written" % name)

    def check_nothing_else(self):
        self.check_files("strays")
        for pc, program in self.pcs.items():
            shown = collections.Counter(row[1] for row in self.listed(pc))
            self.assertEqual(sorted(shown.elements()), sorted(str(n) for n in self.expected_rows(pc)),
                             "the numbers of the notes PC %s shows" % pc)
            self.assertEqual(len(notes(program)), len(self.listed(pc)), "note windows on PC %s" % pc)

    def check_no_box(self):
        # That no box comes can only be seen by looking until one would have
        # come: the programs are watched until boxes_due.
        while True:
            for pc in self.pcs:
                self.answer_boxes(pc)
            if time.monotonic() >= self.boxes_due:
                break
            time.sleep(1)
        shown = ["PC %s: %s" % (pc, text) for pc, boxes in self.boxes.items() for text in boxes.values()]
        if shown:
            self.fail("message boxes the programs showed:\n" + "\n".join(shown))

if __name__ == "__main__":
    unittest.main()
