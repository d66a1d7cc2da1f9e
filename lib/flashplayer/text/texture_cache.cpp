/*
 * Packs glyph rasters into one texture divided into square cells, so that text can be drawn from
 * rectangles of it. A lookup goes by key through the used regions. On a miss the glyph is rendered
 * or copied into a free region, and when that fails the queued drawing is flushed before space is
 * reclaimed. Greyscale glyphs, which may carry an outline or blur, first try to take over an older
 * region and then reset the atlas, while colour bitmaps go straight to the reset. Reclaiming space
 * changes the generation, which tells holders of old rectangles to look them up again.
 */
#include "text/texture_cache.h"

#include "flash/image.h"
#include "flash/player.h"
#include "render/filter_engine.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_bitmap.h"
#include "text/glyph_provider.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace flash
{

namespace
{
// Generations only grow, across every atlas of the process, so a render cache
// recorded against one atlas never matches a newer one.
uint64_t s_generation_counter = 0;

uint64_t next_generation() { return ++s_generation_counter; }

// Here w and h are in cells, the unit of region sizes, not in pixels.
bool fits(const texture_cache::region* r, int w, int h) { return r->m_width >= w && r->m_height >= h; }
} // namespace

uint32_t texture_cache::key_hash::operator()(const key& k) const
{
	// FNV-1a over the key's bytes.
	const unsigned char* p = reinterpret_cast<const unsigned char*>(&k);
	uint32_t h = 2166136261u;
	// The raw bytes of the key are hashed, so two equal keys must match in every byte, padding
	// included, to land on the same hash.
	for (size_t i = 0; i < sizeof(key); ++i)
		h = (h ^ p[i]) * 16777619u;
	return h;
}

texture_cache::texture_cache(int width, int height, int bytes_per_pixel, bool render_target)
    : m_bpp(bytes_per_pixel), m_width(width), m_height(height)
{
	// Rounding up leaves at least one cell each way, which reset() relies on when it writes
	// m_regions[0].
	get_region_size_requirement(m_width, m_height);
	// The position of a region is its index: the cells across must be a power of two.
	int across = 1;
	// Rounds the width up, so 5 cells become 8. The height needs no such rounding, because rows
	// are found by division and only columns by a mask.
	while (across < m_width / CELL)
		across <<= 1;
	m_width = across * CELL;
	if (bytes_per_pixel == 1)
		m_bitmap = render::create_bitmap_info_alpha(m_width, m_height, nullptr);
	else if (render_target && s_render_handler)
		m_bitmap = s_render_handler->create_bitmap_info_target(m_width, m_height);
	else {
		image_rgba* image = create_rgba(m_width, m_height);
		if (image)
			std::memset(image->m_data, 0, size_t(image->m_pitch) * size_t(m_height));
		m_bitmap = render::create_bitmap_info_rgba(image);
		delete image;
	}
	if (m_bitmap)
		m_bitmap->set_writable();
	reset();
}

texture_cache::~texture_cache() { unlock(); }

// Rounds a pixel size up to whole cells, in place: CELL + 1 becomes 2 * CELL, and zero or less
// becomes one CELL.
void texture_cache::get_region_size_requirement(int& w, int& h)
{
	w = w < CELL ? CELL : (w + CELL - 1) / CELL * CELL;
	h = h < CELL ? CELL : (h + CELL - 1) / CELL * CELL;
}

// Makes the whole atlas one free region at cell 0. The free list and the used table hold pointers
// into m_regions, so both are emptied before the array is rebuilt. Pixels are not touched here;
// lock_pixels() and clear_region() blank them later.
void texture_cache::reset()
{
	m_used.clear();
	m_free.clear();
	++m_use_counter;
	m_generation = next_generation();
	m_regions.clear();
	m_regions.resize((m_width / CELL) * (m_height / CELL));
	m_regions[0].m_width = m_width / CELL;
	m_regions[0].m_height = m_height / CELL;
	m_free.push_back(&m_regions[0]);
}

// Takes w and h in pixels, already rounded to whole cells, since the division would drop a
// remainder. The region returned is in neither list until take_region() records it.
texture_cache::region* texture_cache::find_available_region(int w, int h)
{
	w /= CELL;
	h /= CELL;
	int best = -1;
	for (int i = 0; i < m_free.size(); ++i) {
		region* r = m_free[i];
		if (!fits(r, w, h))
			continue;
		// A candidate replaces the best unless it is at least as large in both directions. With a
		// best of 4x4 cells, a free 2x6 takes over but a 5x4 does not.
		if (best < 0 || !(r->m_width >= m_free[best]->m_width && r->m_height >= m_free[best]->m_height))
			best = i;
	}
	if (best < 0)
		return nullptr;
	region* r = m_free[best];
	m_free.remove(best);
	if (r->m_width > w || r->m_height > h)
		subdivide_region(r, w, h);
	return r;
}

// Evicts the fitting region with the lowest timestamp. Stamps are set in take_region() and not
// renewed by find(), so the order is that of placement, not of last use. The old key is erased,
// and the new generation invalidates rectangles handed out for it.
texture_cache::region* texture_cache::find_used_region(int w, int h)
{
	w /= CELL;
	h /= CELL;
	hash<key, region*, key_hash>::iterator best = m_used.end();
	for (hash<key, region*, key_hash>::iterator it = m_used.begin(); !it.is_end(); ++it) {
		region* r = it->second;
		if (fits(r, w, h) && (best.is_end() || r->m_timestamp < best->second->m_timestamp))
			best = it;
	}
	if (best.is_end())
		return nullptr;
	region* r = best->second;
	m_used.erase(best);
	if (r->m_width > w || r->m_height > h)
		subdivide_region(r, w, h);
	m_generation = next_generation();
	return r;
}

// Cuts r down to w x h cells and frees the rest as two blocks: one to the right, as high as the
// cut, and one below, across the full old width. With 16 cells across, a 4x3 region at index 0 cut
// to 1x1 frees 3x1 at index 1 and 4x2 at index 16. r's old size is needed for both, so it is
// overwritten last.
void texture_cache::subdivide_region(region* r, int w, int h)
{
	const int i = index_of(r);
	const int across = cells_across();
	if (r->m_width - w > 0) {
		region& right = m_regions[i + w];
		right.m_timestamp = 0;
		right.m_width = r->m_width - w;
		right.m_height = h;
		m_free.push_back(&right);
	}
	if (r->m_height - h > 0) {
		region& below = m_regions[i + h * across];
		below.m_timestamp = 0;
		below.m_width = r->m_width;
		below.m_height = r->m_height - h;
		m_free.push_back(&below);
	}
	r->m_width = w;
	r->m_height = h;
}

// Turns the cell index back into pixels. With 8 cells across, index 19 is column 19 & 7 = 3 and
// row 19 / 8 = 2.
void texture_cache::get_region_bounds(const region* r, rect& out) const
{
	const int i = index_of(r);
	const int across = cells_across();
	const float x = float((i & (across - 1)) * CELL);
	const float y = float((i / across) * CELL);
	out = rect(x, x + float(r->m_width * CELL), y, y + float(r->m_height * CELL));
}

void texture_cache::unlock()
{
	if (m_locked && m_bitmap)
		m_bitmap->unlock();
	m_locked = nullptr;
}

void texture_cache::unlock_all(player_context* context)
{
	if (!context)
		return;
	if (context->m_glyph_provider && context->m_glyph_provider->get_texture_cache())
		context->m_glyph_provider->get_texture_cache()->unlock();
	if (context->m_bitmap_glyph_provider && context->m_bitmap_glyph_provider->get_texture_cache())
		context->m_bitmap_glyph_provider->get_texture_cache()->unlock();
}

// Checks that free and used regions lie inside the atlas and never share a cell. A cell that
// belongs to no region does not fail the check.
bool texture_cache::verify_integrity() const
{
	const int across = cells_across();
	array<uint8_t> covered;
	covered.resize(m_regions.size());
	for (int i = 0; i < covered.size(); ++i)
		covered[i] = 0;
	auto mark = [&](const region* r) {
		const int i = index_of(r);
		if (i < 0 || i >= m_regions.size() || r->m_width < 1 || r->m_height < 1)
			return false;
		const int x0 = i & (across - 1);
		const int y0 = i / across;
		if (x0 + r->m_width > across || (y0 + r->m_height) * across > m_regions.size())
			return false;
		for (int y = y0; y < y0 + r->m_height; ++y)
			for (int x = x0; x < x0 + r->m_width; ++x) {
				if (covered[y * across + x])
					return false;
				covered[y * across + x] = 1;
			}
		return true;
	};
	for (int i = 0; i < m_free.size(); ++i)
		if (!mark(m_free[i]))
			return false;
	for (hash<key, region*, key_hash>::iterator it = m_used.begin(); !it.is_end(); ++it)
		if (!mark(it->second))
			return false;
	return true;
}

// The lock is kept across calls until unlock(), so adding several glyphs locks the bitmap once.
uint8_t* texture_cache::lock_pixels()
{
	if (m_locked)
		return m_locked;
	if (!m_bitmap)
		return nullptr;
	m_locked = m_bitmap->lock();
	// Only a fresh lock with nothing in use blanks the whole texture. If the lock was already held
	// during a reset, clear_region() does the blanking region by region.
	if (m_locked && m_used.size() == 0)
		std::memset(m_locked, 0, size_t(m_width) * size_t(m_height) * size_t(m_bpp));
	return m_locked;
}

void texture_cache::take_region(region* r, const key& k)
{
	r->m_timestamp = m_use_counter++;
	m_used.set(k, r);
}

// Needs the lock held, as it writes through m_locked. w and h are in pixels, and clearing them
// removes what an earlier glyph left in a reused region.
void texture_cache::clear_region(const region* r, int w, int h)
{
	rect b;
	get_region_bounds(r, b);
	const int stride = m_width * m_bpp;
	for (int y = 0; y < h; ++y)
		std::memset(m_locked + (int(b.m_y_min) + y) * stride + int(b.m_x_min) * m_bpp, 0, size_t(w * m_bpp));
}

bool texture_cache::find(const key& k, rect& out) const
{
	region* r = nullptr;
	if (!m_used.get(k, &r) || !r)
		return false;
	get_region_bounds(r, out);
	return true;
}

texture_cache::key glyph_texture_cache::make_key(int code, uint32_t face_serial, int size, const filter_info& fi)
{
	key k;
	k.m_source = face_serial;
	// The low half holds the code's low 16 bits and the high half the clamped size: code 0x41 at
	// size 24 packs to 0x00180041.
	k.m_code_size = (uint32_t(code) & 0xFFFFu) | (uint32_t(clamp_pixel_size(size)) << 16);
	// Outline 2, blur_y 3 and blur_x 4 pack to 0x00040302, so each effect setting gets its own
	// region.
	k.m_effects = uint32_t(fi.m_outline) | uint32_t(fi.m_blur_y) << 8 | uint32_t(fi.m_blur_x) << 16;
	return k;
}

// Every failure returns before take_region(), so a false result leaves no key pointing at
// unwritten pixels. An outline takes precedence: blur is applied only when the outline is 0.
bool glyph_texture_cache::add_glyph_region(int code, FT_Face face, uint32_t face_serial, int size,
                                           const filter_info& fi, bool evict)
{
	uint8_t* pixels = lock_pixels();
	if (!pixels || !face)
		return false;
	size = clamp_pixel_size(size);
	if (!set_glyph_pixel_size(face, size) || FT_Load_Char(face, FT_ULong(code), FT_LOAD_RENDER))
		return false;
	// The provider that measured the glyph said why when it refused it.
	const grey_glyph bm(face->glyph);
	if (!bm.ok())
		return false;
	const int pitch = bm.pitch();
	// The extra column and row stay blank and separate the glyph from its neighbours in the atlas.
	int w = pitch + 1;
	int h = bm.rows() + 1;
	const int c = fi.m_outline;
	const int bx = fi.m_blur_x;
	const int by = fi.m_blur_y;
	const bool blur = c == 0 && (bx > 0 || by > 0);
	if (c > 0) {
		w += 2 * c;
		h += 2 * c;
	} else {
		// The blur spreads the glyph by its radius on every side.
		w += 2 * bx;
		h += 2 * by;
	}
	get_region_size_requirement(w, h);
	region* r = evict ? find_used_region(w, h) : find_available_region(w, h);
	if (!r)
		return false;
	take_region(r, make_key(code, face_serial, size, fi));
	clear_region(r, w, h);

	const uint8_t* src = bm.pixels();
	int src_rows = bm.rows();
	int src_width = bm.width();
	int src_stride = pitch;
	if (c > 0) {
		// Each offset stamps the glyph with a weight falling off with its distance.
		m_scratch.resize(w * h);
		std::memset(&m_scratch[0], 0, size_t(w * h));
		uint8_t root[256];
		for (int i = 0; i < 256; ++i)
			root[i] = uint8_t(std::floor(std::sqrt(255.0 * i)));
		for (int dy = -c; dy <= c + 1; ++dy)
			for (int dx = -c; dx <= c + 1; ++dx) {
				// For c = 2, offset (1, 0) gives 3/4 of 255, cut to 191, and the two root lookups
				// lift it to 220 and then 236. The centre keeps 255, and offsets at a distance of
				// 2 * c or more get 0.
				float v = float(2 * c - (dx < 0 ? -dx : dx) - (dy < 0 ? -dy : dy)) / float(2 * c) * 255.0f;
				v = v < 0 ? 0 : (v > 255 ? 255 : v);
				const int weight = root[root[int(v)]];
				for (int y = 0; y < bm.rows(); ++y)
					for (int x = 0; x < bm.width(); ++x) {
						const int tx = c + dx + x;
						const int ty = c + dy + y;
						if (tx < 0 || ty < 0 || tx >= w || ty >= h)
							continue;
						int d = bm.pixels()[y * pitch + x] * weight / 255;
						if (d > 254)
							d = 255;
						uint8_t& out = m_scratch[ty * w + tx];
						// Overlapping stamps keep the strongest value instead of adding up, so the
						// order of the offsets does not matter.
						if (d > out)
							out = uint8_t(d);
					}
			}
		src = &m_scratch[0];
		// w and h are whole cells by now, so this copies all but the region's last row and column,
		// which stay blank.
		src_rows = h - 1;
		src_width = w - 1;
		src_stride = w;
	} else if (blur) {
		// The glyph goes into the first half at the blur's margin, and the blur of
		// the whole w x h raster runs between the two halves.
		const int half = (w + 2 * bx) * (h + 2 * by);
		m_scratch.resize(2 * half);
		std::memset(&m_scratch[0], 0, size_t(2 * half));
		filter_engine::raster glyph_pixels{const_cast<uint8_t*>(bm.pixels()), 0, 0, bm.width(), bm.rows(), pitch, 1};
		filter_engine::copy(glyph_pixels, filter_engine::raster{&m_scratch[0], bx, by, 0, 0, w, 1});
		filter_engine::params p;
		p.m_filter.m_id = filter::BLUR;
		p.m_filter.m_blur_x = float(bx);
		p.m_filter.m_blur_y = float(by);
		p.m_filter.m_passes = 1;
		p.m_src = filter_engine::raster{&m_scratch[0], 0, 0, w, h, w, 1};
		p.m_dst = filter_engine::raster{&m_scratch[size_t(half)], 0, 0, w, h, w, 1};
		filter_engine::apply(p);
		// After the passes' swaps the result is in whichever half the destination names.
		src = p.m_dst.get_offset();
		src_rows = h - 1;
		src_width = w - 1;
		src_stride = w;
	}

	rect b;
	get_region_bounds(r, b);
	const int stride = m_width * m_bpp;
	for (int y = 0; y < src_rows; ++y) {
		uint8_t* row = pixels + (int(b.m_y_min) + y) * stride + int(b.m_x_min) * m_bpp;
		std::memcpy(row, src + y * src_stride, size_t(src_width));
	}
	return true;
}

// Tries free space, then eviction, then an empty atlas, where the last attempt needs no eviction.
// The closing find() decides the result, and out is left alone when it fails.
bool glyph_texture_cache::get_glyph_region(int code, FT_Face face, uint32_t face_serial, int size,
                                           const filter_info& fi, rect& out)
{
	const key k = make_key(code, face_serial, size, fi);
	if (find(k, out))
		return true;
	if (!add_glyph_region(code, face, face_serial, size, fi, false)) {
		// Queued text may still sample the regions about to be reused.
		if (s_render_handler)
			s_render_handler->flush();
		if (!add_glyph_region(code, face, face_serial, size, fi, true)) {
			reset();
			add_glyph_region(code, face, face_serial, size, fi, false);
		}
	}
	return find(k, out);
}

texture_cache::key bitmap_glyph_texture_cache::make_key(int code, uint32_t entity_serial, int size)
{
	key k;
	k.m_source = entity_serial;
	k.m_code_size = (uint32_t(code) & 0xFFFFu) | (uint32_t(clamp_pixel_size(size)) << 16);
	return k;
}

// The source has four bytes per pixel and its pitch is counted in bytes, hence the cast before the
// row offset is added.
bool bitmap_glyph_texture_cache::add_glyph_region(int code, uint32_t entity_serial, int size, const uint32_t* src,
                                                  int width, int height, int pitch)
{
	uint8_t* pixels = lock_pixels();
	if (!pixels || !src || width < 1 || height < 1)
		return false;
	int w = width + 1;
	int h = height + 1;
	get_region_size_requirement(w, h);
	region* r = find_available_region(w, h);
	if (!r)
		return false;
	take_region(r, make_key(code, entity_serial, size));
	clear_region(r, w, h);
	rect b;
	get_region_bounds(r, b);
	const int stride = m_width * m_bpp;
	for (int y = 0; y < height; ++y)
		std::memcpy(pixels + (int(b.m_y_min) + y) * stride + int(b.m_x_min) * m_bpp,
		            reinterpret_cast<const uint8_t*>(src) + y * pitch, size_t(width) * 4);
	return true;
}

bool bitmap_glyph_texture_cache::get_glyph_region(int code, uint32_t entity_serial, int size, const uint32_t* src,
                                                  int width, int height, int pitch, rect& out)
{
	const key k = make_key(code, entity_serial, size);
	if (find(k, out))
		return true;
	if (!add_glyph_region(code, entity_serial, size, src, width, height, pitch)) {
		if (s_render_handler)
			s_render_handler->flush();
		// There is no eviction step here: one failed add drops every region, and the glyph is then
		// placed in the empty atlas.
		reset();
		add_glyph_region(code, entity_serial, size, src, width, height, pitch);
	}
	return find(k, out);
}

} // namespace flash
