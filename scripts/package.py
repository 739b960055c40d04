#!/usr/bin/env python3
"""Packs the Windows programs and the user guide into the zip a user takes.

    package.py --output tavlo-<version>-win64.zip [--epoch SECONDS] --guide GUIDE EXE...

Everything lies in one folder "Tavlo/" of the zip: the programs and the guide
"使い方.txt", beside which the notes will be kept.  The guide is kept in the
repository as plain UTF-8 with LF; in the package it gets a byte order mark
and CR LF, so that Notepad on any Windows shows it right.

The same inputs give the same zip, byte for byte: the entries are sorted,
every entry carries the release time (--epoch, or else $SOURCE_DATE_EPOCH,
which the build sets to the commit's time) and fixed permissions, and
nothing of the machine or the time of packing goes in.
The build runs this script (the CMake target package_zip); scripts/package.sh
builds and packs in one command.
"""

import argparse
import os
import sys
import time
import zipfile

FOLDER = "Tavlo/"
GUIDE_NAME = "使い方.txt"


def guide_bytes(path):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8")
    if text.startswith("\ufeff"):
        text = text[1:]
    text = text.replace("\r\n", "\n").replace("\n", "\r\n")
    return b"\xef\xbb\xbf" + text.encode("utf-8")


def entry(name, epoch, mode):
    # A zip date is local time without a zone, in steps of two seconds; the
    # release time in UTC is as good as any and the same everywhere.
    epoch = max(epoch, 315532800)
    stamp = time.gmtime(epoch - epoch % 2)
    info = zipfile.ZipInfo(FOLDER + name, date_time=stamp[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 3  # Unix, so that the permissions below are read
    info.external_attr = (0o100000 | mode) << 16
    return info


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--output", required=True)
    parser.add_argument("--epoch", type=int, default=os.environ.get("SOURCE_DATE_EPOCH"))
    parser.add_argument("--guide", required=True)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    if args.epoch is None:
        parser.error("no release time: give --epoch or set SOURCE_DATE_EPOCH")
    args.epoch = int(args.epoch)

    contents = {GUIDE_NAME: (guide_bytes(args.guide), 0o644)}
    for program in args.programs:
        with open(program, "rb") as f:
            contents[os.path.basename(program)] = (f.read(), 0o755)

    partial = args.output + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for name in sorted(contents):
            data, mode = contents[name]
            z.writestr(entry(name, args.epoch, mode), data, compresslevel=9)
    os.replace(partial, args.output)


if __name__ == "__main__":
    sys.exit(main())
