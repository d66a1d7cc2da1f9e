#pragma once
// Static text (DefineText, DefineText2): runs of glyphs of one font, colour and
// height at given offsets. The definition owns its records; a record's style
// shares its font. Reading stays within the tag: a glyph count past the tag's end
// stops the records there. display_glyph_records draws static text and text
// fields alike: atlas glyphs as textured quads, the others as the font's shapes;
// it draws nothing without a render handler.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/character.h"
#include "flash/types.h"
#include "text/font.h"

namespace flash
{

class character;
class movie_definition;
class stream;

struct text_style
{
	int m_font_id = -1;
	smart_ptr<font> m_font;
	rgba m_color; // opaque white
	bool m_underline = false;
	float m_x_offset = 0.0f;
	float m_y_offset = 0.0f;
	float m_text_height = 1.0f;
	bool m_has_x_offset = false;
	bool m_has_y_offset = false;
	bool m_font_by_id = true;
};

struct text_glyph_record
{
	text_style m_style;
	array<glyph> m_glyphs;
};

class text_character_def : public character_def
{
public:
	text_character_def(player* owner, movie_definition* m);
	~text_character_def() override;

	// The tag body after the character id.
	void read(stream* in, int tag_type, movie_definition* m);
	void csm_textsetting(stream* in, int tag_type) override;
	void get_bound(rect* bound) override { *bound = m_rect; }
	void display(character* instance) override;

	const array<text_glyph_record>& get_records() const { return m_text_glyph_records; }
	const matrix& get_matrix() const { return m_matrix; }

	movie_definition* m_root_def;
	rect m_rect;
	matrix m_matrix;
	array<text_glyph_record> m_text_glyph_records;
	bool m_use_flashtype = false;
	int m_grid_fit = 0;
	float m_thickness = 0.0f;
	float m_sharpness = 0.0f;
};

// The five points of the box drawn for a glyph that has neither index nor bitmap.
extern const float s_empty_char_box[10];

// Draws records under the character's world transforms (then mat, when given).
// A colour override replaces red, green and blue and scales alpha; an outline
// radius or a blur draws atlas glyphs from their filtered images.
void display_glyph_records(const matrix* mat, character* inst, const array<text_glyph_record>& records,
                           movie_definition* root_def, const rgba* color_override = nullptr, int outline = 0,
                           int blur_x = 0, int blur_y = 0);

} // namespace flash
