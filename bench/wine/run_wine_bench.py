#!/usr/bin/env python3
"""The benchmarks of the real tavlo.exe under Wine, each beside its floor.

  python3 bench/wine/run_wine_bench.py [--notes 1000,5000] [--repetitions 5]
                                       [--commands 2000]

Needs the windows build (cmake --preset windows && cmake --build --preset
windows). Starts its own Xvfb and Wine prefix as the end-to-end tests do.

Figures (median of the repetitions; the program and its floor alternate in a
random order, so a change in the machine's load falls on both alike):
  start-up   launch until the note that carries the last key answers through
             the command interface; floor: tavlo-bench-floor.exe, which reads,
             shows and rewrites the same notes and answers the same question;
             processor time by the kernel's count (/proc) of every process
             of the prefix and the X server, taken when that note answers
  commands   round trips per second from a second process for command 0,
             command 2 (with its save) and command 13 among the largest
             folder; floor: a bare message round trip to a window that does
             nothing
  resources  working set, private bytes, windows and handles of tavlo.exe
             with one note and with the largest folder, and so per note

Program folders go to $TAVLO_BENCH_DIR, else /dev/shm, else the temporary
folder. Only the ratios carry over between machines.
"""

import argparse
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402
from notefiles import note_label_file, note_lines, settings_file  # noqa: E402

BUILD = os.path.join(REPO, "build", "windows")
TAVLO = os.environ.get("TAVLO_EXE") or os.path.join(BUILD, "tavlo.exe")
DRIVER = os.path.join(BUILD, "bench", "wine", "tavlo-bench-driver.exe")
FLOOR = os.path.join(BUILD, "bench", "wine", "tavlo-bench-floor.exe")

# Windows' default per-process quota of USER objects (USERProcessHandleQuota):
# the limit a program with many windows meets first.
USER_QUOTA = 10000


def base_dir():
    for candidate in (os.environ.get("TAVLO_BENCH_DIR"), "/dev/shm"):
        if candidate and os.path.isdir(candidate):
            return candidate
    return None


def key(number):
    return "key-%d" % number


def write_notes(folder, count):
    """Notes 1 ... count as the program keeps them, each with its own key."""
    os.makedirs(folder)
    with open(os.path.join(folder, "tavlo.xxx"), "wb") as f:
        f.write(settings_file())
    for i in range(1, count + 1):
        text = "会議の資料を金曜までに用意する。\n部屋は三階の会議室、番号 %d" % i
        with open(os.path.join(folder, "Label%d.da2" % i), "wb") as f:
            f.write(note_lines(10 + (i * 7) % 800, 177, 20 + (i * 13) % 600, 33, key=key(i)))
        with open(os.path.join(folder, "Label%d.dat" % i), "wb") as f:
            f.write(note_label_file(text, i))


def _cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return 0.0


def _belongs_to(pid, prefix):
    try:
        with open("/proc/%d/environ" % pid, "rb") as f:
            return ("WINEPREFIX=%s" % prefix).encode() in f.read().split(b"\0")
    except OSError:
        return False


class Bench:
    def __init__(self):
        for path in (TAVLO, DRIVER, FLOOR):
            if not os.path.isfile(path):
                raise SystemExit("missing %s: build the windows configuration first" % path)
        self.root = tempfile.mkdtemp(prefix="tavlo-wine-bench-", dir=base_dir())
        self.session = harness.Session(exe=TAVLO)
        self.env = self.session.base_env()
        self.env["WINEPREFIX"] = os.path.join(self.root, "prefix")
        subprocess.run(["cp", "-a", self.session.template, self.env["WINEPREFIX"]], check=True)
        self.templates = {}
        self.runs = 0

    def notes(self, count):
        if count not in self.templates:
            folder = os.path.join(self.root, "notes-%d" % count)
            write_notes(folder, count)
            self.templates[count] = folder
        return self.templates[count]

    def processor_seconds(self):
        """Processor seconds used so far, by the kernel's count, by every
        process of this prefix (the program, the wine server, the desktop and
        Wine's other services), by name, and by the X server. Wine's own
        GetProcessTimes undercounts a program many times over. The driver is
        left out: it only waits and asks."""
        parts = {"Xvfb": _cpu_seconds(self.session._displays[0]._xvfb.pid)}
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            pid = int(entry)
            try:
                with open("/proc/%d/comm" % pid) as f:
                    name = f.read().strip()
            except OSError:
                continue
            if name.startswith("tavlo-bench") or not _belongs_to(pid, self.env["WINEPREFIX"]):
                continue
            parts[name] = parts.get(name, 0.0) + _cpu_seconds(pid)
        return parts

    def fresh_session(self):
        """A new wine server and desktop for the next launch: what one
        launch leaves behind in them (the windows of thousands of notes
        torn down at once) would otherwise slow the next ones."""
        # Now and then (seen three times in some eighty sessions) the first
        # program of a new wine server never gets its window while the
        # desktop starts beside it: such a session is ended and made again.
        for attempt in range(3):
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=harness.DEADLINE)
            subprocess.run(["wineserver", "-p60"], env=self.env, check=True, timeout=harness.DEADLINE,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # Starts the desktop, so that no timed launch pays for it.
            try:
                self.run(FLOOR, 0, "--bare", "1", fresh=False, timeout=120)
                return
            except (harness.HarnessError, SystemExit) as failure:
                print("fresh session failed (%s); starting another" % failure, flush=True)
        raise SystemExit("no Wine session could be started")

    def run(self, exe, count, *options, wait_key=None, fresh=True, timeout=1800):
        """One launch in a fresh copy of the folder of `count` notes."""
        if fresh:
            self.fresh_session()
        self.runs += 1
        folder = os.path.join(self.root, "run-%d" % self.runs)
        if count:
            shutil.copytree(self.notes(count), folder)
        else:
            os.makedirs(folder)
        program = os.path.join(folder, "tavlo.exe")
        shutil.copy2(exe, program)
        try:
            wanted = wait_key or (key(count) if count else "-")
            marker = os.path.join(folder, "started")
            before = self.processor_seconds()
            with tempfile.TemporaryFile() as output:
                process = subprocess.Popen(
                    ["wine", DRIVER, "start", harness.wine_path(program), wanted,
                     "--pause", harness.wine_path(marker)] + list(options),
                    env=self.env, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
                try:
                    # The start is over when the driver makes the marker; every
                    # process's time is taken then, before any command.
                    begun = time.monotonic()
                    while not os.path.exists(marker) and process.poll() is None:
                        if time.monotonic() - begun > timeout:
                            raise harness.HarnessError("the start did not end within %.0f s" % timeout)
                        time.sleep(0.005)
                    at_start = self.processor_seconds()
                    with open(marker + ".go", "w"):
                        pass
                    code = process.wait(timeout)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                after = self.processor_seconds()
                output.seek(0)
                text = output.read().decode("utf-8", "replace")
            lines = [line for line in text.splitlines() if line.startswith("{")]
            if code != 0 or not lines:
                raise SystemExit("driver failed (%d): %s" % (code, text[-2000:]))
            result = {}
            for line in lines:
                result.update(json.loads(line))
            result.pop("after_pause", None)
            # What Wine itself reports for the program, kept to show how far
            # it is off.
            result["wine_reported_cpu_seconds"] = result.pop("cpu_seconds")
            spent = {name: seconds - before.get(name, 0.0) for name, seconds in at_start.items()}
            program_name = os.path.basename(program)
            result["cpu_seconds"] = spent.get(program_name, 0.0)
            for name, seconds in spent.items():
                result["cpu_" + name] = seconds
            result["support_cpu_seconds"] = sum(spent.values()) - result["cpu_seconds"]
            # The commands, and the program's end, apart from the start.
            result["after_start_cpu_seconds"] = sum(after.values()) - sum(at_start.values())
            return result
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    def close(self):
        subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.session.close()
        shutil.rmtree(self.root, ignore_errors=True)


def median(results, field):
    return statistics.median(r[field] for r in results)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--notes", default="1000,5000")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--commands", type=int, default=2000)
    args = parser.parse_args()
    counts = [int(n) for n in args.notes.split(",")]
    largest = max(counts)

    bench = Bench()
    try:
        # Wine's first launches of a prefix are slow; neither side pays them.
        bench.run(TAVLO, 1)

        results = {}
        for count in counts:
            # With the largest folder each launch goes on, once its notes are
            # up, to the round trips: commands for tavlo, bare messages to the
            # floor program's window, which ignores them.
            extra = {"tavlo": [], "floor": []}
            if count == largest:
                extra = {"tavlo": ["--commands", str(args.commands)], "floor": ["--bare", str(args.commands)]}
            plan = ["tavlo", "floor"] * args.repetitions
            random.shuffle(plan)
            results[count] = {"tavlo": [], "floor": []}
            for side in plan:
                first = not results[count][side]
                options = extra[side] + (["--resources"] if first and count == largest else [])
                result = bench.run(TAVLO if side == "tavlo" else FLOOR, count, *options)
                result["total_cpu_seconds"] = result["cpu_seconds"] + result["support_cpu_seconds"]
                results[count][side].append(result)
                print("%5d notes %-5s %8.3f s  cpu %7.3f s" % (
                    count, side, result["start_seconds"], result["total_cpu_seconds"]), flush=True)
        one = bench.run(TAVLO, 1, "--resources")
        floor_one = bench.run(FLOOR, 1, "--resources")
    finally:
        bench.close()

    print()
    print("%-28s %12s %12s %7s %12s %12s %7s" % ("figure", "tavlo", "floor", "ratio", "cpu", "cpu floor",
                                                 "ratio"))
    medians = {}
    for count in counts:
        t = {side: median(results[count][side], "start_seconds") for side in ("tavlo", "floor")}
        c = {side: median(results[count][side], "total_cpu_seconds") for side in ("tavlo", "floor")}
        medians[count] = t
        print("%-28s %10.3f s %10.3f s %6.2fx %10.3f s %10.3f s %6.2fx" % (
            "start-up, %d notes" % count, t["tavlo"], t["floor"], t["tavlo"] / t["floor"],
            c["tavlo"], c["floor"], c["tavlo"] / c["floor"]))
    if len(counts) > 1:
        small = min(counts)
        print("growth %d -> %d notes (%.1fx the notes): tavlo %.2fx, floor %.2fx" % (
            small, largest, largest / small, medians[largest]["tavlo"] / medians[small]["tavlo"],
            medians[largest]["floor"] / medians[small]["floor"]))
    bare = median(results[largest]["floor"], "bare_per_second")
    for name, field in (("command 0", "version_per_second"), ("command 2 (saves)", "bounds_per_second"),
                        ("command 13, %d notes" % largest, "find_per_second")):
        rate = median(results[largest]["tavlo"], field)
        print("%-28s %10.0f/s %10.0f/s %6.2fx   (time per command / time per bare round trip)" % (
            name, rate, bare, bare / rate))
    print("(cpu: by the kernel's count, until the last note answered: the program's processor time and that\n"
          " of every other process of the prefix (the wine server, the desktop, Wine's services) and the X server;\n"
          " the commands are not in it)")
    for count in counts:
        share = {side: median(results[count][side], "cpu_seconds") for side in ("tavlo", "floor")}
        told = median(results[count]["tavlo"], "wine_reported_cpu_seconds")
        print("  %d notes: the program's own %.3f s (floor %.3f s); Wine's GetProcessTimes said %.3f s" % (
            count, share["tavlo"], share["floor"], told))
    print()
    per = max(largest - 1, 1)
    many = results[largest]["tavlo"][0]
    floor_many = results[largest]["floor"][0]
    print("resources with 1 and with %d notes, and per note:" % largest)
    print("  %-16s %10s %10s %10s   %10s" % ("", "1 note", "%d notes" % largest, "per note", "floor/note"))
    for field, scale in (("working_set", 1024), ("private_bytes", 1024), ("windows", 1),
                         ("kernel_handles", 1), ("user_objects", 1), ("gdi_objects", 1)):
        a, b = one[field] / scale, many[field] / scale
        fa, fb = floor_one[field] / scale, floor_many[field] / scale
        unit = " KiB" if scale > 1 else ""
        print("  %-16s %10.0f %10.0f %10.2f   %10.2f%s" % (field, a, b, (b - a) / per, (fb - fa) / per, unit))
    windows_per_note = (many["windows"] - one["windows"]) / per
    if windows_per_note > 0:
        print("  notes before the default quota of %d USER objects per process: about %d "
              "(counting windows only)" % (USER_QUOTA, USER_QUOTA / windows_per_note))
    if many["gdi_objects"] == 0:
        print("  (Wine counts no USER or GDI objects: GetGuiResources gives 0 there.)")


if __name__ == "__main__":
    main()
