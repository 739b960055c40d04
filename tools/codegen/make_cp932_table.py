#!/usr/bin/env python3
"""Writes src/base/cp932_table.inc: code page 932 (Shift-JIS with the Windows
extensions) as the decoding tables the program's converter uses.

The table is made from Python's "cp932" codec, which follows the Windows
table, and committed, so the build needs no Python. Run it again only when the
layout of the file changes:

    python3 tools/codegen/make_cp932_table.py > src/base/cp932_table.inc
"""

LEADS = list(range(0x81, 0xA0)) + list(range(0xE0, 0xFD))
TRAILS = list(range(0x40, 0x7F)) + list(range(0x80, 0xFD))


def decode(seq):
    try:
        text = bytes(seq).decode("cp932")
    except UnicodeDecodeError:
        return 0
    return ord(text) if len(text) == 1 and ord(text) < 0x10000 else 0


def rows(values, per_line=12):
    for i in range(0, len(values), per_line):
        yield "    " + ", ".join("0x%04X" % v for v in values[i:i + per_line]) + ","


def main():
    single = [decode([b]) for b in range(0x80, 0x100)]
    double = [decode([lead, trail]) for lead in LEADS for trail in TRAILS]
    print("// Made by tools/codegen/make_cp932_table.py; do not edit by hand.")
    print("// 0 marks a byte or pair that is no character of the code page.")
    print()
    print("// Bytes 0x80-0xFF standing alone (the lead bytes among them are 0).")
    print("constexpr std::uint16_t kSingleByte[128] = {")
    print("\n".join(rows(single)))
    print("};")
    print()
    print("// Pairs: %d lead bytes (0x81-0x9F, 0xE0-0xFC) by %d trail bytes" % (len(LEADS), len(TRAILS)))
    print("// (0x40-0x7E, 0x80-0xFC), lead by lead.")
    print("constexpr std::uint16_t kDoubleByte[%d] = {" % len(double))
    print("\n".join(rows(double)))
    print("};")


if __name__ == "__main__":
    main()
