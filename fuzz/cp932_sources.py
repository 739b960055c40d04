#!/usr/bin/env python3
"""Copies C and C++ sources, rewriting every non-ASCII character inside a
string or character literal as octal escapes of its Shift-JIS (CP932) bytes.

The program's texts are Shift-JIS in memory. GCC makes them so with
-fexec-charset=CP932; clang has no such option, and raw Shift-JIS bytes in a
source break literals whose second byte is a backslash. Octal escapes hold at
most three digits, so no following character can extend one.

usage: cp932_sources.py <out dir> <root> <relative path>...
"""
import os
import sys


def escape_literals(text):
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is not a literal.
            if c == "'" and i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_") and \
                    not text[i - 1] in "uUL8":
                out.append(c)
                i += 1
                continue
            out.append(c)
            i += 1
            while i < n and text[i] != c:
                if text[i] == "\\":
                    out.append(text[i:i + 2])
                    i += 2
                    continue
                if ord(text[i]) < 128:
                    out.append(text[i])
                else:
                    out.append("".join("\\%03o" % b for b in text[i].encode("cp932")))
                i += 1
            if i < n:
                out.append(c)
                i += 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def main():
    out_dir, root, names = sys.argv[1], sys.argv[2], sys.argv[3:]
    for name in names:
        with open(os.path.join(root, name), encoding="utf-8") as source:
            text = escape_literals(source.read())
        target = os.path.join(out_dir, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        old = None
        if os.path.exists(target):
            with open(target, encoding="utf-8", errors="replace") as existing:
                old = existing.read()
        if old != text:  # unchanged files keep their time, so nothing rebuilds
            with open(target, "w", encoding="utf-8") as written:
                written.write(text)


if __name__ == "__main__":
    main()
