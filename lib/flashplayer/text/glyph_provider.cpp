/*
 * Finds font files by name and style, opens them with FreeType and renders characters to grey
 * bitmaps. get_char_image gets its face through get_face_entity, renders a glyph on first request
 * and caches its bounds and advance in the face_entity. With an atlas, the bitmap returned is the
 * atlas's own and the caller looks up the glyph's region separately; without one, the glyph has
 * its own bitmap. Dropping the faces also drops their cached glyphs, which is why clear() resets
 * the atlas along with them.
 */
#include "text/glyph_provider.h"

#include "base/fl_file.h"
#include "base/log.h"
#include "base/player_hooks.h"
#include "flash/image.h"
#include "text/glyph_bitmap.h"
#include "text/texture_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstring>

namespace flash
{

bool get_fontfile(const char* name, fl_string& out, bool bold, bool italic)
{
	if (!name)
		return false;
	char buffer[256];
	std::memset(buffer, 0, sizeof(buffer));
	if (!::get_fontfile(name, bold, italic, buffer, int(sizeof(buffer))))
		return false;
	buffer[sizeof(buffer) - 1] = 0;
	out = buffer;
	return true;
}

face_entity::face_entity(FT_Face face, const fl_string& file, membuf* data, uint32_t serial)
    : m_face(face), m_filename(file), m_data(data), m_serial(serial)
{
}

face_entity::~face_entity()
{
	for (hash<int, glyph_entity*>::iterator it = m_glyphs.begin(); !it.is_end(); ++it)
		delete it->second;
	if (m_face)
		FT_Done_Face(m_face);
	// A face opened from memory reads from this buffer until FT_Done_Face, so the buffer goes
	// last.
	delete m_data;
}

glyph_provider::glyph_provider(int atlas_width, int atlas_height, bool keep_whole_file)
    : m_keep_whole_file(keep_whole_file)
{
	const FT_Error error = FT_Init_FreeType(&m_library);
	if (error) {
		std::fprintf(stderr, "can't init FreeType!  error = %d\n", error);
		m_library = nullptr;
	} else if (atlas_width > 0 && atlas_height > 0)
		m_atlas = new glyph_texture_cache(atlas_width, atlas_height);
}

glyph_provider::~glyph_provider()
{
	// Faces must go before the library: FT_Done_FreeType destroys those still open, and a later
	// FT_Done_Face would then work on freed memory.
	m_faces.clear();
	if (m_atlas) {
		m_atlas->reset();
		delete m_atlas;
	}
	if (m_library) {
		const FT_Error error = FT_Done_FreeType(m_library);
		if (error)
			std::fprintf(stderr, "can't close FreeType!  error = %d\n", error);
	}
}

void glyph_provider::clear()
{
	m_faces.clear();
	if (m_atlas)
		m_atlas->reset();
}

face_entity* glyph_provider::get_face_entity(const fl_string& name, bool bold, bool italic)
{
	fl_string key = name;
	if (bold)
		key += "B";
	if (italic)
		key += "I";
	smart_ptr<face_entity> found;
	// A hit may hold null: a failed lookup is remembered, so it is neither retried nor logged
	// again until clear().
	if (m_faces.get(key, &found))
		return found.get_ptr();

	fl_string file;
	if (!get_fontfile(name.c_str(), file, bold, italic)) {
		log_warning("can't find font file '%s'\n", name.c_str());
		m_faces.set(key, smart_ptr<face_entity>());
		return nullptr;
	}
	// One face per file, whatever name and style led to it.
	for (hash<fl_string, smart_ptr<face_entity>, string_hash_functor>::iterator it = m_faces.begin(); !it.is_end();
	     ++it)
		if (it->second && it->second->m_filename == file) {
			found = it->second;
			m_faces.set(key, found);
			return found.get_ptr();
		}

	if (!m_library)
		return nullptr;
	FT_Face face = nullptr;
	if (m_keep_whole_file) {
		fl_file in(file.c_str(), "rb");
		membuf* data = new membuf;
		bool ok = in.get_error() == fl_file::FL_NO_ERROR;
		if (ok) {
			in.go_to_end();
			const int length = in.get_position();
			in.set_position(0);
			// The chain stops at the first failure and creates the face last, so the error branch
			// has a buffer to delete but no face to close.
			ok = length > 0 && data->resize(length) && in.read_bytes(data->data(), length) == length &&
			     FT_New_Memory_Face(m_library, static_cast<const FT_Byte*>(data->data()), length, 0, &face) == 0;
		}
		if (!ok) {
			log_warning("some error opening font '%s'\n", file.c_str());
			delete data;
			m_faces.set(key, smart_ptr<face_entity>());
			return nullptr;
		}
		found = new face_entity(face, file, data, m_next_serial++);
	} else {
		if (FT_New_Face(m_library, file.c_str(), 0, &face)) {
			log_warning("some error opening font '%s'\n", file.c_str());
			m_faces.set(key, smart_ptr<face_entity>());
			return nullptr;
		}
		found = new face_entity(face, file, nullptr, m_next_serial++);
	}
	m_faces.set(key, found);
	return found.get_ptr();
}

// Rounds both sides up to powers of two, the width to at least 4: pitch 13 and 9 rows give 16 by
// 16. The padding is zeroed so that no stray coverage surrounds the glyph. The caller deletes the
// image.
image_alpha* glyph_provider::draw_bitmap(const grey_glyph& glyph)
{
	const int pitch = glyph.pitch();
	int w = 4;
	while (w < pitch)
		w <<= 1;
	int h = 1;
	while (h < glyph.rows())
		h <<= 1;
	image_alpha* image = create_alpha(w, h);
	if (!image)
		return nullptr;
	std::memset(image->m_data, 0, size_t(image->m_pitch) * size_t(h));
	for (int y = 0; y < glyph.rows(); ++y)
		std::memcpy(image->m_data + y * image->m_pitch, glyph.pixels() + y * pitch, size_t(glyph.width()));
	return image;
}

bitmap_info* glyph_provider::get_char_image(uint16_t code, const fl_string& name, bool bold, bool italic,
                                            int pixel_size, rect* bounds, float* advance)
{
	face_entity* fe = get_face_entity(name, bold, italic);
	if (!fe)
		return nullptr;
	pixel_size = clamp_pixel_size(pixel_size);
	// The size sits above the 16 code bits: code 65 at size 24 has the key 24 * 65536 + 65 =
	// 1572929. It is clamped first, so sizes that clamp alike share one entry.
	const int glyph_key = int(code) | (pixel_size << 16);
	glyph_entity* ge = nullptr;
	if (!fe->m_glyphs.get(glyph_key, &ge)) {
		FT_Face face = fe->m_face;
		if (!set_glyph_pixel_size(face, pixel_size) || FT_Load_Char(face, code, FT_LOAD_RENDER))
			return nullptr;
		// The bounds come from the rendered bitmap, the same measure the atlas
		// sizes the glyph's region by.
		const grey_glyph bm(face->glyph);
		const int pitch = bm.pitch();
		const float width = float(bm.width());
		const float rows = float(bm.rows());
		ge = new glyph_entity;
		if (!bm.ok()) {
			// Kept with no bounds: nothing draws it, and the line is written once.
			log_warning("font '%s': glyph %u is not drawn: %s\n", fe->m_filename.c_str(), unsigned(code), bm.why());
		} else if (m_atlas) {
			int w = pitch + 1;
			int h = bm.rows() + 1;
			texture_cache::get_region_size_requirement(w, h);
			// Bounds are fractions of the region: a glyph 12 texels wide in a region of 16 gets
			// 0.75.
			ge->m_bounds.m_x_max = width / float(w);
			ge->m_bounds.m_y_max = rows / float(h);
		} else {
			image_alpha* image = draw_bitmap(bm);
			if (image) {
				ge->m_bitmap = render::create_bitmap_info_alpha(image->m_width, image->m_height, image->m_data);
				ge->m_bounds.m_x_max = width / float(image->m_width);
				ge->m_bounds.m_y_max = rows / float(image->m_height);
				delete image;
			}
		}
		// The bearing uses the same fractions: a left bearing of 2 in a 16-texel region gives
		// -0.125, which glyph_quad negates to start the quad 2 texels right of the pen. A space
		// has zero width and rows, hence the guards against dividing by them.
		ge->m_bounds.m_x_min = width > 0 ? -(float(face->glyph->bitmap_left) / width) * ge->m_bounds.m_x_max : 0.0f;
		ge->m_bounds.m_y_min = rows > 0 ? (float(face->glyph->bitmap_top) / rows) * ge->m_bounds.m_y_max : 0.0f;
		// FreeType's advance is in 64ths of a pixel; multiplying by 1024 / 64 = 16 and dividing by
		// the size gives 1024ths of an em. For 12 pixels at size 24 that is 768 * 16 / 24 = 512.
		ge->m_advance = float(face->glyph->advance.x) * 16.0f / float(pixel_size);
		fe->m_glyphs.add(glyph_key, ge);
	}
	if (bounds)
		*bounds = ge->m_bounds;
	if (advance)
		*advance = ge->m_advance;
	return m_atlas ? m_atlas->get_bitmap() : ge->m_bitmap.get_ptr();
}

} // namespace flash
