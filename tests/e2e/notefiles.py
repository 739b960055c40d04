"""The files of a Tavlo program folder, written and read from the test side.

The tests build their starting folders with these functions and check what
the program wrote with the readers, independently of the program's own code:
the settings file "tavlo.xxx", the note files "Label<N>.da2" (text lines) and
"Label<N>.dat", and the default "font.dat" and "color.dat" (component streams).
Texts are Shift-JIS (code page 932) wherever Shift-JIS holds them. A text it
cannot hold is, in a line file, the bytes EF BB BF followed by its UTF-8, and
in a component stream a wide string (value type 18: the count of UTF-16 units
in 4 bytes, then UTF-16LE).
"""

import struct

CRLF = b"\r\n"
UTF8_MARK = b"\xef\xbb\xbf"
DEFAULT_NOTE_COLOR = 8454143  # light yellow, 0x80FFFF
LAYER_NAMES = ["階層１", "階層２", "階層３", "階層４", "階層５", "階層６", "階層７"]


def sjis(text):
    return text.encode("cp932")


def holds_in_sjis(text):
    try:
        text.encode("cp932")
        return True
    except UnicodeEncodeError:
        return False


def line_bytes(text):
    """One line of a line file: Shift-JIS when it holds the text, else the
    UTF-8 mark and UTF-8."""
    return sjis(text) if holds_in_sjis(text) else UTF8_MARK + text.encode("utf-8")


def line_text(data):
    """The text of one line as line_bytes wrote it."""
    if data.startswith(UTF8_MARK):
        return data[len(UTF8_MARK):].decode("utf-8")
    return data.decode("cp932")


def text_lines(lines):
    """Lines as the program writes them (line_bytes), each ended by CR LF."""
    return b"".join((line if isinstance(line, bytes) else line_bytes(str(line))) + CRLF for line in lines)


def split_lines(data):
    """The lines of a file that must end every line with CR LF; fails on a
    missing final CR LF or a bare CR or LF inside."""
    if not data.endswith(CRLF):
        raise AssertionError("file does not end with CR LF: %r" % data[-20:])
    lines = data[:-2].split(CRLF)
    for line in lines:
        if b"\r" in line or b"\n" in line:
            raise AssertionError("bare CR or LF inside line %r" % line)
    return lines


def settings_file(left=200, top=240, width=177, height=33, layer=0, spacing=10, hide=" ",
                  layer_names=LAYER_NAMES):
    return text_lines(["130", width, height, left, top, 0, layer, spacing, hide, " ", " "] + list(layer_names))


def note_lines(left, width, top, height, flags=0, timer_at="0", color=DEFAULT_NOTE_COLOR, file_name=" ",
               key=" ", icon_width=32, icon_height=32):
    """A ".da2" file: the note's place, size, flags, timer, colour, link, key
    and icon size, one per line, in this order."""
    return text_lines([left, width, top, height, flags, timer_at, color, file_name, key, icon_width, icon_height])


# --- component streams ---------------------------------------------------------

class Ident(str):
    """An identifier value: an enumeration or colour name such as "alClient"."""


class Members(frozenset):
    """A set value such as Font.Style = [fsBold]."""


class WideText(str):
    """A text value stored as a wide string (UTF-16), as read or to write."""


class Utf8Text(str):
    """A text value stored as a UTF-8 string (value type 20)."""


def text_of(value):
    """The text of a string value whatever its form (Shift-JIS bytes, wide or
    UTF-8 string)."""
    return value.decode("cp932") if isinstance(value, bytes) else str(value)


class Component:
    def __init__(self, class_name, name, properties, children=()):
        self.class_name = class_name
        self.name = name
        self.properties = dict(properties)
        self.children = list(children)

    def __repr__(self):
        return "Component(%r, %r, %r)" % (self.class_name, self.name, self.properties)


def _short(data):
    if len(data) > 255:
        raise ValueError("short string longer than 255 bytes")
    return bytes([len(data)]) + data


def _value(value):
    if isinstance(value, bool):
        return b"\x09" if value else b"\x08"
    if isinstance(value, Ident):
        return b"\x07" + _short(value.encode("ascii"))
    if isinstance(value, Members):
        return b"\x0b" + b"".join(_short(m.encode("ascii")) for m in sorted(value)) + b"\x00"
    if isinstance(value, int):
        # The smallest integer form that holds the value, as the writer does.
        if -128 <= value <= 127:
            return b"\x02" + struct.pack("<b", value)
        if -32768 <= value <= 32767:
            return b"\x03" + struct.pack("<h", value)
        return b"\x04" + struct.pack("<i", value)
    if isinstance(value, Utf8Text):
        data = value.encode("utf-8")
        return b"\x14" + struct.pack("<I", len(data)) + data
    if isinstance(value, str) and (isinstance(value, WideText) or not holds_in_sjis(value)):
        # As the program writes a text Shift-JIS cannot hold.
        data = value.encode("utf-16-le", "surrogatepass")
        return b"\x12" + struct.pack("<I", len(data) // 2) + data
    if isinstance(value, str):
        value = sjis(value)
    if isinstance(value, bytes):
        if len(value) < 256:
            return b"\x06" + _short(value)
        return b"\x0c" + struct.pack("<I", len(value)) + value
    raise TypeError("no stream form for %r" % (value,))


def component_stream(class_name, name, properties):
    """A "TPF0" stream of one component without children; properties is a
    list of (name, value) pairs, written in that order."""
    out = b"TPF0" + _short(class_name.encode("ascii")) + _short(name.encode("ascii"))
    for prop, value in properties:
        out += _short(prop.encode("ascii")) + _value(value)
    return out + b"\x00" + b"\x00"


class _Reader:
    def __init__(self, data):
        self.data = data
        self.at = 0

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("component stream ends early at byte %d" % self.at)
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def byte(self):
        return self.take(1)[0]

    def short(self):
        return self.take(self.byte())

    def value(self):
        tag = self.byte()
        if tag == 1:
            items = []
            while self.data[self.at:self.at + 1] != b"\x00":
                items.append(self.value())
            self.take(1)
            return items
        if tag == 2:
            return struct.unpack("<b", self.take(1))[0]
        if tag == 3:
            return struct.unpack("<h", self.take(2))[0]
        if tag == 4:
            return struct.unpack("<i", self.take(4))[0]
        if tag == 5:
            mantissa, exponent = struct.unpack("<QH", self.take(10))
            sign = -1.0 if exponent & 0x8000 else 1.0
            exponent &= 0x7FFF
            return 0.0 if mantissa == 0 else sign * mantissa * 2.0 ** (exponent - 16383 - 63)
        if tag == 6:
            return self.short()
        if tag == 7:
            return Ident(self.short().decode("ascii"))
        if tag == 8:
            return False
        if tag == 9:
            return True
        if tag in (10, 12):
            return self.take(struct.unpack("<I", self.take(4))[0])
        if tag == 11:
            members = []
            while True:
                member = self.short()
                if not member:
                    return Members(m.decode("ascii") for m in members)
                members.append(member)
        if tag == 13:
            return None
        if tag == 18:
            units = struct.unpack("<I", self.take(4))[0]
            return WideText(self.take(units * 2).decode("utf-16-le", "surrogatepass"))
        if tag == 20:
            return Utf8Text(self.take(struct.unpack("<I", self.take(4))[0]).decode("utf-8"))
        raise ValueError("unexpected value tag %d at byte %d" % (tag, self.at - 1))

    def component(self):
        if self.data[self.at] >= 0xF0:
            raise ValueError("unexpected inherited/positioned child prefix at byte %d" % self.at)
        class_name = self.short().decode("ascii")
        name = self.short().decode("ascii")
        properties = {}
        while True:
            prop = self.short()
            if not prop:
                break
            properties[prop.decode("ascii")] = self.value()
        children = []
        while self.data[self.at:self.at + 1] != b"\x00":
            children.append(self.component())
        self.take(1)
        return Component(class_name, name, properties, children)


def read_component_stream(data):
    """Parses a whole "TPF0" stream; strings come back as Shift-JIS bytes,
    wide strings as WideText, UTF-8 strings as Utf8Text. Fails on anything
    malformed, including bytes after the end."""
    if data[:4] != b"TPF0":
        raise ValueError("no TPF0 signature: %r" % data[:8])
    reader = _Reader(data)
    reader.at = 4
    component = reader.component()
    if reader.at != len(data):
        raise ValueError("%d bytes after the end of the component" % (len(data) - reader.at))
    return component


# --- the program's own streams -------------------------------------------------

def font_fields(name="ＭＳ Ｐゴシック", height=-12):
    return [("Font.Charset", Ident("SHIFTJIS_CHARSET")), ("Font.Color", Ident("clWindowText")),
            ("Font.Height", height), ("Font.Name", name), ("Font.Style", Members())]


def default_font_file(name="ＭＳ Ｐゴシック", height=-12):
    """"font.dat": the default note font, stored as the font dialog."""
    return component_stream("TFontDialog", "FontDialog1",
                            font_fields(name, height) + [("MinFontSize", 0), ("MaxFontSize", 0),
                                                         ("Left", 8), ("Top", 8)])


def default_color_file(color=DEFAULT_NOTE_COLOR):
    """"color.dat": the default note colour, stored as the colour dialog."""
    return component_stream("TColorDialog", "ColorDialog1",
                            [("Ctl3D", True), ("Color", color), ("Left", 40), ("Top", 8)])


def note_label_file(text, number, color=DEFAULT_NOTE_COLOR, font_name="ＭＳ Ｐゴシック", font_height=-12):
    """"Label<N>.dat": the note's label lbNaiyou with its text (lines joined
    by LF), colour and font, as a note created with that number saves it."""
    return component_stream("TLabel", "lbNaiyou", [
        ("Tag", number), ("Left", 0), ("Top", 0), ("Width", 171), ("Height", 27),
        ("Hint", "No.%d" % number), ("Align", Ident("alClient")), ("AutoSize", False),
        ("Caption", text), ("Color", color)] + font_fields(font_name, font_height) + [
        ("ParentColor", False), ("ParentFont", False), ("ShowHint", True),
        ("Transparent", True), ("WordWrap", True)])
