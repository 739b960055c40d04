#!/usr/bin/env python3
"""Another program driving the real tavlo.exe under Wine: tavlo-cmd.exe, a
second Windows process, writes commands into Tavlo's command block and sends
them, and the notes' files show every change.

Run by hand: python3 tests/e2e/test_command.py [-v] [CommandTest.test_...]
(see harness.py for the environment; TAVLO_CMD names tavlo-cmd.exe, by
default build/windows/tavlo-cmd.exe).
"""

import datetime
import os
import subprocess
import sys
import tempfile
import unittest
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness import DEADLINE, REPO, ProgramTestCase, wait_for, wine_path  # noqa: E402
from notefiles import Members, sjis  # noqa: E402

CMD = os.environ.get("TAVLO_CMD") or os.path.join(REPO, "build", "windows", "tavlo-cmd.exe")

BOX_CAPTION = "ruvのTavlo"
BOX_TEXT = "現在のVersionでは使用できません"


class Client:
    """tavlo-cmd.exe run in the program's Wine prefix, as a script would run it."""

    def __init__(self, program, add_cleanup):
        self.program = program
        self.add_cleanup = add_cleanup
        if not os.path.isfile(CMD):
            raise AssertionError("missing %s (build the windows configuration first)" % CMD)

    def start(self, *args):
        """Starts tavlo-cmd without waiting; finish() collects the result."""
        out = tempfile.TemporaryFile()
        err = tempfile.TemporaryFile()
        process = subprocess.Popen(["wine", CMD] + [str(a) for a in args], env=self.program.env,
                                   stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        self.add_cleanup(self._end, process)
        return process, out, err

    @staticmethod
    def _end(process):
        if process.poll() is None:
            process.kill()
            process.wait()

    @staticmethod
    def finish(started, timeout=DEADLINE, raw=False):
        """(exit code, stdout, stderr) of a started tavlo-cmd. Written to a
        file, its output is UTF-8; raw gives the bytes exactly as written."""
        process, out, err = started
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise AssertionError("tavlo-cmd did not end within %.0f s" % timeout) from None
        texts = []
        for stream in (out, err):
            stream.seek(0)
            data = stream.read()
            texts.append(data if raw else data.decode("utf-8", "replace").strip())
            stream.close()
        return code, texts[0], texts[1]

    def run(self, *args):
        return self.finish(self.start(*args))

    def text(self, reference):
        """The note's text as `tavlo-cmd text REF` prints it: its exact UTF-8, and
        a line feed after it, which the texts of these tests lack."""
        code, out, err = self.finish(self.start("text", reference), raw=True)
        if code != 0:
            raise AssertionError("tavlo-cmd text %s ended with %d: %r" % (reference, code, err))
        if not out.endswith(b"\n"):
            raise AssertionError("tavlo-cmd text %s printed no final line feed: %r" % (reference, out))
        return out[:-1].decode("utf-8")

    def ok(self, *args):
        """Runs a command that must succeed; its printed result."""
        code, out, err = self.run(*args)
        if code != 0:
            raise AssertionError("tavlo-cmd %s ended with %d: %s %s" % (args, code, out, err))
        return out


class CommandTest(ProgramTestCase):

    def setUp(self):
        super().setUp()
        self.client = Client(self.tavlo, self.addCleanup)

    def start_tavlo(self):
        process = self.tavlo.start()
        self.tavlo.wait_for_window("TfrmMain")
        return process

    def exists(self, name):
        return os.path.exists(self.tavlo.path(name))

    def note_windows(self):
        return self.tavlo.windows_of_class("TfrmTavlo")

    def test_a_second_process_creates_edits_finds_and_deletes_notes(self):
        self.start_tavlo()
        self.assertEqual(self.client.ok("version"), "Ver1.33")

        first = self.client.ok("create", "--text", "日本語のメモ")
        self.assertRegex(first, r"^[1-9][0-9]*$")
        self.tavlo.wait_for_window("TfrmTavlo")
        self.assertEqual(self.tavlo.note_lines(1), [sjis(str(v)) for v in
                                       [423, 177, 367, 33, 0, 0, 8454143, " ", " ", 32, 32]])
        self.assertEqual(self.tavlo.note_label(1).properties["Caption"], sjis("日本語のメモ"))

        with self.subTest("bounds"):
            self.client.ok("bounds", first, 100, 120, 250, 80)
            self.assertEqual(self.tavlo.note_lines(1)[:4], [b"100", b"250", b"120", b"80"])
            self.assertEqual(self.note_windows()[0]["rect"], [100, 120, 350, 200])

        with self.subTest("flags: stored, the note stays shown"):
            self.client.ok("flags", first, "0x20000")
            self.assertEqual(self.tavlo.note_lines(1)[4], b"131072")
            self.assertEqual(len(self.note_windows()), 1)

        with self.subTest("text and append"):
            self.client.ok("text", first, "差し替え")
            self.assertEqual(self.tavlo.note_label(1).properties["Caption"], sjis("差し替え"))
            self.client.ok("append", first, "+追記")
            self.assertEqual(self.tavlo.note_label(1).properties["Caption"], sjis("差し替え+追記"))

        with self.subTest("colour"):
            self.client.ok("color", first, "#C0FFEE")
            self.assertEqual(self.tavlo.note_lines(1)[6], str(0xEEFFC0).encode())

        with self.subTest("font"):
            self.client.ok("font", first, "ＭＳ ゴシック", 12, "0x123456", "bu")
            props = self.tavlo.note_label(1).properties
            self.assertEqual(props["Font.Name"], sjis("ＭＳ ゴシック"), props)
            self.assertEqual(props["Font.Height"], -16, props)
            self.assertEqual(props["Font.Color"], 0x123456, props)
            self.assertEqual(props["Font.Style"], Members(["fsBold", "fsUnderline"]), props)

        with self.subTest("timer"):
            self.client.ok("timer", first, "2099-01-14T12:30", "--action", "beep")
            self.assertEqual(self.tavlo.note_lines(1)[5], b"72699.5208333333")
            self.assertEqual(self.tavlo.note_lines(1)[4], str(0x20000 | 3 << 5).encode())

        with self.subTest("key, and find the first of two notes with it"):
            self.client.ok("key", first, "仕事")
            self.assertEqual(self.tavlo.note_lines(1)[8], sjis("仕事"))
            second = self.client.ok("create", "--text", "二枚目")
            self.assertNotEqual(second, first)
            self.client.ok("key", second, "仕事")
            self.assertEqual(self.client.ok("find", "仕事"), first)
            code, out, err = self.client.run("find", "ない")
            self.assertEqual((code, out), (1, ""), err)

        self.tavlo.screenshot("two-notes-made-by-commands")

        with self.subTest("delete"):
            self.client.ok("delete", first)
            wait_for(lambda: len(self.note_windows()) == 1, what="one note window left")
            self.assertFalse(self.exists("Label1.da2"))
            self.assertFalse(self.exists("Label1.dat"))
            self.assertTrue(self.exists("Label2.dat"))
            self.assertEqual(self.client.ok("find", "仕事"), second)

        with self.subTest("the deleted note's reference names nothing"):
            code, out, err = self.client.run("text", first, "x")
            self.assertEqual(code, 4, (out, err))
            self.assertIn("の付箋は開いていません", err)
            self.assertEqual(self.tavlo.note_label(2).properties["Caption"], sjis("二枚目"))

    def test_long_text_and_a_linked_file_reach_the_note_whole(self):
        self.start_tavlo()
        text = "長い付箋の内容。" * 40  # 640 bytes in Shift-JIS: sent in three pieces
        target = wine_path(self.tavlo.path("メモ 帳.txt"))
        reference = self.client.ok("create", "--file", target, "--text", text)
        self.assertEqual(self.tavlo.note_label(1).properties["Caption"], sjis(text))
        self.assertEqual(self.tavlo.note_lines(1)[7], sjis(target))
        self.assertEqual(self.client.ok("find", " "), reference)

        with self.subTest("a name Shift-JIS lacks links in UTF-8, however long"):
            other = wine_path(self.tavlo.path("Café 😀.txt"))
            self.client.ok("link", reference, other)
            self.assertEqual(self.tavlo.note_lines(1)[7], b"\xef\xbb\xbf" + other.encode())
            longer = "C:\\" + "資料 한국어\\" * 30 + "x.txt"  # 665 bytes in UTF-8
            self.client.ok("create", "--file", longer)
            self.assertEqual(self.tavlo.note_lines(2)[7], b"\xef\xbb\xbf" + longer.encode())

    def test_any_unicode_text_goes_in_and_comes_back_exactly_through_utf8(self):
        process = self.start_tavlo()
        text = "Café €5 ✓ 한국어 简体 😀"
        reference = self.client.ok("create", "--text", text)
        self.tavlo.wait_for_window("TfrmTavlo")
        self.assertEqual(self.client.text(reference), text)

        with self.subTest("append"):
            self.client.ok("append", reference, " + Zoë 👍")
            self.assertEqual(self.client.text(reference), text + " + Zoë 👍")

        # Several kB of characters of one to four bytes: sent in pieces of at
        # most 255 bytes and read back in pieces of at most 244, both cut
        # between characters.
        long_text = "".join("aé€😀한简ß✓𝄞z"[(i * 7 + i // 13) % 10] for i in range(2000))
        second = self.client.ok("create", "--text", long_text)
        self.client.ok("key", second, "長文")
        self.assertEqual(self.client.text(second), long_text)

        with self.subTest("kept in the note files: still there after a restart"):
            self.tavlo.click_button("終")
            self.tavlo.wait_clean_exit(process)
            self.start_tavlo()
            self.tavlo.wait_for_window("TfrmTavlo", count=2)
            found = self.client.ok("find", "長文")
            self.assertEqual(self.client.text(found), long_text)
            # The first note is the other one; its key is still none.
            other = self.client.ok("find", " ")
            self.assertEqual(self.client.text(other), text + " + Zoë 👍")

        with self.subTest("keys stay Shift-JIS: what it lacks is refused before sending"):
            code, out, err = self.client.run("key", second, "😀")
            self.assertEqual(code, 2, (out, err))
            self.assertIn("U+1F600", err)

    def test_list_shows_every_note_and_a_timer_gets_its_action(self):
        self.start_tavlo()
        first = self.client.ok("create", "--text", "買い物\n牛乳")
        self.client.ok("bounds", first, 100, 120, 250, 80)
        self.client.ok("key", first, "仕事")
        second = self.client.ok("create", "--text", "Café €5")
        self.tavlo.wait_for_window("TfrmTavlo", count=2)
        # A note the user makes is listed too, though no client ever named it.
        self.tavlo.click_button("新")
        self.tavlo.wait_for_window("TfrmTavlo", count=3)
        wait_for(lambda: self.exists("Label3.da2"), what="the third note's file")

        rows = [line.split("\t") for line in self.client.ok("list").splitlines()]
        self.assertEqual(len(rows), 3, rows)
        self.assertEqual(rows[0], [first, "1", "100,120 250x80", "仕事", "買い物"])
        self.assertEqual(rows[1][:2], [second, "2"])
        self.assertEqual(rows[1][3:], ["", "Café €5"])
        self.assertEqual(rows[2][1], "3")
        third = rows[2][0]
        self.assertNotIn(third, (first, second))
        self.assertEqual(self.client.text(third), "ダブルクリックで内容を入力してください")

        with self.subTest("a timer with its action and repeat; every other flag kept"):
            self.client.ok("flags", second, "0x80000")  # hidden
            self.client.ok("timer", second, "2099-01-14T12:30", "--action", "front",
                           "--repeat", "weekly")
            self.assertEqual(self.tavlo.note_lines(2)[5], b"72699.5208333333")
            self.assertEqual(self.tavlo.note_lines(2)[4], str(0x80000 | 1 << 5 | 3 << 8).encode())

        with self.subTest("a time alone on a note without a timer is refused"):
            code, out, err = self.client.run("timer", first, "2099-01-14T12:30")
            self.assertEqual(code, 4, (out, err))
            self.assertIn("--action", err)
            self.assertEqual(self.tavlo.note_lines(1)[4:6], [b"0", b"0"])

        with self.subTest("a time already past is refused: it would fire at once"):
            code, out, err = self.client.run("timer", first, "2000-01-01T00:00", "--action",
                                             "beep", "--repeat", "daily")
            self.assertEqual(code, 4, (out, err))
            self.assertIn("設定された時間は無効です", err)
            self.assertEqual(self.tavlo.note_lines(1)[4:6], [b"0", b"0"])

        with self.subTest("a timer that falls due fires and a daily one moves on by a day"):
            # Far enough ahead for tavlo-cmd to start on a loaded machine; in
            # the time zone harness.py gives Wine.
            now = datetime.datetime.now(zoneinfo.ZoneInfo("Asia/Tokyo")).replace(tzinfo=None)
            due = now.replace(microsecond=0) + datetime.timedelta(seconds=40)
            self.client.ok("timer", first, due.strftime("%Y-%m-%dT%H:%M:%S"), "--action", "beep",
                           "--repeat", "daily")
            days = (due - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
            wait_for(lambda: float(self.tavlo.note_lines(1)[5]) > days + 0.5,
                     timeout=DEADLINE + 40, what="the timer to fire")
            self.assertAlmostEqual(float(self.tavlo.note_lines(1)[5]), days + 1, places=6)
            self.assertEqual(self.tavlo.note_lines(1)[4], str(3 << 5 | 2 << 8).encode())

    def test_an_unlisted_code_shows_the_box_and_the_sender_waits_for_the_user(self):
        self.start_tavlo()
        waiting = self.client.start("raw", 8)
        boxes = wait_for(lambda: self.tavlo.message_boxes(BOX_CAPTION), what="the message box")
        self.assertEqual(len(boxes), 1, boxes)
        box = boxes[0]
        self.assertEqual(box["message"], BOX_TEXT)
        self.assertEqual([b["id"] for b in box["buttons"] if b["visible"]], [1], box)  # IDOK only
        self.assertIsNone(waiting[0].poll(), "tavlo-cmd returned before the box was answered")
        self.tavlo.screenshot("unlisted-code-box")

        left, top, right, bottom = box["buttons"][0]["rect"]
        self.tavlo.click((left + right) // 2, (top + bottom) // 2)
        code, out, err = self.client.finish(waiting)
        self.assertEqual((code, out), (4, "8"), err)  # the code left in place
        wait_for(lambda: not self.tavlo.message_boxes(BOX_CAPTION), what="the box to close")
        # The block serves the next command as ever.
        self.assertEqual(self.client.ok("version"), "Ver1.33")
        self.assertRegex(self.client.ok("create", "--text", "after"), r"^[1-9][0-9]*$")

    def test_without_a_running_tavlo_the_client_says_so(self):
        code, out, err = self.client.run("version")
        self.assertEqual(code, 3, (out, err))
        self.assertIn("Tavlo が動いていません", err)

        process = self.start_tavlo()
        self.assertEqual(self.client.ok("version"), "Ver1.33")
        self.tavlo.click_button("終")
        self.tavlo.wait_clean_exit(process)
        code, out, err = self.client.run("create", "--text", "too late")
        self.assertEqual(code, 3, (out, err))
        self.assertFalse(self.exists("Label1.dat"))

    def test_a_wrong_command_line_is_refused_before_anything_is_sent(self):
        self.start_tavlo()
        for args in (["bounds", "1", "2"], ["timer", "1", "2024-02-30"], ["color", "1", "red"],
                     ["key", "1", "\U0001F600"], ["find", "한국어"]):
            code, out, err = self.client.run(*args)
            self.assertEqual(code, 2, (args, out, err))
        self.assertEqual([name for name in self.tavlo.files() if name.startswith("Label")], [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
