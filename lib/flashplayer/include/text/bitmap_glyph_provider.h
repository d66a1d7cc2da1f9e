#pragma once
// The bitmap-font glyph provider: pre-rendered 32-bit glyphs read from ".fnt"
// files (the font hook maps a font name and style to the file; only names with
// ".fnt" are taken) into an RGBA atlas. A provider owns its font entities and its
// atlas; entities live until clear(). A ".fnt" file is outside data: every count,
// offset and run length in it is checked against the file before it is used.
//
// ".fnt" layout (big-endian): 12 bytes not read; glyph count n, cell width, cell
// height, baseline, pixel size, spacing, first code (4 bytes each, from offset 12);
// n + 1 glyph offsets from the start of the file. A glyph: left and right column
// (2 bytes each), then the cell's pixels row by row, run-length coded: a byte c
// gives (c & 0x7F) + 1 pixels; with bit 7 one ARGB word fills the run, else one
// word per pixel follows.
#include "base/fl_string.h"
#include "base/hash.h"
#include "base/membuf.h"
#include "base/smart_ptr.h"
#include "flash/render.h"
#include "flash/types.h"

#include <cstdint>

namespace flash
{

class bitmap_glyph_texture_cache;
class bitmap_glyph_provider;
class fl_file;

struct bitmap_glyph_data
{
	int m_pitch = 0; // bytes
	int m_width = 0;
	int m_height = 0;
	const uint32_t* m_pixels = nullptr; // ARGB words
};

struct bitmap_glyph_metrics
{
	int m_left = 0;
	int m_baseline = 0;
	int m_cell_width = 0;
	int m_cell_height = 0;
	int m_advance = 0;
};

class bitmap_font_entity : public ref_counted
{
public:
	bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& file, uint32_t serial);
	~bitmap_font_entity() override;

	// Decodes one glyph; false when it is absent or its record is bad.
	virtual bool get_char_image(bitmap_glyph_data* data, uint16_t code, int pixel_size,
	                            bitmap_glyph_metrics* metrics) = 0;
	// The atlas's bitmap with the glyph in it, its bounds and advance; null when absent.
	bitmap_info* get_char_image(uint16_t code, int pixel_size, rect* bounds, float* advance);

	fl_string m_filename;
	bitmap_glyph_provider* m_provider;
	float m_size_scale = 1.0f;
	uint32_t m_serial;

private:
	struct entry
	{
		float m_advance = 0.0f;
		rect m_bounds;
	};
	hash<int, entry> m_glyphs; // code | pixel size << 16
};

class default_bitmap_font_entity : public bitmap_font_entity
{
public:
	// Reads the file through the player's file layer.
	default_bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& file, uint32_t serial);
	// Reads from the given file, which it owns (null: an empty font).
	default_bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& name, fl_file* in,
	                           bool keep_whole_file, uint32_t serial);
	~default_bitmap_font_entity() override;

	using bitmap_font_entity::get_char_image;
	bool get_char_image(bitmap_glyph_data* data, uint16_t code, int pixel_size, bitmap_glyph_metrics* metrics) override;
	// A big-endian word of the header; 0 outside it.
	uint32_t read_uint32(int offset) const;
	int get_glyph_count() const { return m_count; }

	// The largest cell a ".fnt" glyph may have, in pixels.
	static const int MAX_CELL_PIXELS = 512 * 512;

private:
	void open(fl_file* in, bool keep_whole_file);

	array<uint32_t> m_pixels;
	membuf m_header;
	membuf* m_rest = nullptr; // the file from the end of the header, when kept whole
	fl_file* m_file = nullptr;
	membuf m_record;
	int m_count = 0;
	int m_file_length = 0;
};

class bitmap_glyph_provider
{
public:
	SWF_ALLOCATION_OPERATORS
	bitmap_glyph_provider(int atlas_width, int atlas_height, bool keep_whole_file);
	virtual ~bitmap_glyph_provider();
	bitmap_glyph_provider(const bitmap_glyph_provider&) = delete;
	bitmap_glyph_provider& operator=(const bitmap_glyph_provider&) = delete;

	bitmap_font_entity* get_font_entity(const fl_string& name, bool bold, bool italic);
	void clear();
	bitmap_glyph_texture_cache* get_texture_cache() const { return m_atlas; }
	bool keeps_whole_file() const { return m_keep_whole_file; }

protected:
	virtual bitmap_font_entity* get_font_entity_impl(const fl_string& file) = 0;
	uint32_t next_serial() { return m_next_serial++; }

private:
	hash<fl_stringi, smart_ptr<bitmap_font_entity>, stringi_hash_functor> m_fonts;
	bool m_keep_whole_file;
	bitmap_glyph_texture_cache* m_atlas = nullptr;
	uint32_t m_next_serial = 0x80000000u;
};

class default_bitmap_glyph_provider : public bitmap_glyph_provider
{
public:
	using bitmap_glyph_provider::bitmap_glyph_provider;

protected:
	bitmap_font_entity* get_font_entity_impl(const fl_string& file) override;
};

} // namespace flash
