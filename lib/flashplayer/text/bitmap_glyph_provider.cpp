/*
 * Loads bitmap fonts from files and hands out their glyphs through a texture atlas shared by the
 * provider's fonts. The provider maps a font name to an entity; the entity checks the file's
 * header and offset table once in open, then decodes run-length coded records on demand. Bounds
 * and advance are remembered in the entity per character and size, while the pixels live in the
 * atlas, which may drop them, so a remembered glyph can be decoded again.
 */
#include "text/bitmap_glyph_provider.h"

#include "base/fl_file.h"
#include "base/log.h"
#include "base/player_hooks.h"
#include "text/glyph_provider.h"
#include "text/texture_cache.h"

#include <cstring>

namespace flash
{

namespace
{
const int HEADER_SIZE = 40;

uint32_t be32(const unsigned char* p)
{
	// The casts come before the shifts because a byte of 0x80 or more, shifted by 24, would not
	// fit an int.
	return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

int be16(const unsigned char* p) { return int(p[0]) << 8 | int(p[1]); }
} // namespace

bitmap_font_entity::bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& file, uint32_t serial)
    : m_filename(file), m_provider(provider), m_serial(serial)
{
}

bitmap_font_entity::~bitmap_font_entity() {}

bitmap_info* bitmap_font_entity::get_char_image(uint16_t code, int pixel_size, rect* bounds, float* advance)
{
	pixel_size = clamp_pixel_size(pixel_size);
	bitmap_glyph_texture_cache* atlas = m_provider ? m_provider->get_texture_cache() : nullptr;
	// The code fills the low 16 bits and the clamped size the bits above, so each size of a
	// character has its own entry.
	const int key = int(code) | (pixel_size << 16);
	entry e;
	if (!m_glyphs.get(key, &e)) {
		bitmap_glyph_data data;
		bitmap_glyph_metrics metrics;
		if (!get_char_image(&data, code, pixel_size, &metrics))
			return nullptr;
		if (!atlas) {
			log_warning("bitmap texture cache not initialized\n");
			return nullptr;
		}
		rect region;
		if (!atlas->get_glyph_region(code, m_serial, pixel_size, data.m_pixels, data.m_width, data.m_height,
		                             data.m_pitch, region))
			return nullptr;
		int w = data.m_width + 1;
		int h = data.m_height + 1;
		texture_cache::get_region_size_requirement(w, h);
		e.m_bounds.m_x_max = float(data.m_width) / float(w);
		e.m_bounds.m_y_max = float(data.m_height) / float(h);
		// The minimum is no corner but left and baseline in region units: a 24-pixel cell in a
		// region 32 wide has x_max 0.75, and a left of 6 gives x_min 6 / 24 * 0.75 = 0.1875.
		e.m_bounds.m_x_min = float(metrics.m_left) / float(metrics.m_cell_width) * e.m_bounds.m_x_max;
		e.m_bounds.m_y_min = float(metrics.m_baseline) / float(metrics.m_cell_height) * e.m_bounds.m_y_max;
		e.m_advance = float(metrics.m_advance) * 20.0f;
		m_glyphs.add(key, e);
	} else if (atlas) {
		// The atlas may have dropped the glyph since: write it again.
		rect region;
		bitmap_glyph_data data;
		if (!atlas->find(bitmap_glyph_texture_cache::make_key(code, m_serial, pixel_size), region) &&
		    (!get_char_image(&data, code, pixel_size, nullptr) ||
		     !atlas->get_glyph_region(code, m_serial, pixel_size, data.m_pixels, data.m_width, data.m_height,
		                              data.m_pitch, region)))
			return nullptr;
	}
	if (bounds)
		*bounds = e.m_bounds;
	if (advance)
		*advance = e.m_advance;
	return atlas ? atlas->get_bitmap() : nullptr;
}

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& file,
                                                       uint32_t serial)
    : bitmap_font_entity(provider, file, serial)
{
	fl_file* in = new fl_file(file.c_str(), "rb");
	if (in->get_error() != fl_file::FL_NO_ERROR) {
		delete in;
		in = nullptr;
	}
	open(in, provider ? provider->keeps_whole_file() : true);
}

default_bitmap_font_entity::default_bitmap_font_entity(bitmap_glyph_provider* provider, const fl_string& name,
                                                       fl_file* in, bool keep_whole_file, uint32_t serial)
    : bitmap_font_entity(provider, name, serial)
{
	open(in, keep_whole_file);
}

default_bitmap_font_entity::~default_bitmap_font_entity()
{
	delete m_rest;
	delete m_file;
}

// Takes over in: it is deleted here or, when glyphs are read on demand, kept in m_file for the
// destructor. m_count is set from the file only after header and table pass the checks.
void default_bitmap_font_entity::open(fl_file* in, bool keep_whole_file)
{
	if (!in)
		return;
	in->go_to_end();
	m_file_length = in->get_position();
	in->set_position(0);
	bool ok = m_file_length >= HEADER_SIZE + 4 && m_header.resize(HEADER_SIZE) &&
	          in->read_fully(&m_header, HEADER_SIZE) == HEADER_SIZE;
	if (ok) {
		const uint32_t pixel_size = read_uint32(28);
		m_size_scale = pixel_size ? 1024.0f / 20.0f : 1.0f;
		// The offset table must lie in the file.
		const uint32_t n = read_uint32(12);
		// There is one offset more than there are glyphs, to mark where the last record ends; for
		// n = 256 the table ends at 40 + 4 * 257 = 1068. In 64 bits a huge n can't wrap round to a
		// small end.
		const int64_t table_end = int64_t(HEADER_SIZE) + 4 * (int64_t(n) + 1);
		ok = n > 0 && table_end <= m_file_length;
		if (ok) {
			m_header.resize(int(table_end));
			// Read again from the start, so that m_header holds header and table together and file
			// offsets index it directly.
			in->set_position(0);
			ok = in->read_fully(&m_header, int(table_end)) == int(table_end);
		}
		const uint32_t cell_width = read_uint32(16);
		const uint32_t cell_height = read_uint32(20);
		if (ok &&
		    (cell_width == 0 || cell_height == 0 || cell_width > uint32_t(MAX_CELL_PIXELS) ||
		     cell_height > uint32_t(MAX_CELL_PIXELS) || uint64_t(cell_width) * cell_height > uint64_t(MAX_CELL_PIXELS)))
			ok = false;
		if (ok)
			m_count = int(n);
	}
	if (!ok) {
		log_warning("bitmap font '%s' is not a font file\n", m_filename.c_str());
		m_header.resize(0);
		m_count = 0;
		delete in;
		return;
	}
	if (keep_whole_file) {
		m_rest = new membuf;
		const int rest = m_file_length - m_header.size();
		// The file stands just past the table here, so byte 0 of m_rest is file offset
		// m_header.size(). After a short read, an m_count of 0 makes get_char_image refuse every
		// code.
		if (!m_rest->resize(rest) || in->read_fully(m_rest, rest) != rest) {
			m_count = 0;
			log_warning("bitmap font '%s' could not be read\n", m_filename.c_str());
		}
		delete in;
	} else
		m_file = in;
}

uint32_t default_bitmap_font_entity::read_uint32(int offset) const
{
	if (offset < 0 || offset + 4 > m_header.size())
		return 0;
	return be32(&m_header[offset]);
}

bool default_bitmap_font_entity::get_char_image(bitmap_glyph_data* data, uint16_t code, int pixel_size,
                                                bitmap_glyph_metrics* metrics)
{
	// Signed and 64 bits wide, so a code below the font's first one goes negative instead of
	// wrapping to a large index.
	const int64_t i = int64_t(code) - int64_t(read_uint32(36));
	if (i < 0 || i >= m_count)
		return false;
	const uint32_t start = read_uint32(HEADER_SIZE + 4 * int(i));
	const uint32_t end = read_uint32(HEADER_SIZE + 4 * int(i) + 4);
	const int header_size = m_header.size();
	// Equal offsets leave the character without a glyph. The other tests keep the record between
	// the table and the end of the file, with at least the 4 bytes that hold left and right.
	if (start == end || start > end || start < uint32_t(header_size) || end > uint32_t(m_file_length) ||
	    end - start < 4)
		return false;
	const int length = int(end - start);
	const unsigned char* record;
	if (m_rest)
		record = &(*m_rest)[int(start) - header_size];
	else if (m_file) {
		if (m_record.size() < length && !m_record.resize(length))
			return false;
		if (m_file->set_position(int(start)) != 0 || m_file->read_bytes(m_record.data(), length) != length)
			return false;
		record = &m_record[0];
	} else
		return false;

	const int cell_width = int(read_uint32(16));
	const int cell_height = int(read_uint32(20));
	const int left = be16(record);
	const int right = be16(record + 2);
	if (data) {
		const int count = cell_width * cell_height;
		m_pixels.resize(count);
		int at = 4;
		int filled = 0;
		while (filled < count) {
			if (at >= length)
				return false;
			const int c = record[at++];
			// The low seven bits hold the run length less one. 0x83 repeats the one pixel after it
			// 4 times; 0x02 is followed by 3 separate pixels. A run that overshoots the cell or
			// the record fails the glyph.
			const int run = (c & 0x7F) + 1;
			if (filled + run > count)
				return false;
			if (c & 0x80) {
				if (at + 4 > length)
					return false;
				const uint32_t v = be32(record + at);
				at += 4;
				for (int k = 0; k < run; ++k)
					m_pixels[filled++] = v;
			} else {
				if (at + 4 * run > length)
					return false;
				for (int k = 0; k < run; ++k, at += 4)
					m_pixels[filled++] = be32(record + at);
			}
		}
		data->m_pitch = cell_width * 4;
		data->m_width = cell_width;
		data->m_height = cell_height;
		// Borrowed from the entity: the next decode overwrites these pixels, so the caller must
		// use them before asking for another glyph.
		data->m_pixels = &m_pixels[0];
	}
	if (metrics) {
		// The advance is in em units of the size asked for: the glyph keeps its
		// pixels at every size, so at twice its own size it steps half as many
		// units. A size below one pixel is taken as 1, not divided by 0.
		const int64_t size = clamp_pixel_size(pixel_size);
		const int64_t spacing = int32_t(read_uint32(32));
		metrics->m_left = left;
		metrics->m_baseline = int(int32_t(read_uint32(24)));
		metrics->m_cell_width = cell_width;
		metrics->m_cell_height = cell_height;
		// The right column is included, hence the + 1. Spacing 1, left 2 and right 10 make 10
		// pixels; at size 16 that is 10 * 1024 / 320 = 32, which the caller's * 20 turns into 640.
		metrics->m_advance = int((spacing + right - left + 1) * 1024 / (size * 20));
	}
	return true;
}

bitmap_glyph_provider::bitmap_glyph_provider(int atlas_width, int atlas_height, bool keep_whole_file)
    : m_keep_whole_file(keep_whole_file)
{
	if (atlas_width > 0 && atlas_height > 0)
		m_atlas = new bitmap_glyph_texture_cache(atlas_width, atlas_height);
}

bitmap_glyph_provider::~bitmap_glyph_provider()
{
	clear();
	delete m_atlas;
}

void bitmap_glyph_provider::clear()
{
	m_fonts.clear();
	if (m_atlas)
		m_atlas->reset();
}

bitmap_font_entity* bitmap_glyph_provider::get_font_entity(const fl_string& name, bool bold, bool italic)
{
	fl_string k = name;
	if (bold)
		k += "B";
	if (italic)
		k += "I";
	const fl_stringi key(k);
	smart_ptr<bitmap_font_entity> found;
	// A stored null is an answer too: a name without a font isn't looked up again until clear.
	if (m_fonts.get(key, &found))
		return found.get_ptr();
	char buffer[256];
	std::memset(buffer, 0, sizeof(buffer));
	if (::get_fontfile(name.c_str(), bold, italic, buffer, int(sizeof(buffer)))) {
		buffer[sizeof(buffer) - 1] = 0;
		if (std::strstr(buffer, ".fnt") || std::strstr(buffer, ".FNT")) {
			// Several names may lead to one file; sharing the entity shares its remembered glyphs
			// and its serial in the atlas.
			for (auto it = m_fonts.begin(); !it.is_end(); ++it)
				if (it->second && std::strcmp(it->second->m_filename.c_str(), buffer) == 0) {
					found = it->second;
					break;
				}
			if (!found)
				found = get_font_entity_impl(fl_string(buffer));
		}
	}
	m_fonts.set(key, found);
	// The reference is held by m_fonts, so the bare pointer is good until clear unless the caller
	// keeps a reference too.
	return found.get_ptr();
}

bitmap_font_entity* default_bitmap_glyph_provider::get_font_entity_impl(const fl_string& file)
{
	return new default_bitmap_font_entity(this, file, next_serial());
}

} // namespace flash
