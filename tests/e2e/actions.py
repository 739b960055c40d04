"""What a person does with the notes, for the end-to-end tests: drags,
double-clicks, context menus and the tray icon, each followed by a wait for
the program to show that it has taken the step.

Menus are driven with the keyboard: Wine cannot read another process's menu
items, so an item is reached by its access key or by its place in the menu
(Down skips separators, not disabled items).
"""

from harness import wait_for

TRAY_ICON = (1012, 757)  # right end of the taskbar of the 1024 x 768 desktop
NOTE_CLASS = "TfrmTavlo"
MAIN_CLASS = "TfrmMain"
MENU_CLASS = "#32768"
MAIN_PLACE = (740, 10)  # where prepared folders put the main window


def drag(program, points, button=1):
    """Presses at points[0], moves through the others, releases at the last.
    The sleeps let the X server deliver each step as its own event; without
    them Wine sees the press and the release with no move in between."""
    args = ["mousemove", points[0][0], points[0][1], "sleep", 0.05, "mousedown", button]
    for x, y in points[1:]:
        args += ["sleep", 0.05, "mousemove", x, y]
    args += ["sleep", 0.05, "mouseup", button]
    program.xdotool(*args)


def double_click(program, x, y):
    program.xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)


def centre(rect):
    left, top, right, bottom = rect
    return (left + right) // 2, (top + bottom) // 2


def screenshot(program, name):
    """program.screenshot(name) with no tooltip in the picture: the pointer
    rests on an empty corner of the desktop first and the tooltips get a few
    seconds to go. Only for the looks, so a tooltip that stays is no failure."""
    import time
    program.xdotool("mousemove", 1, 745)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline and any(
            w["class"] == "tooltips_class32" and w["visible"] for w in program.windows()):
        time.sleep(0.2)
    return program.screenshot(name)


def popup_menus(program):
    """The open menus of the program, the deepest submenu first."""
    return [w for w in program.windows() if w["class"] == MENU_CLASS and w["visible"]]


def wait_menus(program, count=1):
    return wait_for(lambda: (lambda menus: menus if len(menus) == count else None)(popup_menus(program)),
                    what="%d open menu(s)" % count)


def wait_menus_closed(program):
    wait_for(lambda: not popup_menus(program), what="the menus to close")


def open_context_menu(program, x, y):
    """Right-clicks at (x, y) and waits for the menu; returns its window."""
    program.click(x, y, button=3)
    return wait_menus(program)[0]


def choose(program, *keys, submenus=0):
    """Presses keys in the open menu; with submenus=n, each "Right" that opens
    a submenu is followed by a wait for it (n in all) so that later keys go to
    the submenu, not the menu under it."""
    opened = len(popup_menus(program))
    pending = list(keys)
    while pending:
        key = pending.pop(0)
        program.xdotool("key", key)
        if key == "Right" and submenus:
            submenus -= 1
            opened += 1
            wait_menus(program, opened)


def click_menu_row(program, menu, row, rows):
    """Clicks row `row` (from 0) of an open menu of `rows` rows of text and no
    separators, with the mouse: for a menu that gets no keys (under Wine, the
    tray menu while none of the program's windows is shown has no keyboard
    focus). The rows share the menu's height inside a 3-pixel border."""
    left, top, right, bottom = menu["rect"]
    height = (bottom - top - 6) / rows
    program.click((left + right) // 2, int(top + 3 + height * row + height / 2))


# The square at the right end of the taskbar where the one tray icon is
# drawn (left, top, right, bottom), and a place on the strip that no icon
# or button covers, for the strip's own colour.
TRAY_ICON_SQUARE = (1004, 750, 1022, 766)
TASKBAR_BARE_POINT = (900, 750)


def tray_icon_pixels(program):
    """The pixels of the tray icon's square as the screen shows them, or None
    when they are all the taskbar's own colour (no icon there)."""
    bare = program.pixels((TASKBAR_BARE_POINT[0], TASKBAR_BARE_POINT[1],
                           TASKBAR_BARE_POINT[0] + 1, TASKBAR_BARE_POINT[1] + 1))
    square = program.pixels(TRAY_ICON_SQUARE)
    drawn = sum(1 for i in range(0, len(square), 3) if square[i:i + 3] != bare)
    return square if drawn > 20 else None


def tray_menu(program):
    """Right-clicks the tray icon and waits for the tray menu."""
    return open_context_menu(program, *TRAY_ICON)


# --- the question a start asks ----------------------------------------------------

QUESTION_CAPTION = "自動起動"
QUESTION_TEXT = "自動起動をしますか？"
AUTO_LAUNCH = 0x1  # the note flag that has a start ask the question
IDYES, IDNO = 6, 7


def question_boxes(program):
    return [box for box in program.message_boxes(QUESTION_CAPTION) if box["visible"]]


def wait_question(program):
    """Waits for the start's question "自動起動をしますか？" and returns its box."""
    return wait_for(lambda: (lambda boxes: boxes[0] if len(boxes) == 1 else None)(question_boxes(program)),
                    what="the question %r" % QUESTION_TEXT)


def answer_question(program, box, button=IDNO):
    """Clicks a button of the question's box (No unless told) and waits for
    the box to close. With the mouse: the keyboard focus may have gone to a
    note the user touched meanwhile."""
    found = [b for b in box["buttons"] if b["visible"] and b["id"] == button]
    if len(found) != 1:
        raise AssertionError("no button %d in the question's box: %r" % (button, box["buttons"]))
    program.click(*centre(found[0]["rect"]))
    wait_for(lambda: not program.message_boxes(QUESTION_CAPTION), what="the question to close")


# --- the note windows -------------------------------------------------------------

def notes(program, visible=True, children=False):
    return program.windows_of_class(NOTE_CLASS, visible=visible, children=children)


def note_at(program, rect, children=True):
    """The note window with this screen rectangle, visible or not."""
    found = [w for w in notes(program, visible=False, children=children) if w["rect"] == list(rect)]
    return found[0] if len(found) == 1 else None


def wait_note_at(program, rect, children=True):
    return wait_for(lambda: note_at(program, rect, children), what="a note at %r" % (list(rect),))


def parts(note):
    """The parts of a note by their role: "text" (where the note window paints
    its text), "icon" (the linked file's icon), "splitter", "button" (the
    launch button) and "editor", each None when absent. All but the text are
    child windows; a control the note has never shown has no window yet.
    The text has no window of its own: it fills the client area right of the
    link controls, and shows unless the editor covers it."""
    found = {"text": None, "icon": None, "splitter": None, "button": None, "editor": None}
    for c in note["children"]:
        if c["class"] == "TLabel":
            found["icon"] = c
        elif c["class"] == "TSplitter":
            found["splitter"] = c
        elif c["class"] == "Button":
            found["button"] = c
        elif c["class"] == "Edit":
            found["editor"] = c
    if "client_origin" in note:
        left, top = note["client_origin"]
        width, height = note["client_size"]
        links = [found[k]["rect"][2] for k in ("icon", "splitter", "button") if found[k] and found[k]["visible"]]
        editing = bool(found["editor"] and found["editor"]["visible"])
        found["text"] = {"rect": [max([left] + links), top, left + width, top + height], "visible": not editing}
    return found


def text_point(note):
    """A point inside the text of a note, away from its edges."""
    left, top, right, bottom = parts(note)["text"]["rect"]
    return (left + right) // 2, (top + bottom) // 2


def drag_note(program, rect, dx, dy):
    """Drags the note shown at rect by its text, dx and dy pixels, with the
    real mouse, and waits until it shows at its new place; returns that
    rectangle. The button is held while the note follows, the last pixel a
    move of its own: Wine may map a quick move against where the note was."""
    moved = [rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy]
    x, y = text_point(wait_note_at(program, rect))
    program.xdotool("mousemove", x, y, "sleep", 0.05, "mousedown", 1, "sleep", 0.05,
                    "mousemove", x + dx // 2, y + dy // 2, "sleep", 0.05, "mousemove", x + dx - 1, y + dy - 1)
    try:
        wait_for(lambda: note_at(program, rect, children=False) is None, what="the note to leave %r" % (rect,))
        program.xdotool("mousemove", x + dx, y + dy)
        wait_note_at(program, moved, children=False)
    finally:
        program.xdotool("mouseup", 1)
    return moved


# --- a prepared program folder ---------------------------------------------------

def write_folder(program, notes, **settings):
    """Writes the settings, default font and colour, and the notes: each a
    dict with left, top, width, height, text and optionally flags, color,
    key, file_name (a link, Unix or Windows path as the program should see it).
    Note N of the list becomes Label<N>.*, which is also the number the
    program gives it when it loads them. The main window goes to the top
    right corner, out of the notes' way, unless settings say otherwise."""
    from notefiles import default_color_file, default_font_file, note_label_file, settings_file
    settings = dict({"left": MAIN_PLACE[0], "top": MAIN_PLACE[1]}, **settings)
    program.write("tavlo.xxx", settings_file(**settings))
    program.write("font.dat", default_font_file())
    program.write("color.dat", default_color_file())
    for number, note in enumerate(notes, start=1):
        program.write("Label%d.da2" % number, note_da2(note))
        program.write("Label%d.dat" % number,
                      note_label_file(note["text"], number, **({"color": note["color"]} if "color" in note else {})))


def note_da2(note, **changes):
    """The ".da2" lines of a note dict (see write_folder), with changes."""
    from notefiles import DEFAULT_NOTE_COLOR, line_bytes, note_lines
    note = dict(note, **changes)
    file_name = note.get("file_name", " ")
    return note_lines(note["left"], note["width"], note["top"], note["height"], flags=note.get("flags", 0),
                      color=note.get("color", DEFAULT_NOTE_COLOR),
                      file_name=line_bytes(file_name) if file_name != " " else " ",
                      key=note.get("key", " "), icon_height=note.get("icon_height", 32))


def rect_of(note):
    return [note["left"], note["top"], note["left"] + note["width"], note["top"] + note["height"]]
