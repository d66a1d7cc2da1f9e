#include "text/glyph_bitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cstring>

namespace flash
{

namespace
{
// Converted coverage held for one glyph at most: an atlas holds no larger glyph, and a
// bitmap font's 1-bit glyph grows eightfold here.
constexpr size_t kMaxConvertedBytes = size_t(16) << 20;
} // namespace

bool set_glyph_pixel_size(FT_Face face, int pixel_size)
{
	if (FT_IS_SCALABLE(face) || face->num_fixed_sizes <= 0)
		return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixel_size)) == 0;
	// The strike nearest in height; of two as near, the smaller.
	int best = 0;
	long best_distance = -1;
	for (int i = 0; i < face->num_fixed_sizes; ++i) {
		const FT_Bitmap_Size& s = face->available_sizes[i];
		const long ppem = s.y_ppem > 0 ? (s.y_ppem + 32) >> 6 : s.height;
		const long distance = ppem > pixel_size ? ppem - pixel_size : pixel_size - ppem;
		if (best_distance < 0 || distance < best_distance) {
			best = i;
			best_distance = distance;
		}
	}
	return FT_Select_Size(face, best) == 0;
}

grey_glyph::grey_glyph(FT_GlyphSlot slot)
{
	const FT_Bitmap& bm = slot->bitmap;
	if (bm.width == 0 || bm.rows == 0 || !bm.buffer) {
		m_ok = true; // nothing to draw (a space)
		return;
	}
	const int stride = bm.pitch < 0 ? -bm.pitch : bm.pitch;
	if (bm.pixel_mode == FT_PIXEL_MODE_GRAY && bm.num_grays == 256 && bm.pitch > 0) {
		m_pixels = bm.buffer;
		m_width = int(bm.width);
		m_rows = int(bm.rows);
		m_pitch = stride;
		m_ok = true;
		return;
	}
	switch (bm.pixel_mode) {
	case FT_PIXEL_MODE_MONO:
	case FT_PIXEL_MODE_GRAY:
	case FT_PIXEL_MODE_GRAY2:
	case FT_PIXEL_MODE_GRAY4:
	case FT_PIXEL_MODE_BGRA: break;
	default: m_why = "its pixel mode is not one of grey levels or colour"; return;
	}
	if (size_t(bm.width) * size_t(bm.rows) > kMaxConvertedBytes) {
		m_why = "it is too large";
		return;
	}
	FT_Bitmap converted;
	FT_Bitmap_Init(&converted);
	if (FT_Bitmap_Convert(slot->library, &bm, &converted, 1) || converted.width != bm.width ||
	    converted.rows != bm.rows || !converted.buffer)
	{
		FT_Bitmap_Done(slot->library, &converted);
		m_why = "it cannot be converted to grey levels";
		return;
	}
	m_width = int(converted.width);
	m_rows = int(converted.rows);
	m_pitch = m_width;
	m_own.resize(size_t(m_width) * size_t(m_rows));
	// Levels 0 .. num_grays - 1 spread over 0 .. 255; rows stored bottom-up
	// (a negative pitch) come out top row first.
	// 8-bit grey keeps its levels through the conversion, not their count.
	const int levels = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? bm.num_grays : converted.num_grays;
	const int top = levels > 1 ? levels - 1 : 1;
	const int step = converted.pitch;
	const uint8_t* row = converted.buffer + (step < 0 ? size_t(-step) * size_t(m_rows - 1) : 0);
	for (int y = 0; y < m_rows; ++y, row += step) {
		uint8_t* out = &m_own[size_t(y) * size_t(m_width)];
		for (int x = 0; x < m_width; ++x) {
			const int v = row[x] >= top ? 255 : row[x] * 255 / top;
			out[x] = uint8_t(v);
		}
	}
	FT_Bitmap_Done(slot->library, &converted);
	m_pixels = m_own.data();
	m_ok = true;
}

} // namespace flash
