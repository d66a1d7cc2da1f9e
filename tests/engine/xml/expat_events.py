#!/usr/bin/python3
"""Prints the node stream an independent XML parser (expat) sees in a file, in
the form the XML reader tests print their own reader's nodes.

    expat_events.py FILE UNITS...

FILE is parsed as UTF-8; the stream is printed once per UNITS, each copy
after a line "== UNITS". UNITS says how the engine reader holds the text, so
that both sides print the same code units:
  u8    UTF-8 bytes (8-bit reader over a UTF-8 file)
  u8w   UTF-8 bytes widened as signed values (16-bit reader over a UTF-8 file)
  u16   UTF-16 code units (16-bit reader over a UTF-16 file)
  u16n  the low byte of each UTF-16 code unit (8-bit reader over a UTF-16 file)

Where the engine reader differs on purpose, the stream is adjusted:
  - runs of text shorter than three characters made only of blanks are dropped;
  - the XML declaration and processing instructions are nodes without data;
  - an empty tag is marked as such (expat reports it like a start/end pair).
"""
import sys
import xml.parsers.expat

BLANKS = " \t\n\r"


def units(text, mode):
    if mode == "u8":
        return list(text.encode("utf-8"))
    if mode == "u8w":
        return [b if b < 0x80 else 0xFF00 | b for b in text.encode("utf-8")]
    raw = text.encode("utf-16-le")
    u16 = [raw[i] | (raw[i + 1] << 8) for i in range(0, len(raw), 2)]
    if mode == "u16":
        return u16
    if mode == "u16n":
        return [u & 0xFF for u in u16]
    raise SystemExit("unknown unit mode " + mode)


def render(text, mode):
    out = []
    for u in units(text, mode):
        if 0x20 <= u <= 0x7E and u != 0x5C:
            out.append(chr(u))
        else:
            out.append("\\x{%x}" % u)
    return "".join(out)


def start_tag_is_empty(data, index):
    """True when the start tag at byte index ends with '/>'."""
    quote = None
    i = index
    while i < len(data):
        c = data[i:i + 1]
        if quote:
            if c == quote:
                quote = None
        elif c in (b'"', b"'"):
            quote = c
        elif c == b">":
            return data[i - 1:i] == b"/"
        i += 1
    return False


def events(data, mode):
    parser = xml.parsers.expat.ParserCreate("UTF-8")
    parser.ordered_attributes = True
    lines = []
    pending = []
    state = {"cdata": None}

    def flush():
        if not pending:
            return
        text = "".join(pending)
        del pending[:]
        if len(units(text, mode)) < 3 and all(c in BLANKS for c in text):
            return
        lines.append("TEXT " + render(text, mode))

    def chars(text):
        if state["cdata"] is not None:
            state["cdata"].append(text)
        else:
            pending.append(text)

    def start(name, attrs):
        flush()
        empty = start_tag_is_empty(data, parser.CurrentByteIndex)
        lines.append("ELEMENT " + render(name, mode) + (" EMPTY" if empty else ""))
        for i in range(0, len(attrs), 2):
            lines.append("ATTR " + render(attrs[i], mode) + " = " + render(attrs[i + 1], mode))

    def end(name):
        flush()
        lines.append("END " + render(name, mode))

    def comment(text):
        flush()
        lines.append("COMMENT " + render(text, mode))

    def cdata_start():
        flush()
        state["cdata"] = []

    def cdata_end():
        lines.append("CDATA " + render("".join(state["cdata"]), mode))
        state["cdata"] = None

    def unknown(*_):
        flush()
        lines.append("UNKNOWN")

    parser.StartElementHandler = start
    parser.EndElementHandler = end
    parser.CharacterDataHandler = chars
    parser.CommentHandler = comment
    parser.StartCdataSectionHandler = cdata_start
    parser.EndCdataSectionHandler = cdata_end
    parser.ProcessingInstructionHandler = unknown
    parser.XmlDeclHandler = unknown
    parser.Parse(data, True)
    flush()
    return "".join(line + "\n" for line in lines)


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        data = f.read()
    for mode in sys.argv[2:]:
        sys.stdout.write("== " + mode + "\n" + events(data, mode))


if __name__ == "__main__":
    main()
