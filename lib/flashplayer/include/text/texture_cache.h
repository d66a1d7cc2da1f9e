#pragma once
// Glyph atlases: one texture per glyph source, cut into 16-pixel cells from which
// rectangular regions are handed out (best fit, guillotine splits). A table maps
// glyph keys to regions; when the atlas is full the region written longest ago is
// taken back. The generation changes at every reset and eviction, so recorded text
// (render caches) knows its texture coordinates are stale; it never goes back to an
// earlier value, even across atlases, so a cache made against another atlas cannot
// validate by accident.
//
// The atlas owns its bitmap (through the render handler, which must exist when it
// is made). Keys name their glyph source by a serial number, never by address.
// Glyph pixels are written while the bitmap is locked; unlock() hands them to the
// renderer and must run before any quad sampling the atlas is drawn.
#include "base/array.h"
#include "base/hash.h"
#include "base/smart_ptr.h"
#include "flash/render.h"
#include "flash/types.h"

#include <cstdint>

typedef struct FT_FaceRec_* FT_Face;

namespace flash
{

class player_context;

class texture_cache
{
public:
	SWF_ALLOCATION_OPERATORS

	static const int CELL = 16;

	struct region
	{
		uint64_t m_timestamp = 0;
		int m_width = 0;  // in cells
		int m_height = 0; // in cells
	};

	// Compared and hashed bytewise: glyph source serial, code | pixel size << 16,
	// the pre-effects word (outline | blur y << 8 | blur x << 16), and 0.
	struct key
	{
		uint32_t m_source = 0;
		uint32_t m_code_size = 0;
		uint32_t m_effects = 0;
		uint32_t m_zero = 0;
		bool operator==(const key& other) const
		{
			return m_source == other.m_source && m_code_size == other.m_code_size && m_effects == other.m_effects &&
			       m_zero == other.m_zero;
		}
	};

	texture_cache(int width, int height, int bytes_per_pixel, bool render_target);
	virtual ~texture_cache();

	static void get_region_size_requirement(int& w, int& h);
	void reset();
	// Pixel sizes already rounded; null when nothing fits.
	region* find_available_region(int w, int h);
	region* find_used_region(int w, int h);
	void subdivide_region(region* r, int w_cells, int h_cells);
	void get_region_bounds(const region* r, rect& out) const;
	void unlock();
	static void unlock_all(player_context* context);
	// Every free and used region lies inside the texture, and none overlaps another.
	bool verify_integrity() const;
	// The bounds of the glyph's region when the key is in the atlas.
	bool find(const key& k, rect& out) const;

	bitmap_info* get_bitmap() const { return m_bitmap.get_ptr(); }
	uint64_t get_generation() const { return m_generation; }
	int get_width() const { return m_width; }
	int get_height() const { return m_height; }
	int get_used_count() const { return m_used.size(); }
	int get_free_count() const { return m_free.size(); }
	const region* get_free(int i) const { return m_free[i]; }
	// For tests and the region table: the region whose top-left cell is (x, y) in pixels.
	region* region_at(int x, int y) { return &m_regions[(y / CELL) * cells_across() + x / CELL]; }

protected:
	int cells_across() const { return m_width / CELL; }
	int index_of(const region* r) const { return int(r - &m_regions[0]); }
	// Locks the bitmap when not locked; a fresh atlas is cleared. Null when the
	// bitmap gives no pixels.
	uint8_t* lock_pixels();
	// Stamps the region and enters the key.
	void take_region(region* r, const key& k);
	void clear_region(const region* r, int w, int h);

	struct key_hash
	{
		uint32_t operator()(const key& k) const;
	};

	uint64_t m_use_counter = 0;
	uint64_t m_generation = 0;
	array<region> m_regions;
	array<region*> m_free;
	hash<key, region*, key_hash> m_used;
	smart_ptr<bitmap_info> m_bitmap;
	int m_bpp;
	int m_width;
	int m_height;
	uint8_t* m_locked = nullptr;
};

// The FreeType provider's 8-bit alpha atlas.
class glyph_texture_cache : public texture_cache
{
public:
	struct filter_info
	{
		uint8_t m_outline = 0;
		uint8_t m_blur_x = 0;
		uint8_t m_blur_y = 0;
	};

	glyph_texture_cache(int width, int height) : texture_cache(width, height, 1, false) {}

	static key make_key(int code, uint32_t face_serial, int size, const filter_info& fi);
	bool get_glyph_region(int code, FT_Face face, uint32_t face_serial, int size, const filter_info& fi, rect& out);
	bool add_glyph_region(int code, FT_Face face, uint32_t face_serial, int size, const filter_info& fi, bool evict);

private:
	array<uint8_t> m_scratch;
};

// The bitmap-font provider's 32-bit atlas.
class bitmap_glyph_texture_cache : public texture_cache
{
public:
	bitmap_glyph_texture_cache(int width, int height) : texture_cache(width, height, 4, false) {}
	static key make_key(int code, uint32_t entity_serial, int size);
	// pixels: height rows of width ARGB words, pitch bytes apart.
	bool get_glyph_region(int code, uint32_t entity_serial, int size, const uint32_t* pixels, int width, int height,
	                      int pitch, rect& out);
	bool add_glyph_region(int code, uint32_t entity_serial, int size, const uint32_t* pixels, int width, int height,
	                      int pitch);
};

} // namespace flash
