#!/usr/bin/env bash
# Makes the loader tests' images with ImageMagick: make_images.sh OUTDIR
# Each image comes with its reference pixels, OUTDIR/NAME.rgba, as ImageMagick
# itself decodes the file (8 bits per channel, red, green, blue, alpha).
# ImageMagick keeps a TGA file's row order as an orientation setting instead
# of applying it, so the reference pixels are taken after -auto-orient.
set -euo pipefail
out=$1
mkdir -p "$out"
cd "$out"

# Two sources: 17 x 9 with 153 distinct opaque colours (odd width, so every
# BMP row is padded), and 13 x 7 with alpha.
convert -size 17x9 xc: -channel R -fx 'i/w' -channel G -fx 'j/h' -channel B -fx '(i*3+j*5)%11/10' +channel \
  -depth 8 opaque.png
convert -size 13x7 gradient:'#ff2080'-'#10f0a0' -alpha set -channel A -fx '(i+j*13)/90' +channel \
  -depth 8 alpha.png

# The TGA 2.0 footer, which ImageMagick does not write: no extension or
# developer area, then the signature with its zero.
footer() { printf '\0\0\0\0\0\0\0\0TRUEVISION-XFILE.\0' >> "$1"; }

# Patches little-endian fields: patch FILE OFFSET BYTES... (bytes as decimals).
patch() {
  local file=$1 offset=$2; shift 2
  local b
  for b in "$@"; do
    printf "$(printf '\\%03o' "$b")" | dd of="$file" bs=1 seek="$offset" conv=notrunc status=none
    offset=$((offset + 1))
  done
}

# PNG
convert alpha.png PNG32:png_rgba.png
convert opaque.png PNG24:png_rgb.png
convert opaque.png PNG8:png_palette.png
convert opaque.png -colorspace Gray -depth 8 -define png:color-type=0 png_grey.png
convert opaque.png -colorspace Gray -depth 8 -transparent black -define png:color-type=0 png_grey_trns.png
convert -size 13x7 gradient:'#ff2080'-'#10f0a0' -alpha set -channel A -fx '(i+j*13)/90' +channel \
  -depth 16 PNG64:png_16bit.png
convert alpha.png -interlace PNG PNG32:png_interlaced.png

# TGA: uncompressed and run-length coded at 16, 24 and 32 bits, bottom-up
# (ImageMagick's default) and top-down.
convert alpha.png tga_32.tga
convert alpha.png -compress RLE tga_32_rle.tga
convert alpha.png -orient TopLeft tga_32_top.tga
convert opaque.png -alpha off -type TrueColor tga_24.tga
convert opaque.png -alpha off -type TrueColor -compress RLE tga_24_rle.tga
convert opaque.png -alpha off -type TrueColor -orient TopLeft -compress RLE tga_24_top_rle.tga
convert alpha.png -depth 5 tga_16.tga
convert alpha.png -depth 5 -compress RLE tga_16_rle.tga
convert opaque.png -alpha off -type TrueColor -depth 5 tga_16_opaque.tga
for f in tga_*.tga; do footer "$f"; done

# BMP
convert opaque.png -monochrome BMP3:bmp_1.bmp
convert opaque.png -colors 16 -compress None BMP3:bmp_4.bmp
convert opaque.png -type Palette -compress None BMP3:bmp_8.bmp
convert opaque.png -type Palette -compress RLE BMP3:bmp_8_rle.bmp
convert opaque.png -type TrueColor BMP3:bmp_24.bmp
# Top-down: the rows of the flipped picture, with the height made negative.
convert opaque.png -flip -type TrueColor BMP3:bmp_24_top.bmp
patch bmp_24_top.bmp 22 247 255 255 255 # -9
# A 124-byte (V5) header before an 8-bit palette.
convert opaque.png -type Palette -compress None BMP:bmp_8_v5.bmp
convert opaque.png -type Palette -compress RLE BMP:bmp_8_v5_rle.bmp
# 16 bits: ImageMagick marks its 5-5-5 pixels as bit fields; plain 16-bit
# pixels are 5-5-5 too, so the compression field is set to none.
convert opaque.png -type TrueColor -define bmp:subtype=RGB555 BMP3:bmp_16.bmp
patch bmp_16.bmp 30 0 0 0 0
# One pixel a row and 16000 rows (ImageMagick's own limit), at each depth and coding:
# a stored row is mostly its padding.
convert -size 1x16000 gradient:red-blue tall.png
convert tall.png -monochrome BMP3:bmp_1_tall.bmp
convert tall.png -colors 16 -compress None BMP3:bmp_4_tall.bmp
convert tall.png -type Palette -compress None BMP3:bmp_8_tall.bmp
convert tall.png -type Palette -compress RLE BMP3:bmp_8_rle_tall.bmp
convert tall.png -type TrueColor BMP3:bmp_24_tall.bmp

# Run-length data that the loaders cut or stop short, from rows of two colours
# each: the last run of a BMP or the last packet of a TGA made longer than the
# image, and a BMP whose data ends inside its last row (before the end code).
# ImageMagick codes a BMP row as its runs, a run over the row's padding and the
# end of line: 8 bytes a row here. Its reference pixels are those of the file
# before the patch.
convert -size 6x3 xc:red -fill lime -draw 'rectangle 3,0 5,0' -fill blue -draw 'rectangle 0,1 2,1' \
  -fill yellow -draw 'rectangle 3,1 5,1' -fill magenta -draw 'rectangle 0,2 2,2' \
  -fill cyan -draw 'rectangle 3,2 5,2' rows.png
convert rows.png -type Palette -compress RLE BMP3:bmp_8_rle_rows.bmp
convert rows.png -alpha off -type TrueColor -compress RLE tga_24_rle_rows.tga
footer tga_24_rle_rows.tga
byte() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }
data=$(od -An -tu4 -j10 -N4 bmp_8_rle_rows.bmp | tr -d ' ')
[ "$(byte bmp_8_rle_rows.bmp $((data + 16)))" = 3 ] && [ "$(byte bmp_8_rle_rows.bmp $((data + 18)))" = 3 ] ||
  { echo "make_images.sh: ImageMagick coded the BMP rows in another way" >&2; exit 1; }
cp bmp_8_rle_rows.bmp cut_bmp_rle8_run_past_the_end.bmp
patch cut_bmp_rle8_run_past_the_end.bmp $((data + 18)) 64
head -c $((data + 18)) bmp_8_rle_rows.bmp > cut_bmp_rle8_data_ends_early.bmp
# One packet of 3 pixels for each colour, 4 bytes each after the 18-byte header;
# the last one is made 16 pixels long.
[ "$(byte tga_24_rle_rows.tga 38)" = 130 ] ||
  { echo "make_images.sh: ImageMagick coded the TGA packets in another way" >&2; exit 1; }
cp tga_24_rle_rows.tga cut_tga_rle_packet_past_the_end.tga
patch cut_tga_rle_packet_past_the_end.tga 38 143

# The mipmap test's picture, one white column in four on black, and its 4 x 4 and
# 8 x 8 box means as ImageMagick scales it (its quarter and its eighth).
convert -size 64x64 xc: -fx 'i%4==0' -depth 8 PNG24:mip_stripes.png
convert mip_stripes.png -scale 25% -depth 8 rgba:mip_stripes_quarter.rgba
convert mip_stripes.png -scale 12.5% -depth 8 rgba:mip_stripes_eighth.rgba

for f in png_*.png tga_*.tga bmp_*.bmp; do
  convert "$f" -auto-orient -depth 8 rgba:"$f.rgba"
done
