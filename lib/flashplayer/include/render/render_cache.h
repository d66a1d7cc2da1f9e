#pragma once
// What the render handler drew for one text field (glyph quads, and the
// underlines, empty-character boxes and glyph shapes beside them), so that a
// later frame replays it without laying the text out again. The cache holds
// plain pointers to bitmaps that the text field's glyph atlases keep alive; it
// is valid only while those atlases have not been reset or evicted from.
#include "flash/render.h"
#include "video/S3DVertex.h"
#include "video/SColor.h"

#include <cstdint>

namespace flash
{

class render_cache
{
public:
	SWF_ALLOCATION_OPERATORS

	struct entry
	{
		bitmap_info* m_bitmap; // null: a solid colour
		engine::video::SColor m_color;
		int m_first_vertex;
		int m_vertex_count;
		// Triangle strips (quads, shapes), triangle lists (shapes) or line strips.
		engine::scene::E_PRIMITIVE_TYPE m_type;
		uint8_t m_wrap_s; // the bitmap's texture wrap when drawn
		uint8_t m_wrap_t;
		float m_thickness; // of a line strip, in pixels
	};

	// Empties the recording (the render handler does it when recording starts).
	void clear()
	{
		m_entries.resize(0);
		m_positions.resize(0);
		m_tex_coords.resize(0);
	}
	// No longer valid: the next check fails whatever the atlases' generations.
	void reset()
	{
		m_freetype_generation = UINT64_MAX;
		m_bitmap_generation = UINT64_MAX;
	}
	// Compares the atlases' generation stamps with those seen last time and keeps
	// the new ones: false (record anew) when either changed.
	bool is_valid(uint64_t freetype_generation, uint64_t bitmap_generation)
	{
		const bool valid = freetype_generation == m_freetype_generation && bitmap_generation == m_bitmap_generation;
		m_freetype_generation = freetype_generation;
		m_bitmap_generation = bitmap_generation;
		return valid;
	}

	uint64_t m_freetype_generation = 0;
	uint64_t m_bitmap_generation = 0;
	array<entry> m_entries;
	array<float> m_positions;  // x, y, z per vertex
	array<float> m_tex_coords; // u, v per vertex
};

} // namespace flash
