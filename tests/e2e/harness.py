"""Runs the real tavlo.exe under Wine on a private Xvfb display and looks at it.

A Session (one per test file) owns the X server (and any other it is asked
for, one per PC when a test plays two PCs) and a prepared Wine prefix
template.  Each test asks it for a Program: a copy of the template, a fresh
program folder holding a copy of tavlo.exe, and helpers to start the program,
read its windows through inspect.exe, click with the real mouse (xdotool), take
screenshots and watch the folder for file events.  Everything a Program or a
Session started is ended in close(), also when a test fails or the run is
interrupted.

Environment:
  TAVLO_EXE            tavlo.exe under test      (default build/windows/tavlo.exe)
  TAVLO_INSPECT        inspect.exe               (default build/windows/tests/e2e/inspect.exe)
  TAVLO_E2E_ARTIFACTS  screenshots, logs, folder copies (default build/windows/e2e-artifacts)
  TAVLO_E2E_KEEP=1     keep the temporary prefixes and program folders
"""

import atexit
import ctypes
import ctypes.util
import json
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

from notefiles import read_component_stream, split_lines

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

# Waits are for conditions, never fixed sleeps; the deadline only matters when
# something is wrong, so it is generous for a loaded two-core machine.
DEADLINE = 60.0
# What Wine's log says when Wine, not the program, failed to start a process.
WINE_START_FAILURES = (b"failed to map the shared user data", b"failed to start explorer",
                       b"no driver could be loaded")

SCREEN = (1024, 768)

WINE_SETTINGS = r"""Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"ＭＳ Ｐゴシック"="IPAPGothic"
"ＭＳ ゴシック"="IPAGothic"
"MS UI Gothic"="IPAPGothic"

[HKEY_CURRENT_USER\Software\Wine\Explorer]
"Desktop"="Default"

[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]
"Default"="1024x768"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\AeDebug]
"Debugger"=""
"""
# Why each setting: without a window manager, Managed=N keeps Wine from waiting
# 2 s on every destroyed frame window; the replacements give the Japanese faces
# the program asks for real glyphs instead of a vertical or monospaced fallback;
# the virtual desktop gives every test the same 1024 x 768 screen at X (0, 0),
# so Win32 screen coordinates are X root coordinates; an empty debugger makes a
# crash end the process at once instead of hanging in winedbg.


class HarnessError(RuntimeError):
    """The test machinery itself failed (not the program under test)."""


def wait_for(condition, timeout=DEADLINE, interval=0.2, what=None):
    """Calls condition() until it returns something truthy and returns that.

    On timeout fails the test with `what` and the last value seen.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(
                "timed out after %.0f s waiting for %s (last value: %r)"
                % (timeout, what or getattr(condition, "__name__", "a condition"), value))
        time.sleep(interval)


# Wine's GetTickCount is the host's uptime: a start asks whether to launch
# the auto-launch notes only once the system has been up ten minutes.
ASKS_AFTER_UPTIME_S = 600


def uptime_s():
    with open("/proc/uptime") as f:
        return float(f.read().split()[0])


def wait_until_up_for(seconds=ASKS_AFTER_UPTIME_S, margin=5.0):
    """Waits (at most `seconds` plus the margin) until this machine has been
    up `seconds` and a margin more; at once on a machine up longer. Returns
    the seconds waited."""
    waited = max(0.0, seconds + margin - uptime_s())
    if waited:
        print("waiting %.0f s for the system to have been up %d s" % (waited, seconds))
        wait_for(lambda: uptime_s() >= seconds + margin, timeout=seconds + 2 * margin, interval=1.0,
                 what="the system to have been up %d s" % seconds)
    return waited


def wine_path(unix_path):
    """The Z: drive name under which Wine programs see a Unix path."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def run_quietly(command, env, timeout=DEADLINE):
    """Runs a command to its end and returns (exit code, output text).

    Output goes to a file, not a pipe: a Wine command may start helpers
    (explorer, services) that inherit its output and outlive it, and reading
    a pipe to its end would then wait for them.
    """
    with tempfile.TemporaryFile() as output:
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=output,
                                   stderr=subprocess.STDOUT)
        try:
            code = process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            raise HarnessError("%s did not end within %.0f s" % (" ".join(command), timeout)) from None
        output.seek(0)
        return code, output.read().decode("utf-8", "replace")


# inspect.exe's questions that change nothing: asked again when the answer
# fails (on a loaded machine a query has been seen to end with code 1 and no
# output while a dialog's windows were being made).
_QUERIES = {"env", "procs", "windows", "msgbox", "ls", "accname", "foreground"}


def run_inspect(inspect, env, *args):
    """Runs inspect.exe with a Wine environment; its JSON lines as dicts."""
    attempts = 3 if args and args[0] in _QUERIES else 1
    for _ in range(attempts):
        code, text = run_quietly(["wine", inspect] + list(args), env)
        if code == 0:
            break
    if code != 0:
        raise HarnessError("inspect.exe %s failed (%d): %s" % (" ".join(args), code, text[-2000:]))
    return [json.loads(line) for line in text.splitlines() if line.startswith("{")]


# --- cleanup of everything started, also on SIGTERM from ctest's timeout -----

_open_resources = []


def _close_everything():
    while _open_resources:
        resource = _open_resources.pop()
        try:
            resource.close()
        except Exception as error:  # keep cleaning up the rest
            print("harness: cleanup of %r failed: %s" % (resource, error))


def _on_signal(signum, _frame):
    _close_everything()
    os._exit(128 + signum)


atexit.register(_close_everything)
for _sig in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(_sig, _on_signal)


# --- file events -------------------------------------------------------------

class FolderWatch:
    """Records file events in one folder with the kernel's inotify.

    events() returns (event, name) pairs in the order they happened, event
    being "create", "close_write", "moved_from", "moved_to" or "delete".
    """

    _MASKS = [(0x100, "create"), (0x008, "close_write"), (0x040, "moved_from"),
              (0x080, "moved_to"), (0x200, "delete")]
    _IN_NONBLOCK = 0o4000
    _IN_CLOEXEC = 0o2000000

    def __init__(self, folder):
        self._libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
        self._fd = self._libc.inotify_init1(self._IN_NONBLOCK | self._IN_CLOEXEC)
        if self._fd < 0:
            raise HarnessError("inotify_init1: %s" % os.strerror(ctypes.get_errno()))
        mask = 0
        for bit, _name in self._MASKS:
            mask |= bit
        if self._libc.inotify_add_watch(self._fd, os.fsencode(folder), mask) < 0:
            error = ctypes.get_errno()
            os.close(self._fd)
            raise HarnessError("inotify_add_watch: %s" % os.strerror(error))
        self._events = []
        self._seen_at = []
        _open_resources.append(self)

    def events(self):
        self._drain()
        return list(self._events)

    def timed_events(self):
        """(seconds since the epoch, event, name) of each event, the time
        being when this watch read it: as close to the event as the test
        asked for events often."""
        self._drain()
        return [(seen, event, name) for seen, (event, name) in zip(self._seen_at, self._events)]

    def _drain(self):
        while self._fd >= 0 and select.select([self._fd], [], [], 0)[0]:
            try:
                data = os.read(self._fd, 65536)
            except BlockingIOError:
                break
            offset = 0
            while offset < len(data):
                _wd, mask, _cookie, length = struct.unpack_from("iIII", data, offset)
                raw = data[offset + 16:offset + 16 + length].rstrip(b"\0")
                offset += 16 + length
                for bit, name in self._MASKS:
                    if mask & bit:
                        self._events.append((name, raw.decode("utf-8", "replace")))
                        self._seen_at.append(time.time())

    def close(self):
        if self._fd >= 0:
            self._drain()
            os.close(self._fd)
            self._fd = -1
        if self in _open_resources:
            _open_resources.remove(self)


# --- the session: X server and prefix template --------------------------------

def _default(variable, *relative):
    return os.environ.get(variable) or os.path.join(REPO, *relative)


class Display:
    """One Xvfb server, on the first free display number from 90 up."""

    def __init__(self):
        self.name = None
        self._xvfb = None
        _open_resources.append(self)
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        # Xvfb reports its display number on -displayfd once it accepts
        # clients; a number another server holds makes it exit, and the next
        # one is tried.
        for number in range(90, 400):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            read_end, write_end = os.pipe()
            process = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                 "-nolisten", "tcp"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            # Read up to the newline: Xvfb writes number and newline apart and
            # dies if the pipe is closed in between.
            reply = b""
            deadline = time.monotonic() + DEADLINE
            while not reply.endswith(b"\n") and time.monotonic() < deadline:
                if not select.select([read_end], [], [], 1)[0]:
                    continue
                chunk = os.read(read_end, 32)
                if not chunk:
                    break
                reply += chunk
            os.close(read_end)
            if reply.strip() == str(number).encode():
                self._xvfb = process
                self.name = ":%d" % number
                return
            process.kill()
            process.wait()
        raise HarnessError("no free X display found for Xvfb")

    def close(self):
        if self._xvfb is not None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait()
            self._xvfb = None
        if self in _open_resources:
            _open_resources.remove(self)


class Session:
    """One Xvfb display and one Wine prefix template for the tests of a file.
    A test that needs a second screen (a second PC) asks for another
    display(); the session ends it with its own."""

    def __init__(self, exe=None, inspect=None, artifacts=None):
        self.exe = exe or _default("TAVLO_EXE", "build", "windows", "tavlo.exe")
        self.inspect = inspect or _default("TAVLO_INSPECT", "build", "windows", "tests", "e2e", "inspect.exe")
        self.artifacts = artifacts or _default("TAVLO_E2E_ARTIFACTS", "build", "windows", "e2e-artifacts")
        for path in (self.exe, self.inspect):
            if not os.path.isfile(path):
                raise HarnessError("missing %s (build the windows configuration first)" % path)
        self.keep = os.environ.get("TAVLO_E2E_KEEP") == "1"
        self.root = tempfile.mkdtemp(prefix="tavlo-e2e-")
        self.display = None
        self._displays = []
        self._count = 0
        _open_resources.append(self)
        try:
            self.display = self.new_display()
            self.template = os.path.join(self.root, "template")
            self._make_template()
        except BaseException:
            self.close()
            raise

    def new_display(self):
        """Starts another Xvfb server and returns its name (":91")."""
        display = Display()
        self._displays.append(display)
        return display.name

    def base_env(self, display=None):
        env = dict(os.environ)
        env.update({
            "DISPLAY": display or self.display,
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            "LC_ALL": "ja_JP.UTF-8",
            "TZ": "Asia/Tokyo",
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        })
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def _make_template(self):
        env = self.base_env()
        env["WINEPREFIX"] = self.template
        self._run(["wineboot", "-i"], env, 300)
        reg = os.path.join(self.root, "settings.reg")
        with open(reg, "wb") as out:
            out.write(WINE_SETTINGS.replace("\n", "\r\n").encode("utf-16"))
        self._run(["wine", "regedit", "/S", reg], env, 120)
        # The prefix is complete only once the server has written the registry.
        self._run(["wineserver", "-w"], env, 120)
        # Fail here, with a clear message, when the machine is not set up as
        # the tests assume (locale missing, registry not applied).
        facts = run_inspect(self.inspect, env, "env")[0]
        self._run(["wineserver", "-w"], env, 120)
        if facts.get("acp") != 932 or tuple(facts.get("screen", ())) != SCREEN:
            raise HarnessError("Wine prefix not as expected (need code page 932 and a %dx%d desktop; "
                               "is ja_JP.UTF-8 generated?): %r" % (SCREEN + (facts,)))

    @staticmethod
    def _run(command, env, timeout):
        code, text = run_quietly(command, env, timeout)
        if code != 0:
            raise HarnessError("%s failed (%d): %s" % (" ".join(command), code, text[-2000:]))

    def program(self, name, display=None):
        """A fresh prefix and program folder for one test, shown on the
        session's display or on one from new_display(); close() it after."""
        self._count += 1
        return Program(self, name, display)

    def close(self):
        while self._displays:
            self._displays.pop().close()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)
        if self in _open_resources:
            _open_resources.remove(self)


# --- one program under test ----------------------------------------------------

def keep_folder(folder, copy):
    """Copies a program folder to copy (replaced), without its executables.
    Links are copied as links: a test's folder may hold one that leads back
    to the folder itself, or anywhere else on the machine."""
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(folder, copy, symlinks=True, ignore=shutil.ignore_patterns("*.exe"))


class Program:
    """tavlo.exe in its own program folder and its own copy of the prefix."""

    def __init__(self, session, name, display=None):
        self.session = session
        self.display = display or session.display
        self.name = re.sub(r"[^A-Za-z0-9_.-]+", "_", name)
        self.artifacts = os.path.join(session.artifacts, self.name)
        self._processes = []
        self._logs = []
        self._closed = False
        base = os.path.join(session.root, "%02d-%s" % (session._count, self.name))
        self.prefix = base + "-prefix"
        self.folder = base + "-folder"
        # The user's data folder, where Wine keeps the Recycle Bin (its XDG
        # trash): each test sees only what it deleted, and none touches the
        # real one.
        self.data_home = base + "-data"
        self.env = session.base_env(self.display)
        self.env["WINEPREFIX"] = self.prefix
        self.env["XDG_DATA_HOME"] = self.data_home
        shutil.rmtree(self.artifacts, ignore_errors=True)
        os.makedirs(self.artifacts)
        _open_resources.append(self)
        subprocess.run(["cp", "-a", session.template, self.prefix], check=True)
        os.makedirs(self.folder)
        os.makedirs(self.data_home)
        shutil.copy2(session.exe, os.path.join(self.folder, "tavlo.exe"))
        # A warm server makes every inspect.exe call quick while the test
        # polls; -p30 (not "-p 30", which never ends) lets it go later.
        subprocess.run(["wineserver", "-p30"], env=self.env, check=True, timeout=DEADLINE,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # files of the program folder

    @property
    def exe(self):
        return os.path.join(self.folder, "tavlo.exe")

    def path(self, name):
        return os.path.join(self.folder, name)

    def files(self):
        return sorted(os.listdir(self.folder))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def note_label(self, number):
        """The label stored in Label<number>.dat, read as a component stream."""
        return read_component_stream(self.read("Label%d.dat" % number))

    def note_lines(self, number):
        """The lines of Label<number>.da2, as bytes."""
        return split_lines(self.read("Label%d.da2" % number))

    def recycle_bin(self):
        """What the Recycle Bin holds: {name: bytes} of the files in it."""
        files = os.path.join(self.data_home, "Trash", "files")
        if not os.path.isdir(files):
            return {}
        found = {}
        for name in os.listdir(files):
            with open(os.path.join(files, name), "rb") as f:
                found[name] = f.read()
        return found

    def watch(self):
        """Starts recording file events in the program folder (FolderWatch)."""
        return FolderWatch(self.folder)

    # processes

    def start(self, exe=None, cwd=None):
        """Starts tavlo.exe (or another program) the way a user would, in the
        folder of the executable unless cwd says otherwise: the process's
        exit code is the Popen's returncode.

        Wine itself, not the program, now and then fails to start a process
        (the shared user data not mapped, the desktop's explorer or the X
        driver not started: its log says so before any window). Such a
        process is started again, at most twice; a program that fails of
        its own accord is never retried."""
        exe = exe or self.exe
        for attempt in range(3):
            process = self._launch(exe, cwd)
            if attempt == 2 or not self._wine_failed_to_start(process, exe):
                return process
            process.kill()
            process.wait()
            self._processes.remove(process)
        return process

    def _wine_failed_to_start(self, process, exe):
        """Waits until the process has a window or has ended, or its log
        shows that Wine could not start it; true for the last."""
        deadline = time.monotonic() + DEADLINE
        image = os.path.basename(exe)
        while time.monotonic() < deadline:
            with open(process.log_path, "rb") as log:
                if any(failure in log.read() for failure in WINE_START_FAILURES):
                    return True
            if process.poll() is not None or self.windows(image):
                return False
            time.sleep(0.1)
        return False

    def _launch(self, exe, cwd):
        log = open(os.path.join(self.artifacts, "wine-%d.log" % (len(self._logs) + 1)), "wb")
        self._logs.append(log)
        # Wine's own error messages stay on, into the process's log: when a
        # process ends as it should not, they say why.
        env = dict(self.env, WINEDEBUG="-all,err+all")
        process = subprocess.Popen(["wine", exe], cwd=cwd or os.path.dirname(exe), env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
        process.log_path = log.name
        self._processes.append(process)
        return process

    def wait_exit(self, process, timeout=DEADLINE):
        """Waits for a started process to end and returns its exit code."""
        try:
            return process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("process %d still running after %.0f s" % (process.pid, timeout)) from None

    def wait_clean_exit(self, process, what="tavlo.exe", timeout=DEADLINE):
        """Waits for a started process to end with exit code 0; any other
        code fails with what the process wrote, Wine's messages included."""
        code = self.wait_exit(process, timeout)
        if code != 0:
            with open(process.log_path, "rb") as log:
                output = log.read()[-4000:].decode("utf-8", "replace")
            raise AssertionError("exit code of %s: %d, not 0; its output:\n%s" % (what, code, output))

    def inspect(self, *args):
        """Runs inspect.exe in this prefix and returns its JSON lines as dicts."""
        return run_inspect(self.session.inspect, self.env, *args)

    def processes(self, image="tavlo.exe"):
        """Windows process ids of running processes with that image name."""
        return [entry["pid"] for entry in self.inspect("procs", image)]

    def windows(self, image="tavlo.exe", children=False):
        """Top-level windows of the program (z-order, top first); with
        children=True each has a "children" list of all its descendants."""
        entries = self.inspect("windows", image, *(["--children"] if children else []))
        tops = [entry for entry in entries if entry["kind"] == "top"]
        if children:
            for top in tops:
                top["children"] = [entry for entry in entries
                                   if entry["kind"] == "child" and entry["top"] == top["hwnd"]]
        return tops

    def windows_of_class(self, cls, visible=True, children=False):
        return [w for w in self.windows(children=children)
                if w["class"] == cls and (w["visible"] or not visible)]

    def wait_for_window(self, cls, count=1, timeout=DEADLINE, children=False):
        """Waits until exactly `count` visible top-level windows of a class
        exist and returns them."""
        def found():
            windows = self.windows_of_class(cls, children=children)
            return windows if len(windows) == count else None
        return wait_for(found, timeout, what="%d visible %s window(s)" % (count, cls))

    def message_boxes(self, caption):
        return self.inspect("msgbox", caption)

    def folder_listing(self, pattern):
        """File names matching pattern in the order FindFirstFile gives them,
        that is, the order the program itself sees."""
        return [entry["name"] for entry in self.inspect("ls", wine_path(self.path(pattern)))]

    # the real mouse and the screen

    def xdotool(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env, check=True, timeout=DEADLINE,
                       stdout=subprocess.DEVNULL)

    def click(self, x, y, button=1):
        # No "--sync": it waits 15 s when the pointer is already there. The X
        # server delivers the move before the press anyway.
        self.xdotool("mousemove", x, y, "click", button)

    def click_button(self, text, window_class="TfrmMain"):
        """Clicks the push button with this caption in the program's window of
        that class, at its centre, with the real mouse."""
        window = self.wait_for_window(window_class, children=True)[0]
        buttons = [c for c in window["children"] if c["class"].lower() == "button" and c["text"] == text]
        if len(buttons) != 1:
            raise AssertionError("expected one button %r in %s, found %d" % (text, window_class, len(buttons)))
        left, top, right, bottom = buttons[0]["rect"]
        self.click((left + right) // 2, (top + bottom) // 2)

    def screenshot(self, name):
        """Saves what a person would see on the 1024 x 768 screen as
        <artifacts>/<test>/<name>.png and returns the path."""
        path = os.path.join(self.artifacts, name + ".png")
        # A pointer resting on a control would leave a tooltip in the picture.
        self.xdotool("mousemove", SCREEN[0] + 100, SCREEN[1] + 100)
        subprocess.run(["import", "-display", self.display, "-window", "root",
                        "-crop", "%dx%d+0+0" % SCREEN, "+repage", path],
                       check=True, timeout=DEADLINE, stderr=subprocess.DEVNULL)
        return path

    def pixels(self, rect):
        """The screen's pixels inside rect (left, top, right, bottom) as
        bytes, three (red, green, blue) per pixel, row by row."""
        left, top, right, bottom = rect
        self.xdotool("mousemove", SCREEN[0] + 100, SCREEN[1] + 100)
        done = subprocess.run(["import", "-display", self.display, "-window", "root",
                               "-crop", "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage",
                               "-depth", "8", "rgb:-"],
                              check=True, timeout=DEADLINE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return done.stdout

    # the end

    def stop(self):
        """Ends every Windows process in this prefix at once."""
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=DEADLINE,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in self._processes:
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()

    def close(self):
        if self._closed:
            return
        self._closed = True
        try:
            try:
                self.screenshot("at-end")
            except Exception:
                pass
            self.stop()
            subprocess.run(["wineserver", "-w"], env=self.env, timeout=DEADLINE,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            for log in self._logs:
                log.close()
            if os.path.isdir(self.folder):
                # The data files as the program left them, for a look after a failure.
                keep_folder(self.folder, os.path.join(self.artifacts, "folder"))
            if not self.session.keep:
                shutil.rmtree(self.folder, ignore_errors=True)
                shutil.rmtree(self.prefix, ignore_errors=True)
                shutil.rmtree(self.data_home, ignore_errors=True)
            if self in _open_resources:
                _open_resources.remove(self)


# --- unittest glue ---------------------------------------------------------------

_shared = {}


def shared_session():
    """The Session of this test process, made on first use and ended at exit.
    A failure to make it is remembered, so every test reports it at once
    instead of trying again."""
    if "session" not in _shared:
        try:
            _shared["session"] = Session()
        except BaseException as error:
            _shared["session"] = error
    if isinstance(_shared["session"], BaseException):
        raise _shared["session"]
    return _shared["session"]


class ProgramTestCase(unittest.TestCase):
    """Gives every test self.tavlo: a fresh Program (own prefix, own program
    folder with tavlo.exe), closed after the test whatever happened."""

    def setUp(self):
        self.tavlo = shared_session().program("%s.%s" % (type(self).__name__, self._testMethodName))
        self.addCleanup(self.tavlo.close)
