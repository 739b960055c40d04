#!/usr/bin/env python3
"""Two PCs with a real sync engine (the set-up of test_two_pcs.py) while a
note is busy on one of them: its editor open and its frame dragged while
the other PC changes its text, and a start over many notes while the other
PC makes more. Whatever arrives meanwhile, every text ends in a note on
both PCs, once.

The start test holds PC B's start-up load open with the question
"自動起動をしますか？", which a start asks only when the system has been up ten
minutes (Wine's GetTickCount is the host's uptime): on a machine up for less
it first waits until /proc/uptime says so (at most ten minutes).

Run by hand: python3 tests/e2e/test_two_pcs_gate.py [-v] [TwoPcsGateTest.test_...]
(see harness.py for the environment; needs syncthing on the PATH).
"""

import os
import sys
import threading
import time
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from actions import (AUTO_LAUNCH, MAIN_CLASS, answer_question, double_click, drag, note_at,  # noqa: E402
                     note_da2, notes, parts, question_boxes, rect_of, screenshot, text_point,
                     wait_note_at, wait_question)
from harness import ASKS_AFTER_UPTIME_S, wait_for, wait_until_up_for  # noqa: E402
from test_command import Client  # noqa: E402
from test_two_pcs import SEEDS, TwoPcsCase, note_texts  # noqa: E402
from xinput import bind_keys, type_text  # noqa: E402


def many_notes(count):
    """count small notes in rows across the screen, each with its own text."""
    return [{"left": 10 + (i % 15) * 66, "top": 40 + (i // 15) * 34, "width": 60, "height": 30,
             "text": "付箋%03d" % (i + 1)} for i in range(count)]


class GateCase(TwoPcsCase):

    def start(self, pc):
        """Starts the PC's program and waits for its main window, answering
        No if the start asks whether to launch the auto-launch notes."""
        program = self.pcs[pc]
        self.process[pc] = program.start()

        def up():
            for box in question_boxes(program):
                answer_question(program, box)
            return program.windows_of_class(MAIN_CLASS)
        wait_for(up, what="the main window of PC %s" % pc)

    def editor(self, pc, rect):
        window = note_at(self.pcs[pc], rect)
        found = window and parts(window)["editor"]
        return found if found and found["visible"] else None


class TwoPcsEditTest(GateCase):
    # The notes' files are written by the test, not in the program's own
    # form; a double-click that opens an editor writes nothing all the same,
    # since no value changed (a write there would meet A's change in the
    # engine as a conflict).
    artifacts_name = "TwoPcsEdit"

    def test_an_edit_and_a_resize_on_b_while_a_changes_the_text_keep_both_texts(self):
        a, b = self.a, self.b
        seed = SEEDS[1]
        typed = "B で書いた文章"
        theirs = "A が変えた文章"
        self.addCleanup(bind_keys(b, typed).close)
        self.start_both()

        with self.subTest("B types into the note's editor"):
            double_click(b, *text_point(wait_note_at(b, rect_of(seed))))
            wait_for(lambda: self.editor("B", rect_of(seed)), what="the editor on PC B")
            type_text(b, typed, lambda: (self.editor("B", rect_of(seed)) or {}).get("text"))

        with self.subTest("A changes the note's text meanwhile"):
            self.client["A"].ok("text", self.ref("A", seed["text"]), theirs)
            wait_for(lambda: note_texts(b.folder).get("Label2.dat") == theirs,
                     what="A's text in PC B's Label2.dat")

        # At once, while PC B may or may not have followed A's text yet: its
        # save must take A's text either way, not write the caption the
        # editor hides.
        wider = dict(seed, width=seed["width"] + 60)
        with self.subTest("B drags the note's frame wider with the editor still open"):
            right, middle = seed["left"] + seed["width"] - 2, seed["top"] + seed["height"] // 2
            drag(b, [(right, middle), (right + 20, middle), (right + 40, middle), (right + 60, middle)])
            wait_note_at(b, rect_of(wider), children=False)
            wait_for(lambda: b.read("Label2.da2") == note_da2(wider), what="PC B's Label2.da2 with the new width")
            self.assertEqual(note_texts(b.folder).get("Label2.dat"), theirs, "the resize wrote over A's text")
            self.assertEqual((self.editor("B", rect_of(wider)) or {}).get("text"), typed,
                             "the editor on PC B no longer holds what was typed")
            self.engines.wait_in_sync("the resize on PC A")
            wait_note_at(a, rect_of(wider), children=False)
            self.assertEqual(note_texts(a.folder).get("Label2.dat"), theirs, "A's text in A's own file")
            screenshot(b, "editing-after-the-resize")

        texts = [SEEDS[0]["text"], typed + "\n", SEEDS[2]["text"], SEEDS[3]["text"], theirs]
        with self.subTest("B commits: B's text stays in the note, A's text becomes a note of its own"):
            b.xdotool("key", "Escape")
            wait_for(lambda: self.editor("B", rect_of(wider)) is None, what="the editor on PC B to close")
            wait_for(lambda: sorted(note_texts(b.folder).values()) == sorted(texts),
                     what="both texts in PC B's note files")
            self.assertEqual(note_texts(b.folder).get("Label2.dat"), typed + "\n", "the note B edited")
            self.engines.wait_in_sync("the folders after the commit")
            self.assert_every_note_once(texts, "after the commit")
            for pc, program in self.pcs.items():
                self.assertEqual(program.read("Label2.da2"), note_da2(wider), "PC %s's Label2.da2" % pc)
            screenshot(b, "after-the-commit")
            screenshot(a, "after-the-commit-on-a")

        with self.subTest("both PCs end and start again"):
            self.end("A")
            self.end("B")
            self.engines.wait_in_sync("the folders after both ended")
            self.start("A")
            self.start("B")
            self.engines.wait_in_sync("the folders after both started again")
            self.assert_every_note_once(texts, "after both started again")

    # A note that the folder follow opens comes up without the focus: what
    # the user types into the open editor, Esc too, stays there.
    def test_a_note_that_arrives_while_b_types_leaves_bs_typing_in_bs_editor(self):
        a, b = self.a, self.b
        seed = SEEDS[1]
        before, after = "到着前に", "到着後も"
        made = "A で作った付箋"
        self.addCleanup(bind_keys(b, before + after).close)
        self.start("A")
        self.start("B")
        for s in SEEDS:
            wait_note_at(b, rect_of(s), children=False)
        self.engines.wait_in_sync("the folders once both programs run")

        double_click(b, *text_point(wait_note_at(b, rect_of(seed))))
        wait_for(lambda: self.editor("B", rect_of(seed)), what="the editor on PC B")
        type_text(b, before, lambda: (self.editor("B", rect_of(seed)) or {}).get("text"))
        self.client["A"].ok("create", "--text", made)
        self.engines.wait_in_sync("A's new note on PC B")
        self.wait_windows("B", len(SEEDS) + 1)
        screenshot(b, "a-note-arrived-while-typing")
        # The user goes on typing into the editor that is still open.
        editor = self.editor("B", rect_of(seed))
        self.assertIsNotNone(editor, "the editor closed when the note came")
        try:
            type_text(b, after, lambda: (self.editor("B", rect_of(seed)) or {}).get("text"), already=before,
                      timeout=20)
        except AssertionError as error:
            front = b.inspect("foreground")[0]["hwnd"]
            windows = {w["hwnd"]: w for w in b.windows()}
            self.fail("%s\nin front: %r (the edited note is %d)"
                      % (error, {k: windows[front][k] for k in ("hwnd", "class", "rect")}
                         if front in windows else front, editor["top"]))
        b.xdotool("key", "Escape")
        wait_for(lambda: note_texts(b.folder).get("Label2.dat") == before + after + "\n",
                 timeout=20, what="what was typed before and after the note came, in PC B's Label2.dat")
        self.engines.wait_in_sync("the folders after the commit")
        self.assert_every_note_once([SEEDS[0]["text"], before + after + "\n", SEEDS[2]["text"], SEEDS[3]["text"],
                                     made], "after the commit")


class StartCase(GateCase):
    """PC B starts over a folder of 300 notes while PC A makes 40 more."""

    seeds = many_notes(300)
    made_on_a = ["A の新しい付箋%02d" % (i + 1) for i in range(40)]

    def start_b_while_a_makes_notes(self, held):
        """Starts PC B while PC A makes its notes, one command after another
        from the moment B's program starts. held: B's load asks the question,
        and it is answered only once all of A's notes are in B's folder.
        Then every note is shown on both PCs once, under its own number."""
        a, b = self.a, self.b
        self.start("A")
        self.wait_windows("A", len(self.seeds))
        self.engines.wait_in_sync("the folders with PC A running")
        watch = b.watch()
        made, failures = [], []
        # Wine's own error messages on, so that a command that fails says why.
        maker_client = Client(types.SimpleNamespace(env=dict(a.env, WINEDEBUG="-all,err+all")), self.addCleanup)

        def make_notes():
            try:
                for text in self.made_on_a:
                    made.append(maker_client.ok("create", "--text", text).splitlines()[-1])
            except BaseException as error:  # reported by the test's own thread
                failures.append(error)

        began = time.monotonic()
        self.process["B"] = b.start()
        maker = threading.Thread(target=make_notes, daemon=True)
        maker.start()
        self.addCleanup(maker.join, 120)

        def arrived():
            return len({name for event, name in watch.events()
                        if event == "moved_to" and name.endswith(".dat")})

        if held:
            box = wait_question(b)
            print("the question after %.1f s, %d of PC A's notes in PC B's folder by then"
                  % (time.monotonic() - began, arrived()))
            screenshot(b, "question-while-a-makes-notes")
        else:
            b.wait_for_window(MAIN_CLASS)
            print("PC B's main window after %.1f s, %d of PC A's notes in PC B's folder by then"
                  % (time.monotonic() - began, arrived()))
        maker.join(300)
        self.assertFalse(maker.is_alive(), "PC A's notes not made within 300 s")
        self.assertEqual(failures, [], "tavlo-cmd create on PC A")
        self.assertEqual(len(made), len(self.made_on_a))
        if held:
            self.engines.wait_in_sync("PC A's new notes in PC B's folder while its load waits")
            self.assertTrue(question_boxes(b), "PC B's load ended before all of PC A's notes had come")
            answer_question(b, box)
            b.wait_for_window(MAIN_CLASS)

        texts = [seed["text"] for seed in self.seeds] + self.made_on_a
        wait_for(lambda: len(notes(b)) >= len(texts), timeout=120, what="%d notes shown on PC B" % len(texts))
        self.engines.wait_in_sync("the folders after PC B's start")
        self.assert_every_note_once(texts, "after PC B's start")
        names = ["Label%d.%s" % (n, ext) for n in range(1, len(texts) + 1) for ext in ("da2", "dat")]
        for pc in ("A", "B"):
            self.assertEqual(sorted(name for name in self.pcs[pc].files() if name.startswith("Label")),
                             sorted(names), "the note files of PC %s" % pc)
        screenshot(b, "all-notes-on-b")


class TwoPcsStartTest(StartCase):
    artifacts_name = "TwoPcsStart"

    def test_notes_made_on_a_while_b_starts_over_300_notes_all_open_on_b_once(self):
        # Where A's notes fall in B's start (before B lists its folder, while
        # it loads, after) depends on the machine; each must end the same.
        self.start_b_while_a_makes_notes(held=False)


class TwoPcsHeldStartTest(StartCase):
    artifacts_name = "TwoPcsHeldStart"
    # Note 300 asks the question, which holds B's load open while A's notes
    # come: about two thirds of the notes load before it (in name order).
    seeds = many_notes(299) + [dict(many_notes(300)[-1], flags=AUTO_LAUNCH)]

    def setUp(self):
        wait_until_up_for(ASKS_AFTER_UPTIME_S)
        super().setUp()

    def test_notes_made_on_a_while_the_question_holds_bs_start_all_open_on_b_once(self):
        self.start_b_while_a_makes_notes(held=True)


if __name__ == "__main__":
    unittest.main()
