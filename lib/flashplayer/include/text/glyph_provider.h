#pragma once
// The FreeType glyph provider: maps a font name and style to a TrueType file
// through the game's font hook, keeps one FreeType face per file, and answers each
// glyph's advance (1024 units per em) and bounds; the glyph images go into its 8-bit
// alpha atlas when the text renderer asks for them, or, without an atlas, into a
// bitmap of their own. The provider owns its faces and its atlas; it lives as long
// as the player context that holds it. Failed lookups are remembered until clear().
#include "base/fl_string.h"
#include "base/hash.h"
#include "base/membuf.h"
#include "base/smart_ptr.h"
#include "flash/render.h"
#include "flash/types.h"

#include <cstdint>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace flash
{

class character_def;
class glyph_texture_cache;
class grey_glyph;
class image_alpha;

// Pixel sizes below 1 (tiny or empty HTML sizes) are taken as 1, and sizes are
// held to 16 bits, the room a glyph key gives them.
inline int clamp_pixel_size(int size) { return size < 1 ? 1 : (size > 0xFFFF ? 0xFFFF : size); }

// The game's font hook: false for a null name or when the hook finds nothing.
bool get_fontfile(const char* name, fl_string& out, bool bold, bool italic);

struct glyph_entity
{
	SWF_ALLOCATION_OPERATORS
	smart_ptr<bitmap_info> m_bitmap; // only without an atlas
	float m_advance = 0.0f;
	rect m_bounds;
};

class face_entity : public ref_counted
{
public:
	face_entity(FT_Face face, const fl_string& file, membuf* data, uint32_t serial);
	~face_entity() override;

	FT_Face m_face;
	hash<int, glyph_entity*> m_glyphs; // code | pixel size << 16
	fl_string m_filename;
	membuf* m_data;    // owned; the face reads from it
	uint32_t m_serial; // names the face in atlas keys
};

class glyph_provider
{
public:
	SWF_ALLOCATION_OPERATORS
	glyph_provider(int atlas_width, int atlas_height, bool keep_whole_file);
	~glyph_provider();
	glyph_provider(const glyph_provider&) = delete;
	glyph_provider& operator=(const glyph_provider&) = delete;

	void clear();
	face_entity* get_face_entity(const fl_string& name, bool bold, bool italic);
	// The atlas (or the glyph's own bitmap) with the glyph's bounds and advance;
	// null when the font or the glyph is missing.
	bitmap_info* get_char_image(uint16_t code, const fl_string& name, bool bold, bool italic, int pixel_size,
	                            rect* bounds, float* advance);
	// Outlines are not turned into shapes.
	character_def* get_char_def(uint16_t, const fl_string&, bool, bool) { return nullptr; }
	// The glyph in an alpha image of power-of-two sides.
	image_alpha* draw_bitmap(const grey_glyph& glyph);
	glyph_texture_cache* get_texture_cache() const { return m_atlas; }

private:
	FT_Library m_library = nullptr;
	bool m_keep_whole_file;
	hash<fl_string, smart_ptr<face_entity>, string_hash_functor> m_faces;
	glyph_texture_cache* m_atlas = nullptr;
	uint32_t m_next_serial = 1;
};

} // namespace flash
