#pragma once
// A movie's font: the character definition its font tags make (name and style,
// glyph shapes, the code table from character code to glyph index, layout with
// advances and kerning, alignment zones). Text asks get_glyph, which takes the
// glyph from the player context's providers first and falls back to the font's
// own shape. The font keeps references on its shapes; the glyph a lookup fills
// keeps references on its shape and bitmap. Readers stay within their tag.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/hash.h"
#include "base/smart_ptr.h"
#include "flash/as_object.h"
#include "flash/character.h"
#include "flash/render.h"
#include "flash/types.h"
#include "render/shape_character_def.h"

#include <cstdint>

namespace flash
{

class movie_definition;
class movie_definition_sub;
class stream;

// The result of a glyph lookup.
class glyph : public ref_counted
{
public:
	int m_glyph_index = -1; // -1: from a provider
	float m_advance = 512.0f;
	smart_ptr<shape_character_def> m_shape;
	smart_ptr<bitmap_info> m_bitmap;
	rect m_bounds;
	int m_pixel_size = 0;
	uint16_t m_code = 0;
	const void* m_entity = nullptr; // the provider's face or font entity
	uint8_t m_kind = 0;             // 2: an image embedded in a text field
};

class font : public character_def
{
public:
	static const int class_number = AS_FONT;

	struct kerning_pair
	{
		uint16_t m_left;
		uint16_t m_right;
		bool operator==(const kerning_pair& other) const { return m_left == other.m_left && m_right == other.m_right; }
	};
	struct kerning_hash
	{
		uint32_t operator()(const kerning_pair& k) const { return uint32_t(k.m_left) << 16 | k.m_right; }
	};
	struct zone_record
	{
		struct zone_data
		{
			float m_alignment_coordinate = 0.0f;
			float m_range = 0.0f;
		};
		array<zone_data> m_zone_data;
		bool m_zone_mask_x = false;
		bool m_zone_mask_y = false;
	};
	struct code_hash
	{
		uint32_t operator()(uint16_t code) const { return code; }
	};

	explicit font(player* owner);
	~font() override;
	bool is(int n) const override { return n == AS_FONT || n == AS_CHARACTER_DEF; }

	// The tag body after the font id.
	void read(stream* in, int tag_type, movie_definition_sub* m);
	void read_font_info(stream* in, int tag_type);
	void read_font_alignzones(stream* in);

	bool get_glyph(glyph* out, uint16_t code, int pixel_size) const;
	shape_character_def* get_glyph_by_index(int i) const;
	float get_kerning_adjustment(int left_code, int right_code) const;
	int get_height() const;
	int get_units_per_em() const;
	void copy_from(const font* other);
	// DefineFont3 units (20480 per em): a font read from tag 75, or one that
	// align zones were read for; a copy keeps it.
	bool is_define_font3() const { return m_define_font3 || m_zone_records.size() > 0; }
	int get_glyph_count() const { return m_glyphs.size(); }
	int get_code_table_size() const { return m_code_table.size(); }
	float get_advance(int index) const
	{
		return index >= 0 && index < m_advance_table.size() ? m_advance_table[index] : 0.0f;
	}
	void output_cached_data() {}
	void input_cached_data() {}

	const fl_string& get_name() const { return m_name; }
	void set_name(const fl_string& name) { m_name = name; }
	void set_bold(bool on) { m_is_bold = on; }
	void set_italic(bool on) { m_is_italic = on; }
	bool is_bold() const { return m_is_bold; }
	bool is_italic() const { return m_is_italic; }
	int get_ascent() const { return m_ascent; }
	int get_descent() const { return m_descent; }
	int get_leading() const { return m_leading; }
	int get_alignzone_hint() const { return m_alignzone_hint; }
	const array<zone_record>& get_zone_records() const { return m_zone_records; }

private:
	void read_code_table(stream* in);

	array<smart_ptr<shape_character_def>> m_glyphs;
	fl_string m_name;
	movie_definition* m_owning_movie = nullptr;
	bool m_is_small_text = false;
	bool m_is_shift_jis = false;
	bool m_is_ansi = true;
	bool m_is_italic = false;
	bool m_is_bold = false;
	bool m_wide_codes = false;
	hash<uint16_t, int, code_hash> m_code_table;
	int m_ascent = 0;
	int m_descent = 0;
	int m_leading = 0;
	array<float> m_advance_table;
	hash<kerning_pair, float, kerning_hash> m_kerning_pairs;
	int m_alignzone_hint = 0;
	array<zone_record> m_zone_records;
	bool m_define_font3 = false;
};

} // namespace flash
