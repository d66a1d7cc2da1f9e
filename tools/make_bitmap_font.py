"""Writes a bitmap-only font (BDF, a text format FreeType reads) of the printable
ASCII characters, each drawn 1 bit a pixel by Pillow from an outline font at one
pixel size: a font whose glyphs come as 1-bit bitmaps, for the tests and fuzz seeds
of the glyph paths.

    python3 tools/make_bitmap_font.py OUTLINE_FONT PIXEL_SIZE OUT.bdf
"""
import os
import sys
import tempfile

from content import command_help


def main():
    command_help(__doc__, sys.argv[1:], 3)
    from PIL import Image, ImageDraw, ImageFont
    source, size, out = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    font = ImageFont.truetype(source, size)
    ascent, descent = font.getmetrics()
    glyphs = []
    for code in range(32, 127):
        ch = chr(code)
        advance = max(1, round(font.getlength(ch)))
        left, top, right, bottom = font.getbbox(ch)
        width, height = max(0, right - left), max(0, bottom - top)
        rows = []
        if width and height:
            image = Image.new("1", (width, height), 0)
            ImageDraw.Draw(image).text((-left, -top), ch, font=font, fill=1)
            for y in range(height):
                bits = "".join("1" if image.getpixel((x, y)) else "0" for x in range(width))
                bits += "0" * (-len(bits) % 8)
                rows.append("".join("%02X" % int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)))
        # BBX: width, height, x offset, y offset of the bottom row from the baseline.
        glyphs.append((code, advance, width, height, left, ascent - bottom, rows))
    lines = ["STARTFONT 2.1", "FONT -vyre-bitmap-medium-r-normal--%d-%d-75-75-p-%d-iso10646-1"
             % (size, size * 10, size * 5), "SIZE %d 75 75" % size,
             "FONTBOUNDINGBOX %d %d 0 %d" % (max(g[2] for g in glyphs) + size, ascent + descent, -descent),
             "STARTPROPERTIES 4", "PIXEL_SIZE %d" % size, "FONT_ASCENT %d" % ascent,
             "FONT_DESCENT %d" % descent,
             "DEFAULT_CHAR 32", "ENDPROPERTIES", "CHARS %d" % len(glyphs)]
    for code, advance, width, height, x, y, rows in glyphs:
        lines += ["STARTCHAR U+%04X" % code, "ENCODING %d" % code,
                  "SWIDTH %d 0" % (advance * 72000 // (size * 75)), "DWIDTH %d 0" % advance,
                  "BBX %d %d %d %d" % (width, height, x, y), "BITMAP"] + rows + ["ENDCHAR"]
    lines.append("ENDFONT")
    # Replaced whole: written beside, then renamed over.
    folder = os.path.dirname(os.path.abspath(out))
    fd, temporary = tempfile.mkstemp(dir=folder, suffix=".tmp")
    with os.fdopen(fd, "w") as f:
        f.write("\n".join(lines) + "\n")
    os.chmod(temporary, 0o644)
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
