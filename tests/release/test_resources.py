"""The resources of the built programs, read from the executables as Windows
reads them: the manifest, the version information and the icon.

Environment (set by tests/release/CMakeLists.txt):
  TAVLO_EXES     the three executables, separated by ";"
  TAVLO_VERSION  the version the build gave them (1.33.N.0)
  TAVLO_ICON     src/app/resources/tavlo.ico
"""

import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources as pe  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EXES = [p for p in os.environ.get("TAVLO_EXES", "").split(";") if p]
VERSION = os.environ.get("TAVLO_VERSION", "")
ICON = os.environ.get("TAVLO_ICON", os.path.join(REPO, "src", "app", "resources", "tavlo.ico"))

DESCRIPTIONS = {
    "tavlo.exe": "Tavlo 付箋",
    "tavlo-cmd.exe": "Tavlo 付箋をコマンドで操作",
    "tavlo-notes.exe": "Tavlo 付箋フォルダーの読み出し",
}

ASM1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPAT = "{urn:schemas-microsoft-com:compatibility.v1}"
WS2017 = "{http://schemas.microsoft.com/SMI/2017/WindowsSettings}"

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}
ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
JAPANESE = 0x0411


def local(tag):
    return tag.rsplit("}", 1)[-1]


class ProgramResources(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if len(EXES) != 3:
            raise unittest.SkipTest("TAVLO_EXES names no three programs")
        cls.resources = {os.path.basename(p): pe.resources(p) for p in EXES}

    def of_type(self, exe, kind):
        return {k: v for k, v in self.resources[exe].items() if k[0] == kind}

    def test_manifest_keeps_coordinates_and_asks_for_gdi_scaling_and_common_controls_6(self):
        for exe in DESCRIPTIONS:
            with self.subTest(exe=exe):
                manifests = self.of_type(exe, pe.RT_MANIFEST)
                self.assertEqual([k[1] for k in manifests], [1], "one manifest, id 1")
                root = ET.fromstring(next(iter(manifests.values())))
                self.assertEqual(root.tag, ASM1 + "assembly")
                self.assertEqual(root.get("manifestVersion"), "1.0")

                identity = root.find(ASM1 + "assemblyIdentity")
                self.assertEqual(identity.get("version"), VERSION)
                self.assertEqual(identity.get("type"), "win32")

                levels = [e for e in root.iter() if local(e.tag) == "requestedExecutionLevel"]
                self.assertEqual([(e.get("level"), e.get("uiAccess")) for e in levels],
                                 [("asInvoker", "false")])

                controls = root.findall(
                    f"{ASM1}dependency/{ASM1}dependentAssembly/{ASM1}assemblyIdentity")
                self.assertEqual(
                    [(c.get("name"), c.get("version"), c.get("publicKeyToken"), c.get("type"))
                     for c in controls],
                    [("Microsoft.Windows.Common-Controls", "6.0.0.0", "6595b64144ccf1df", "win32")])

                systems = root.findall(f"{COMPAT}compatibility/{COMPAT}application/{COMPAT}supportedOS")
                self.assertEqual({s.get("Id").lower() for s in systems}, SUPPORTED_OS)

                scaling = root.findall(
                    f"{ASM3}application/{ASM3}windowsSettings/{WS2017}gdiScaling")
                self.assertEqual([s.text.strip() for s in scaling], ["true"])

                # Coordinates stay pixels: no DPI awareness; texts are converted
                # by the program: no code page for the process.
                for name in ("dpiAware", "dpiAwareness", "activeCodePage"):
                    self.assertEqual([e for e in root.iter() if local(e.tag) == name], [], name)

    def test_version_information_in_japanese_with_the_build_version(self):
        numbers = tuple(int(n) for n in VERSION.split("."))
        self.assertEqual(numbers[:2], (1, 33))
        self.assertEqual(numbers[3], 0)
        for exe, description in DESCRIPTIONS.items():
            with self.subTest(exe=exe):
                versions = self.of_type(exe, pe.RT_VERSION)
                self.assertEqual([(k[1], k[2]) for k in versions], [(1, JAPANESE)])
                info = pe.version_info(next(iter(versions.values())))
                self.assertEqual(info["fixed"], (numbers, numbers, 1))  # VFT_APP
                self.assertEqual(list(info["strings"]), ["041104B0"])
                strings = info["strings"]["041104B0"]
                self.assertEqual(strings["FileDescription"], description)
                self.assertEqual(strings["ProductName"], "Tavlo")
                self.assertEqual(strings["OriginalFilename"], exe)
                self.assertEqual(strings["InternalName"], exe[:-4])
                self.assertEqual(strings["FileVersion"], VERSION)
                self.assertEqual(strings["ProductVersion"], VERSION)
                self.assertIn("Tavlo", strings["CompanyName"])
                self.assertEqual(info["translation"], [(JAPANESE, 1200)])

    def test_build_number_is_the_commit_count_when_git_knows_it(self):
        if not os.path.exists(os.path.join(REPO, ".git")):
            self.skipTest("no git checkout")
        try:
            subprocess.run(["git", "-C", REPO, "rev-parse", "HEAD"], check=True,
                           capture_output=True)
        except (OSError, subprocess.CalledProcessError):
            self.skipTest("git cannot read the checkout")
        # Counted when the build was configured, so at most today's count.
        count = int(subprocess.run(["git", "-C", REPO, "rev-list", "--count", "HEAD"],
                                   check=True, capture_output=True, text=True).stdout)
        build = int(VERSION.split(".")[2])
        self.assertGreater(build, 0)
        self.assertLessEqual(build, count)

    def test_icon_holds_every_size_of_the_icon_file(self):
        with open(ICON, "rb") as f:
            images = pe.icon_file(f.read())
        self.assertEqual([w for w, _, _ in images], ICON_SIZES)
        for exe in DESCRIPTIONS:
            with self.subTest(exe=exe):
                groups = self.of_type(exe, pe.RT_GROUP_ICON)
                self.assertEqual([k[1] for k in groups], ["MAINICON"])
                entries = pe.group_icon(next(iter(groups.values())))
                self.assertEqual([(w, h, bits) for w, h, bits, _, _ in entries],
                                 [(s, s, 32) for s in ICON_SIZES])
                icons = self.of_type(exe, pe.RT_ICON)
                for (w, _, _, size, ident), (_, _, data) in zip(entries, images):
                    stored = [v for k, v in icons.items() if k[1] == ident]
                    self.assertEqual(stored, [data], f"{w} px")
                    self.assertEqual(size, len(data))


class IconFile(unittest.TestCase):
    def test_large_images_are_png_without_dates_and_small_ones_32_bit_bitmaps(self):
        with open(ICON, "rb") as f:
            images = pe.icon_file(f.read())
        for w, h, data in images:
            with self.subTest(size=w):
                self.assertEqual(w, h)
                if w >= 64:
                    self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
                    chunks, at = [], 8
                    while at < len(data):
                        length = int.from_bytes(data[at:at + 4], "big")
                        chunks.append(data[at + 4:at + 8])
                        at += 12 + length
                    self.assertEqual(sorted(set(chunks)), [b"IDAT", b"IEND", b"IHDR"])
                    self.assertEqual(int.from_bytes(data[16:20], "big"), w)
                else:
                    header = int.from_bytes(data[0:4], "little")
                    width = int.from_bytes(data[4:8], "little")
                    height = int.from_bytes(data[8:12], "little")
                    bits = int.from_bytes(data[14:16], "little")
                    self.assertEqual((header, width, height, bits), (40, w, 2 * w, 32))

    def test_the_script_draws_exactly_the_committed_icon(self):
        with tempfile.TemporaryDirectory() as tmp:
            made = os.path.join(tmp, "tavlo.ico")
            subprocess.run([sys.executable, os.path.join(REPO, "scripts", "make_icon.py"), made],
                           check=True)
            with open(made, "rb") as f, open(ICON, "rb") as g:
                self.assertTrue(f.read() == g.read(),
                                "src/app/resources/tavlo.ico differs from what "
                                "scripts/make_icon.py draws: run the script and commit its output")


if __name__ == "__main__":
    unittest.main(verbosity=2)
