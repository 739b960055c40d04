"""Input that plain xdotool cannot give reliably under Wine: typed Japanese
text and files dropped from outside.

Typing: xdotool types a character missing from the keyboard map by binding it
to a spare key for one press and unbinding it at once, and Wine loses such
characters: its table of virtual keys is rebuilt only when it handles the
mapping change, which a running program may do after the key press has
already been turned into nothing (seen: the whole first word lost). So the
characters a test will type are bound before the program starts, and the
program's Wine reads them with the rest of the keyboard map. Wine hands out
its few spare virtual keys in keycode order and runs out near keycode 160 on
Xvfb's map, so only low keycodes serve: MAX_KEYS characters other than plain
ASCII per program run.

Dropping: Wine takes a drop through the X drag-and-drop protocol (XDND), so a
small X client here plays the drag source: it owns the XdndSelection, sends
enter, position and drop to the program's own X window and hands over the
files as a text/uri-list.

The X side needs python3-xlib. It runs in a child process of an interpreter
that has it (the system python3 when the one running the tests lacks it);
run as a script, this file is that child:

  xinput.py keys <display> <text>     bind the characters of text to spare keys
                                      (and unbind the rest of the spare keys),
                                      print "bound", stay connected until the
                                      end of stdin
  xinput.py drop <display> <left> <top> <width> <height> <x> <y> <path>...
                                      drop the files on the mapped X window
                                      with that place and size, at root (x, y);
                                      prints a JSON line with what happened
"""

import json
import os
import select
import subprocess
import sys

# Keys taken below the point where Wine runs out of spare virtual keys: free
# ones and those of vendor keys (volume, browser and the like, keysyms
# 0x1008FExx-0x1008FFxx) that no test presses.
MAX_KEYS = 16
LAST_USABLE_KEYCODE = 160
VENDOR_KEYSYMS = range(0x1008FE00, 0x10090000)
# Keysyms of Unicode characters of the basic plane: the ones bound to spare
# keys here (the vendor keysyms 0x1008FExx and up lie above them).
UNICODE_KEYSYM = 0x1000000
UNICODE_KEYSYMS = range(UNICODE_KEYSYM + 0x100, UNICODE_KEYSYM + 0x10000)

_HERE = os.path.dirname(os.path.abspath(__file__))


# --- the test side ---------------------------------------------------------------

def _interpreter():
    import importlib.util
    if importlib.util.find_spec("Xlib"):
        return sys.executable
    for candidate in ("/usr/bin/python3", "/usr/local/bin/python3"):
        if os.path.exists(candidate) and subprocess.run(
                [candidate, "-c", "import Xlib"], stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL).returncode == 0:
            return candidate
    raise RuntimeError("no python3 with python3-xlib found (apt-get install python3-xlib)")


def _helper(program, *args, timeout=90):
    done = subprocess.run([_interpreter(), os.path.join(_HERE, "xinput.py")] + [str(a) for a in args],
                          env=program.env, stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout)
    if done.returncode != 0:
        raise RuntimeError("xinput.py %s failed: %s" % (args[0], done.stderr.decode("utf-8", "replace")))
    return done.stdout.decode("utf-8")


def keysym_of(char):
    code = ord(char)
    if 0x20 <= code <= 0x7E or 0xA0 <= code <= 0xFF:
        return code
    return UNICODE_KEYSYM + code


def _extra_chars(texts):
    chars = []
    for text in texts:
        for char in text:
            if ord(char) > 0x7E and char not in chars:
                chars.append(char)
    return chars


class KeyBinding:
    """The helper process that bound the keys; it keeps a connection to the X
    server open until close(). Xvfb resets its keyboard map when its last
    client leaves, which happens between tests, when no Wine program runs."""

    def __init__(self, program, chars):
        import harness
        self._harness = harness
        self._process = subprocess.Popen(
            [_interpreter(), os.path.join(_HERE, "xinput.py"), "keys", program.display, "".join(chars)],
            env=program.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        harness._open_resources.append(self)
        line = b""
        if select.select([self._process.stdout], [], [], harness.DEADLINE)[0]:
            line = self._process.stdout.readline()
        if line.strip() != b"bound":
            error = self._process.stderr.read().decode("utf-8", "replace")
            self.close()
            raise RuntimeError("xinput.py keys failed: %s" % error)

    def close(self):
        if self._process.poll() is None:
            self._process.stdin.close()
            try:
                self._process.wait(30)
            except subprocess.TimeoutExpired:
                self._process.kill()
                self._process.wait()
        for stream in (self._process.stdout, self._process.stderr):
            stream.close()
        if self in self._harness._open_resources:
            self._harness._open_resources.remove(self)


def bind_keys(program, *texts):
    """Binds the characters of texts that are not on the keyboard to spare
    keys, for type_text, and returns the KeyBinding to close after the test.
    Call it before program.start(): a program that is already running would
    not see the new keys reliably."""
    chars = _extra_chars(texts)
    if len(chars) > MAX_KEYS:
        raise ValueError("%d characters to bind (%s), at most %d fit" % (len(chars), "".join(chars), MAX_KEYS))
    if program.processes():
        raise RuntimeError("bind_keys after the program started; its Wine would miss the new keys")
    binding = KeyBinding(program, chars)
    program._bound_chars = set(chars)
    return binding


def type_text(program, text, shown, already="", newline="\r\n", timeout=60):
    """Types text into the focused window of the program with the real
    keyboard, then waits until shown() (the target's text as the program
    holds it) is already + text, with each LF typed as Return showing as
    `newline`. The characters beyond ASCII must have been bound with
    bind_keys before the program started."""
    from harness import wait_for
    missing = set(_extra_chars([text])) - getattr(program, "_bound_chars", set())
    if missing:
        raise RuntimeError("bind_keys(program, ...) before start must include %s" % "".join(sorted(missing)))
    program.xdotool("type", "--delay", 30, text)
    expected = already + text.replace("\n", newline)
    wait_for(lambda: shown() == expected, timeout, what="the typed text %r to arrive" % expected)


def drop_files(program, rect, point, paths):
    """Drops files (Unix paths) on the program's top-level window with the
    screen rectangle rect (left, top, right, bottom) at the screen point, as a
    file manager would. Returns what the drag source saw, as booleans:
    "aware" (the window takes drops), "accepted" (its answer to the
    position), "requested" (it asked for the file list) and "finished"."""
    left, top, right, bottom = rect
    out = _helper(program, "drop", program.display, left, top, right - left, bottom - top,
                  point[0], point[1], *paths)
    return json.loads(out.strip().splitlines()[-1])


# --- the X side (run as a script) ----------------------------------------------------

def _keyboard_map(d):
    first = d.display.info.min_keycode
    count = d.display.info.max_keycode - first + 1
    return [(first + i, syms) for i, syms in enumerate(d.get_keyboard_mapping(first, count))]


def _spare_keycodes(d):
    """The keycodes to bind (low enough for Wine, without a symbol, with a
    vendor key's or with one of ours) and the keysyms the map holds apart
    from those."""
    mapping = _keyboard_map(d)
    spare = [code for code, syms in mapping if code <= LAST_USABLE_KEYCODE
             and all(s == 0 or s in UNICODE_KEYSYMS or s in VENDOR_KEYSYMS for s in syms)]
    present = set(s for code, syms in mapping if code not in spare for s in syms if s)
    return spare[:MAX_KEYS], present


def _keys(display_name, text):
    from Xlib import display
    d = display.Display(display_name)
    spare, present = _spare_keycodes(d)
    wanted = []
    for char in text:
        sym = keysym_of(char)
        if sym not in present and sym not in wanted:
            wanted.append(sym)
    if len(wanted) > len(spare):
        raise SystemExit("need %d spare keys, have %d" % (len(wanted), len(spare)))
    width = len(_keyboard_map(d)[0][1])
    expected = {}
    for index, code in enumerate(spare):
        sym = wanted[index] if index < len(wanted) else 0
        d.change_keyboard_mapping(code, [[sym, sym] + [0] * (width - 2)])
        expected[code] = sym
    d.sync()
    got = {code: syms[0] for code, syms in _keyboard_map(d) if code in expected}
    if got != expected:
        raise SystemExit("the keyboard map did not take the keys: wanted %r, got %r" % (expected, got))
    # Hold the connection (see KeyBinding) until the test side closes stdin.
    sys.stdout.write("bound\n")
    sys.stdout.flush()
    sys.stdin.read()
    d.close()


def _find_window(d, geometry):
    from Xlib import X
    root = d.screen().root
    found = []

    def walk(window):
        for child in window.query_tree().children:
            try:
                attributes = child.get_attributes()
                size = child.get_geometry()
                origin = child.translate_coords(root, 0, 0)
            except Exception:  # gone meanwhile
                continue
            if (attributes.map_state == X.IsViewable
                    and (-origin.x, -origin.y, size.width, size.height) == geometry):
                found.append(child)
            walk(child)

    walk(root)
    if len(found) != 1:
        raise SystemExit("expected one mapped X window at %r, found %d" % (geometry, len(found)))
    return found[0]


def _drop(display_name, geometry, x, y, paths):
    import select
    import time
    import urllib.parse
    from Xlib import X, Xatom, display
    from Xlib.protocol import event

    d = display.Display(display_name)
    root = d.screen().root
    atom = d.intern_atom
    aware, enter, position, status = atom("XdndAware"), atom("XdndEnter"), atom("XdndPosition"), atom("XdndStatus")
    drop, finished, leave = atom("XdndDrop"), atom("XdndFinished"), atom("XdndLeave")
    selection, copy, uri_list = atom("XdndSelection"), atom("XdndActionCopy"), atom("text/uri-list")

    target = _find_window(d, geometry)
    version = target.get_full_property(aware, Xatom.ATOM)
    source = root.create_window(-10, -10, 1, 1, 0, X.CopyFromParent)
    source.set_selection_owner(selection, X.CurrentTime)
    data = b"".join(b"file://" + urllib.parse.quote(os.path.abspath(p)).encode("ascii") + b"\r\n"
                    for p in paths)

    def send(message_type, values):
        values = list(values) + [0] * (5 - len(values))
        target.send_event(event.ClientMessage(window=target, client_type=message_type, data=(32, values)),
                          event_mask=0)
        d.flush()

    result = {"aware": bool(version), "accepted": False, "requested": False, "finished": False}

    def wait(message_type):
        """Serves selection requests until a client message of that type comes."""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if not d.pending_events():
                select.select([d.fileno()], [], [], 0.5)
                if not d.pending_events():
                    continue
            e = d.next_event()
            if e.type == X.SelectionRequest:
                reply = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                              target=e.target, property=X.NONE)
                if e.selection == selection and e.target == uri_list:
                    e.requestor.change_property(e.property, uri_list, 8, data)
                    reply = event.SelectionNotify(time=e.time, requestor=e.requestor, selection=e.selection,
                                                  target=e.target, property=e.property)
                    result["requested"] = True
                e.requestor.send_event(reply)
                d.flush()
            elif e.type == X.ClientMessage and e.client_type == message_type:
                return e
        return None

    send(enter, [source.id, 5 << 24, uri_list])
    send(position, [source.id, 0, (x << 16) | y, X.CurrentTime, copy])
    answer = wait(status)
    result["accepted"] = bool(answer and answer.data[1][1] & 1)
    if result["accepted"]:
        send(drop, [source.id, 0, X.CurrentTime])
        result["finished"] = wait(finished) is not None
    else:
        send(leave, [source.id])
    print(json.dumps(result))
    source.destroy()
    d.close()


def main(argv):
    command = argv[1] if len(argv) > 1 else ""
    if command == "keys" and len(argv) == 4:
        _keys(argv[2], argv[3])
    elif command == "drop" and len(argv) >= 10:
        left, top, width, height, x, y = (int(v) for v in argv[3:9])
        _drop(argv[2], (left, top, width, height), x, y, argv[9:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
