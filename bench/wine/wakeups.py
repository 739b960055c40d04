#!/usr/bin/env python3
"""How often a resident tavlo.exe wakes up under Wine while nothing happens:
with the pointer away from every note, and with the pointer resting on a note
(while its hint shows, and after the hint has gone).

  python3 bench/wine/wakeups.py [--seconds 10] [--exe build/windows/tavlo.exe]

Needs the windows build. Starts its own Xvfb and Wine prefix as the
end-to-end tests do, with one note on the screen. A wake-up is counted as the
kernel counts a thread's switches (/proc/<pid>/task/*/status, voluntary and
involuntary): each time the program's threads sleep and run again. A message
handled costs at least one (more when it talks to the wine server), so the
figure is an upper bound of the messages and timer events the program handles.
The wine server's switches are given beside them: under Wine most of a
program's calls are round trips to it.

Phases:
  away      --seconds with the pointer in the screen's corner, off every window
  arrival   the first 1.5 s after the pointer came to rest on the note's text:
            the moves, the rest, the hint's first showing (its tip window made)
  showing   the next 3 s, the hint showing
  after     --seconds with the pointer still resting there, from the moment
            the hint has gone (no visible tip window) on

With --strace, the program's waits are also counted with strace (attached to
its threads for each phase): "waits" is the number of times a thread of the
program went to sleep on the wine server or its own wait (poll, ppoll,
select, futex, read of the server's pipe) and was woken, which is a closer
count of wake-ups than the thread switches.
"""

import argparse
import os
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402
from notefiles import default_color_file, default_font_file, note_label_file, note_lines, settings_file  # noqa: E402

NOTE = (300, 300, 240, 90)  # left, top, width, height


def switches(pid):
    """Every thread's context switches so far; None when the process is gone."""
    total = 0
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
    except OSError:
        return None
    return total


def unix_pids(prefix, name):
    """The Unix processes of this Wine prefix whose name starts so."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % entry) as f:
                comm = f.read().strip()
            if not comm.startswith(name):
                continue
            with open("/proc/%s/environ" % entry, "rb") as f:
                if ("WINEPREFIX=%s" % prefix).encode() in f.read().split(b"\0"):
                    found.append(int(entry))
        except OSError:
            continue
    return found


def strace_waits(pid, seconds):
    """Returns how many wait calls the process's threads made in `seconds`."""
    out = os.path.join("/tmp", "tavlo-wakeups-strace-%d.txt" % os.getpid())
    tracer = subprocess.Popen(["strace", "-f", "-c", "-o", out, "-p", str(pid), "-e",
                               "trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,futex,read,recvmsg"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    tracer.send_signal(signal.SIGINT)
    tracer.wait(30)
    calls = {}
    with open(out) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[-1] not in ("total", "syscall") and fields[3].isdigit():
                calls[fields[-1]] = int(fields[3])
    os.remove(out)
    return calls


def tip_visible(program):
    # Top-level windows only: their texts are read from the server's copy,
    # so asking sends the program no message.
    return bool(program.windows_of_class("tooltips_class32"))


def sample(pids, seconds):
    before = {name: switches(pid) for name, pid in pids.items()}
    time.sleep(seconds)
    after = {name: switches(pid) for name, pid in pids.items()}
    return {name: (after[name] - before[name]) / seconds for name in pids if before[name] is not None}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--exe", default=os.environ.get("TAVLO_EXE"))
    parser.add_argument("--strace", action="store_true")
    args = parser.parse_args()

    session = harness.Session(exe=args.exe)
    program = session.program("wakeups")
    try:
        left, top, width, height = NOTE
        program.write("tavlo.xxx", settings_file(left=700, top=40))
        program.write("font.dat", default_font_file())
        program.write("color.dat", default_color_file())
        program.write("Label1.da2", note_lines(left, width, top, height))
        program.write("Label1.dat", note_label_file("じっと置いた指の下の付箋", 1))
        program.xdotool("mousemove", 1, 1)
        program.start()
        program.wait_for_window("TfrmTavlo")
        tavlo = harness.wait_for(lambda: unix_pids(program.prefix, "tavlo.exe"), what="tavlo.exe's Unix process")
        server = unix_pids(program.prefix, "wineserver")
        pids = {"tavlo.exe": tavlo[0]}
        if server:
            pids["wineserver"] = server[0]
        time.sleep(3)  # the start's own work settles

        results = {"away": sample(pids, args.seconds)}

        x, y = left + width // 2, top + height // 2
        program.xdotool("mousemove", x - 20, y)
        program.xdotool("mousemove", x, y)
        results["arrival"] = sample(pids, 1.5)
        results["showing"] = sample(pids, 3.0)
        shown_at_end = tip_visible(program)
        harness.wait_for(lambda: not tip_visible(program), timeout=60, what="the hint to go")
        results["after"] = sample(pids, args.seconds)
        reshown = tip_visible(program)
        waits = {}
        if args.strace:
            waits["after"] = strace_waits(pids["tavlo.exe"], args.seconds)
            program.xdotool("mousemove", x + 20, y)
            program.xdotool("mousemove", x, y)
            time.sleep(1.5)
            waits["showing"] = strace_waits(pids["tavlo.exe"], 3.0)
    finally:
        program.close()
        session.close()

    print("wake-ups per second (thread switches), %s" % (args.exe or "build/windows/tavlo.exe"))
    print("  %-10s %12s %12s" % ("phase", "tavlo.exe", "wineserver"))
    for phase in ("away", "arrival", "showing", "after"):
        r = results[phase]
        print("  %-10s %12.1f %12.1f" % (phase, r.get("tavlo.exe", 0.0), r.get("wineserver", 0.0)))
    print("  (the tip was %s at the end of showing; after: %s)" % (
        "visible" if shown_at_end else "gone", "the tip came back" if reshown else "no tip"))
    for phase, calls in waits.items():
        seconds = 3.0 if phase == "showing" else args.seconds
        print("  strace, %s: %.1f waits/s %s" % (phase, sum(calls.values()) / seconds,
                                                 {k: round(v / seconds, 1) for k, v in calls.items()}))


if __name__ == "__main__":
    main()
