"""A release build is small and the same every time: no link time in the
headers, no symbols, no folder of the build machine inside, and a second
build of the same sources in another folder gives the same bytes for the
three programs and the zip.

The second build configures a copy of the sources and builds only the three
programs and the package: a few minutes on two cores.

Environment (set by tests/release/CMakeLists.txt):
  TAVLO_EXES, TAVLO_PACKAGE   the build's three programs and its zip
  TAVLO_BUILD_DIR             that build's folder
  TAVLO_CMAKE, TAVLO_GENERATOR, TAVLO_TOOLCHAIN, TAVLO_BUILD_TYPE
                              how to configure the second build like the first
  TAVLO_VERSION_BUILD, TAVLO_SOURCE_DATE_EPOCH
                              the version and release time the first used
  TAVLO_REPRO_KEEP=1          keep the second build's folder
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources as pe  # noqa: E402

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
EXES = [p for p in os.environ.get("TAVLO_EXES", "").split(";") if p]
PACKAGE = os.environ.get("TAVLO_PACKAGE", "")
BUILD_DIR = os.environ.get("TAVLO_BUILD_DIR", "")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))


class ReleaseFlags(unittest.TestCase):
    def setUp(self):
        if len(EXES) != 3 or not BUILD_DIR:
            self.skipTest("TAVLO_EXES or TAVLO_BUILD_DIR not set")

    def test_no_link_time_no_symbols_no_build_folder_inside(self):
        folders = {os.path.realpath(REPO), os.path.realpath(BUILD_DIR)}
        for exe in EXES:
            with self.subTest(exe=os.path.basename(exe)):
                data = read(exe)
                image = pe.Image(data)
                self.assertEqual(image.timestamp, 0)
                (pe_offset,) = struct.unpack_from("<I", data, 0x3C)
                symbols, count = struct.unpack_from("<II", data, pe_offset + 4 + 8)
                self.assertEqual((symbols, count), (0, 0), "not stripped")
                self.assertNotIn(".debug_info", [name for name, _, _, _ in image.sections])
                for folder in folders:
                    for encoded in (folder.encode(), folder.encode("utf-16-le")):
                        self.assertNotIn(encoded, data, folder)


class SecondBuild(unittest.TestCase):
    def setUp(self):
        needed = ["TAVLO_CMAKE", "TAVLO_GENERATOR", "TAVLO_TOOLCHAIN", "TAVLO_BUILD_TYPE",
                  "TAVLO_VERSION_BUILD", "TAVLO_SOURCE_DATE_EPOCH"]
        missing = [name for name in needed if name not in os.environ]
        if missing or len(EXES) != 3 or not PACKAGE:
            self.skipTest("not set: " + " ".join(missing or ["TAVLO_EXES/TAVLO_PACKAGE"]))

    def test_another_folder_builds_the_same_programs_and_zip(self):
        top = tempfile.mkdtemp(prefix="tavlo-repro-")
        try:
            # Another depth, another name, the build outside the sources.
            source = os.path.join(top, "elsewhere", "checkout-of-tavlo")
            build = os.path.join(top, "out")
            shutil.copytree(REPO, source, symlinks=True, ignore=shutil.ignore_patterns(
                ".git", "build", "run", "Testing", "__pycache__", "*.pyc"))
            env = dict(os.environ)
            env.pop("SOURCE_DATE_EPOCH", None)  # the build sets its own
            cmake = os.environ["TAVLO_CMAKE"]
            subprocess.run([
                cmake, "-S", source, "-B", build, "-G", os.environ["TAVLO_GENERATOR"],
                "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(
                    source, os.path.relpath(os.environ["TAVLO_TOOLCHAIN"], REPO)),
                "-DCMAKE_BUILD_TYPE=" + os.environ["TAVLO_BUILD_TYPE"],
                "-DTAVLO_VERSION_BUILD=" + os.environ["TAVLO_VERSION_BUILD"],
                "-DTAVLO_SOURCE_DATE_EPOCH=" + os.environ["TAVLO_SOURCE_DATE_EPOCH"],
            ], check=True, env=env, stdout=subprocess.DEVNULL)
            subprocess.run([cmake, "--build", build, "-j2", "--target", "tavlo", "tavlo-cmd",
                            "tavlo-notes", "package_zip"], check=True, env=env,
                           stdout=subprocess.DEVNULL)
            pairs = [(exe, os.path.join(build, os.path.basename(exe))) for exe in EXES]
            pairs.append((PACKAGE, os.path.join(build, os.path.basename(PACKAGE))))
            for ours, theirs in pairs:
                with self.subTest(file=os.path.basename(ours)):
                    a, b = read(ours), read(theirs)
                    self.assertTrue(a == b, "%s differs from byte %d on (%d and %d bytes)" % (
                        os.path.basename(ours), first_difference(a, b), len(a), len(b)))
        finally:
            if os.environ.get("TAVLO_REPRO_KEEP") == "1":
                print("kept", top)
            else:
                shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    unittest.main(verbosity=2)
