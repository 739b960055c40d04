"""The zip a user takes: what it holds, the guide in a form Notepad shows
right, and the same bytes every time it is packed.

Environment (set by tests/release/CMakeLists.txt):
  TAVLO_PACKAGE            the built tavlo-<version>-win64.zip
  TAVLO_EXES               the three executables, separated by ";"
  TAVLO_VERSION            1.33.N.0
  TAVLO_SOURCE_DATE_EPOCH  the release time the build used
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PACKAGE = os.environ.get("TAVLO_PACKAGE", "")
EXES = [p for p in os.environ.get("TAVLO_EXES", "").split(";") if p]
VERSION = os.environ.get("TAVLO_VERSION", "")
EPOCH = int(os.environ.get("TAVLO_SOURCE_DATE_EPOCH", "0"))
GUIDE = os.path.join(REPO, "docs", "user-guide-ja.txt")
SCRIPT = os.path.join(REPO, "scripts", "package.py")

CONTENTS = ["Tavlo/tavlo-cmd.exe", "Tavlo/tavlo-notes.exe", "Tavlo/tavlo.exe", "Tavlo/使い方.txt"]

# What a user needs to find in the guide, each with a word that says it.
GUIDE_TOPICS = {
    "where the notes live": ["Label1.da2", "Label1.dat", "tavlo.xxx", "font.dat", "color.dat"],
    "a folder that can be written": ["Program Files"],
    "how editing ends": ["ダブルクリック", "Esc"],
    "backing up while ended": ["バックアップ", "終了してから"],
    "the tray menu": ["通知領域"],
    "the notes list and its search": ["一覧", "「付箋の一覧」", "検索", "全角と半角"],
    "layers and timers": ["階層", "タイマー"],
    "links": ["関連付け"],
    "the two tools": ["tavlo-cmd", "tavlo-notes"],
    "an edit open at exit is kept": ["編集欄を開いたまま Tavlo を終了しても"],
    "bringing a deleted note back": ["ごみ箱", "-削除-", "元に戻す", "もう一度起動"],
    "where no bin keeps a deleted note": ["削除済み", "USB メモリー", "30 日"],
    "the help key": ["F1"],
    "F1 without the guide beside the program": ["Tavlo.Hlp"],
    "the note menu's items as the menu names them": [
        "常に手前に表示", "使いません（灰色で、選べません）", "非表示", "新規付箋", "複製",
        "ﾌｧｲﾙの関連付け", "Timer On", "削除", "ruvのTavlo Ver1.33", "作: ruv ／ 付箋をいつもそばに"],
    "the link icon's menu as it names its items": [
        "    起動  ", "自動起動", "引数の設定", "標準（引数ごとにファイルを起動）",
        "付箋の内容を引数として扱う", "複数の引数を一括して処理", "引数は受け付けない", "ボタン化"],
    "all layers as each menu says it": ["「全階層」", "「全層」"],
    "one folder on several PCs": ["複数の PC で使う", "OneDrive", "デスクトップ・ドキュメント・ピクチャ",
                                  "Syncthing", "ネットワーク", "番号を振り直しません", "競合コピー",
                                  "2 枚になる", "最後に書き込んだ PC", "同じ版"],
    "every button of the main window": ["  新  ", "  設  ", "  鍵  ", "  特  ", "  層  ",
                                        "文字のないボタン", "  消  ", "  終  "],
}


def pack(output, guide):
    subprocess.run([sys.executable, SCRIPT, "--output", output, "--epoch", str(EPOCH),
                    "--guide", guide] + EXES, check=True)
    with open(output, "rb") as f:
        return f.read()


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PACKAGE or len(EXES) != 3:
            raise unittest.SkipTest("TAVLO_PACKAGE or TAVLO_EXES not set")
        cls.zip = zipfile.ZipFile(PACKAGE)

    @classmethod
    def tearDownClass(cls):
        cls.zip.close()

    def test_named_by_the_version_and_holds_the_programs_and_the_guide_in_one_folder(self):
        self.assertEqual(os.path.basename(PACKAGE), f"tavlo-{VERSION}-win64.zip")
        self.assertEqual(self.zip.namelist(), CONTENTS)
        self.assertIsNone(self.zip.testzip())
        for exe in EXES:
            with self.subTest(exe=exe), open(exe, "rb") as f:
                self.assertTrue(self.zip.read("Tavlo/" + os.path.basename(exe)) == f.read())

    def test_entries_carry_the_release_time_and_fixed_permissions(self):
        stamp = time.gmtime(EPOCH - EPOCH % 2)[:6]  # zip times go in steps of 2 s
        for info in self.zip.infolist():
            with self.subTest(name=info.filename):
                self.assertEqual(info.date_time, stamp)
                self.assertEqual(info.create_system, 3)
                mode = 0o755 if info.filename.endswith(".exe") else 0o644
                self.assertEqual(info.external_attr >> 16, 0o100000 | mode)
                self.assertEqual(info.compress_type, zipfile.ZIP_DEFLATED)
                self.assertEqual(info.extra, b"")
                # Explorer and 7-Zip read a name as UTF-8 only with this flag.
                utf8_flag = bool(info.flag_bits & 0x800)
                self.assertEqual(utf8_flag, not info.filename.isascii())

    def test_guide_is_utf8_with_bom_and_crlf_and_tells_what_a_user_needs(self):
        data = self.zip.read("Tavlo/使い方.txt")
        self.assertTrue(data.startswith(b"\xef\xbb\xbf"))
        body = data[3:]
        self.assertEqual(body.count(b"\n"), body.count(b"\r\n"))
        self.assertEqual(body.count(b"\r"), body.count(b"\r\n"))
        text = body.decode("utf-8")
        with open(GUIDE, encoding="utf-8") as f:
            self.assertEqual(text.replace("\r\n", "\n"), f.read())
        for topic, words in GUIDE_TOPICS.items():
            for word in words:
                with self.subTest(topic=topic, word=word):
                    self.assertIn(word, text)

    def test_packing_again_gives_the_same_bytes(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            # Other folders, other file times: none of it may reach the zip.
            guides = [shutil.copy(GUIDE, folder) for folder in (a, b)]
            os.utime(guides[0], (1e9, 1e9))
            first = pack(os.path.join(a, "first.zip"), guides[0])
            second = pack(os.path.join(b, "second.zip"), guides[1])
        self.assertTrue(first == second, "two packings differ")
        with open(PACKAGE, "rb") as f:
            self.assertTrue(f.read() == first, "the build's zip is not what the script packs")


if __name__ == "__main__":
    unittest.main(verbosity=2)
