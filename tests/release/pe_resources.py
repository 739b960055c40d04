"""Reads the resources of a Windows executable (PE32+) as Windows finds them.

resources(path) gives {(type, name, language): bytes}; a type or name that is
a string (such as "MAINICON") is given as str, a number as int.
version_info(data) reads a VS_VERSIONINFO resource into its fixed part and its
string tables.  Only the standard library: the tests run on any Python 3.
"""

import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class Image:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        coff = pe + 4
        _, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, coff)
        optional = coff + 20
        (magic,) = struct.unpack_from("<H", data, optional)
        if magic != 0x20B:
            raise ValueError("not PE32+")
        self.timestamp = struct.unpack_from("<I", data, coff + 4)[0]
        # Data directory 2 is the resource table (PE32+: directories at 112).
        self.resource_rva, self.resource_size = struct.unpack_from("<II", data, optional + 112 + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, vaddr, rsize, rptr = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), vaddr,
                                  max(vsize, rsize), rptr))

    def offset(self, rva):
        for _, vaddr, size, rptr in self.sections:
            if vaddr <= rva < vaddr + size:
                return rptr + rva - vaddr
        raise ValueError("RVA %#x outside every section" % rva)


def resources(path):
    with open(path, "rb") as f:
        image = Image(f.read())
    if not image.resource_rva:
        return {}
    data = image.data
    base = image.offset(image.resource_rva)

    def key(raw):
        if raw & 0x80000000:
            at = base + (raw & 0x7FFFFFFF)
            (length,) = struct.unpack_from("<H", data, at)
            return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return raw

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + numbered):
            raw, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            yield key(raw), target

    out = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            for language, leaf in entries(languages & 0x7FFFFFFF):
                if leaf & 0x80000000:
                    raise ValueError("resource tree deeper than three levels")
                rva, size, _, _ = struct.unpack_from("<IIII", data, base + leaf)
                start = image.offset(rva)
                out[(kind, name, language)] = data[start:start + size]
    return out


def group_icon(data):
    """The entries of an RT_GROUP_ICON: (width, height, bit count, bytes, icon id)."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError("not an icon group")
    result = []
    for i in range(count):
        w, h, _, _, _, bits, size, ident = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i)
        result.append((w or 256, h or 256, bits, size, ident))
    return result


def icon_file(data):
    """The images of an .ico file: [(width, height, bytes)] in file order."""
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1:
        raise ValueError("not an icon file")
    result = []
    for i in range(count):
        w, h, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        result.append((w or 256, h or 256, data[offset:offset + size]))
    return result


def version_info(data):
    """VS_VERSIONINFO: {"fixed": (file version, product version, file type),
    "strings": {table key: {name: value}}, "translation": [(language, code page)]}."""

    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        pos = at + 6
        name_end = pos
        while data[name_end:name_end + 2] != b"\0\0":
            name_end += 2
        name = data[pos:name_end].decode("utf-16-le")
        pos = (name_end + 2 + 3) & ~3
        if kind == 1:  # text: value_length counts UTF-16 units, the terminator included
            raw = data[pos:pos + 2 * value_length]
            value = raw.decode("utf-16-le").rstrip("\0")
            pos += 2 * value_length
        else:
            value = data[pos:pos + value_length]
            pos += value_length
        pos = (pos + 3) & ~3
        children = []
        while pos < end:
            child, pos = node(pos)
            children.append(child)
            pos = (pos + 3) & ~3
        return (name, value, children), end

    (name, fixed, children), _ = node(0)
    if name != "VS_VERSION_INFO":
        raise ValueError("not a version resource")
    fields = struct.unpack("<13I", fixed)
    if fields[0] != 0xFEEF04BD:
        raise ValueError("no VS_FIXEDFILEINFO")

    def four(ms, ls):
        return (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)

    result = {
        "fixed": (four(fields[2], fields[3]), four(fields[4], fields[5]), fields[9]),
        "strings": {},
        "translation": [],
    }
    for child_name, _, grandchildren in children:
        if child_name == "StringFileInfo":
            for table, _, strings in grandchildren:
                result["strings"][table] = {k: v for k, v, _ in strings}
        elif child_name == "VarFileInfo":
            for var, value, _ in grandchildren:
                if var == "Translation":
                    for i in range(0, len(value), 4):
                        result["translation"].append(struct.unpack_from("<HH", value, i))
    return result
