#!/usr/bin/env python3
"""What following the folder costs the user under Wine, while tavlo.exe runs
over 1,000 notes and another writer changes its folder.

  python3 bench/wine/follow_probe.py arrival [--seconds 150] [--exe tavlo.exe]
  python3 bench/wine/follow_probe.py changes [--seconds 60] [--exe tavlo.exe]
  python3 bench/wine/follow_probe.py copies [--seconds 120] [--exe tavlo.exe]
  python3 bench/wine/follow_probe.py bursts [--notes 1000] [--exe tavlo.exe]
  python3 bench/wine/follow_probe.py idle [--notes 1000] [--exe tavlo.exe]

arrival  10,000 new files (5,000 notes) written at once; meanwhile another
         process asks the program for its version every 10 ms
         (tavlo-bench-driver --probe): the longest wait for an answer, the
         waits over 100 ms, and the windows at the end
changes  the same while another version of every note arrives at once
copies   the same while 1,000 Syncthing copies of note 1 arrive at once
bursts   two bursts of 100 changed notes (place and text), one after the
         other once the first is shown, after the machine has been quiet
         for 10 s (the desktop process works long after a start, see
         bench/README.md); after each, the processor time of tavlo.exe, the
         wine server and the desktop process (explorer.exe), from the
         kernel's count (/proc), in 5-second windows
idle     the same processor time after the start until the desktop and
         the wine server have been quiet for 10 s, nothing changed (--exe may name another program that answers the
         driver, tavlo-bench-floor.exe)

Needs the windows build. Starts its own Xvfb and Wine prefix as the
end-to-end tests do.
"""

import argparse
import json
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402
from notefiles import note_label_file, note_lines, settings_file  # noqa: E402

DRIVER = os.path.join(REPO, "build", "windows", "bench", "wine", "tavlo-bench-driver.exe")


def write_note(program, number, text, left, top, stem=None):
    # A temporary file renamed into place, as sync engines write.
    stem = stem or "Label%d" % number
    for name, data in ((stem + ".da2", note_lines(left, 177, top, 33, key="key-%d" % number)),
                       (stem + ".dat", note_label_file(text, number))):
        temporary = program.path(".syncthing.%s.tmp" % name)
        with open(temporary, "wb") as f:
            f.write(data)
        os.replace(temporary, program.path(name))


def processes_of(prefix):
    """{name: [pid]} of tavlo.exe, explorer.exe and the wine server of prefix."""
    found = {}
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if b"WINEPREFIX=" + prefix.encode() + b"\0" not in f.read():
                    continue
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode("utf-8", "replace")
        except OSError:
            continue
        for name in ("tavlo.exe", "explorer.exe", "wineserver"):
            if name in command:
                found.setdefault(name, []).append(pid)
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def sample_cpu(pids, windows, what, until_quiet=False):
    """Prints each process's share of a core in 5-second windows: so many,
    or until_quiet, until two windows in a row where no process took more
    than 3 % (at most that many)."""
    print(what, flush=True)
    before = {name: cpu_seconds(p) for name, p in pids.items()}
    quiet = 0
    for window in range(windows):
        time.sleep(5)
        now = {name: cpu_seconds(p) for name, p in pids.items()}
        shares = {name: (now[name] - before[name]) / 5 * 100 for name in now}
        print("  %3d-%3d s: " % (window * 5, window * 5 + 5) +
              ", ".join("%s %.0f %%" % (name, shares[name]) for name in sorted(now)), flush=True)
        before = now
        quiet = quiet + 1 if max(shares.values()) < 3 else 0
        if until_quiet and quiet == 2:
            return


def shown(program, numbers, top):
    """True once every note of numbers stands at the given top."""
    windows = program.windows_of_class("TfrmTavlo")
    tops = {tuple(w["rect"][:2]) for w in windows}
    return all((10 + n % 800, top) in tops for n in numbers)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("what", choices=["arrival", "changes", "copies", "bursts", "idle"])
    parser.add_argument("--seconds", type=int, default=0)
    parser.add_argument("--notes", type=int, default=1000)
    parser.add_argument("--exe", default=None)
    args = parser.parse_args()
    session = harness.Session(exe=args.exe)
    program = session.program("follow-probe")
    try:
        program.write("tavlo.xxx", settings_file())
        notes = args.notes
        for n in range(1, notes + 1):
            program.write("Label%d.da2" % n, note_lines(10 + n % 800, 177, 20 + n % 600, 33, key="key-%d" % n))
            program.write("Label%d.dat" % n, note_label_file("付箋 %d" % n, n))
        seconds = args.seconds or {"arrival": 150, "changes": 60, "copies": 120, "bursts": 1000, "idle": 900}[args.what]
        probing = args.what in ("arrival", "changes", "copies")
        every = 10 if probing else 1000
        # Files, not pipes: the wine server and the desktop process that the
        # driver's start brings up inherit its standard handles and keep a
        # pipe open after it ends.
        out = open(os.path.join(program.artifacts, "driver.out"), "w+b")
        err = open(os.path.join(program.artifacts, "driver.err"), "w+b")
        driver = subprocess.Popen(
            ["wine", DRIVER, "start", harness.wine_path(program.exe), "key-%d" % notes,
             "--probe", str(seconds), str(every)],
            env=program.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        harness.wait_for(lambda: b"ready" in open(err.name, "rb").read() or driver.poll() is not None,
                         timeout=600, what="the program ready")
        if driver.poll() is not None:
            raise harness.HarnessError("the driver ended: %r" % open(err.name, "rb").read()[-2000:])
        began = time.monotonic()
        if args.what == "arrival":
            for n in range(notes + 1, notes + 5001):
                write_note(program, n, "届いた付箋 %d" % n, 10 + n % 800, 30 + n % 600)
            print("10,000 files written in %.1f s" % (time.monotonic() - began), flush=True)
        elif args.what == "changes":
            for n in range(1, notes + 1):
                write_note(program, n, "変わった付箋 %d" % n, 10 + n % 800, 40 + n % 600)
            print("%d files written in %.1f s" % (2 * notes, time.monotonic() - began), flush=True)
        elif args.what == "copies":
            # One device's copies, a second apart, as a clash met again and again.
            for i in range(1, 1001):
                stem = "Label1.sync-conflict-20261215-%02d%02d%02d-ABCDEFG" % (i // 3600, i // 60 % 60, i % 60)
                write_note(program, notes + i, "写し %d" % i, 10 + i % 800, 50 + i % 600, stem)
            print("2000 files written in %.1f s" % (time.monotonic() - began), flush=True)
        elif args.what == "idle":
            sample_cpu(processes_of(program.prefix), 170, "after the start", until_quiet=True)
        else:
            pids = processes_of(program.prefix)
            sample_cpu(pids, 120, "before the bursts", until_quiet=True)
            for burst, top in ((1, 500), (2, 520)):
                numbers = range(burst * 100, burst * 100 + 100)
                written = time.monotonic()
                for n in numbers:
                    write_note(program, n, "変わった付箋 %d" % n, 10 + n % 800, top)
                harness.wait_for(lambda: shown(program, numbers, top), timeout=120,
                                 what="burst %d shown" % burst)
                print("burst %d shown %.1f s after it was written" % (burst, time.monotonic() - written),
                      flush=True)
                sample_cpu(pids, 12, "after burst %d" % burst)
        if not probing:
            # Only the processor time counts here: the program ends with the prefix.
            driver.kill()
            driver.wait()
            return
        # A program that answers no one for minutes keeps the driver waiting
        # (it gives up after 10 minutes without an answer).
        driver.wait(timeout=seconds + 900)
        report = json.loads(open(out.name, "rb").read().decode().strip().splitlines()[-1])
        print(json.dumps({k: report[k] for k in ("longest_wait", "asked", "windows", "slow_waits")}))
    finally:
        program.close()
        session.close()


if __name__ == "__main__":
    main()
