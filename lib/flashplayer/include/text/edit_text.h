#pragma once
// Text fields: the definition a DefineEditText tag (or createTextField, or the
// TextField constructor) makes, and its instances. An instance keeps its text
// (UTF-8, with markup when it is HTML), lays it out into glyph records whenever
// the text or a format changes (wrapping at the field's width, per-line
// alignment), and draws them through display_glyph_records with its border,
// filters and cursor; drawing may be deferred to the end of the root's frame
// (text buffering) and replayed from its render cache.
//
// The instance shares its definition (flags changed through members change every
// instance of it) and its fonts. The cursor counts characters, never bytes: edits
// remove and insert whole UTF-8 sequences. A field bound to a variable writes its
// text there and reads it back each frame.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/smart_ptr.h"
#include "flash/character.h"
#include "flash/types.h"
#include "render/fill_style.h"
#include "render/render_cache.h"
#include "text/font.h"
#include "text/text.h"

namespace flash
{

class edit_text_character;
class movie_definition;
struct fn_call;

class edit_text_character_def : public character_def
{
public:
	static const int class_number = AS_EDIT_TEXT;

	enum alignment
	{
		ALIGN_LEFT = 0,
		ALIGN_RIGHT,
		ALIGN_CENTER,
		ALIGN_JUSTIFY,
	};

	edit_text_character_def(player* owner, movie_definition* m);
	// A field made at run time: width x height pixels, a default font.
	edit_text_character_def(player* owner, int width, int height);
	~edit_text_character_def() override;

	// The tag body after the character id.
	void read(stream* in, int tag_type, movie_definition* m);
	void csm_textsetting(stream* in, int tag_type) override;
	void get_bound(rect* bound) override { *bound = m_rect; }
	character* create_character_instance(character* parent, int id) override;

	movie_definition* m_root_def;
	rect m_rect;
	fl_string m_default_name; // the bound variable
	bool m_word_wrap = false;
	bool m_multiline = false;
	bool m_password = false;
	bool m_readonly = false;
	bool m_auto_size = false;
	bool m_no_select = false;
	bool m_border = false;
	bool m_html = false;
	bool m_use_outlines = false;
	int m_font_id = -1;
	smart_ptr<font> m_font;
	float m_text_height = 240.0f;
	rgba m_color = rgba(0, 0, 0, 255);
	int m_max_length = 0;
	int m_alignment = ALIGN_LEFT;
	float m_left_margin = 0.0f;
	float m_right_margin = 0.0f;
	float m_indent = 0.0f;
	float m_leading = 0.0f;
	fl_string m_default_text;
	bool m_use_flashtype = false;
	int m_grid_fit = 0;
	float m_thickness = 0.0f;
	float m_sharpness = 0.0f;
};

class edit_text_character : public character
{
public:
	static const int class_number = AS_EDIT_TEXT;

	struct text_attributes
	{
		smart_ptr<font> m_font;
		int m_size = 0;
		rgba m_color;
		bool m_underline = false;
	};

	edit_text_character(player* owner, character* parent, edit_text_character_def* def, int id);
	~edit_text_character() override;
	bool is(int n) const override { return n == AS_EDIT_TEXT || character::is(n); }

	// Nothing when the text is the same; else stores it (cut to the maximum
	// length) and lays it out.
	void set_text(const fl_string& text, bool html);
	// set_text, then the bound variable.
	void set_text_value(const fl_string& text, bool html);
	// The text, after taking the bound variable's value when it changed.
	const char* to_string() override;
	const fl_string& get_text() const { return m_text; }
	void format_text(bool html);
	// Applies a TextFormat object (members present only) and lays out plainly.
	void reset_format(as_object* format);
	// Appends a run of text or an image while laying out (the HTML reader calls them).
	void append_text(const fl_string& text, const text_attributes& attributes, bool html);
	void append_image(const fl_string& name, int width, int height);

	void display() override;
	void show_cursor();
	bool on_event(const event_id& id) override;
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
	bool can_handle_mouse_event() override { return !m_def->m_readonly; }
	void advance(float delta_time) override;
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;
	void update_world_matrix() override;
	void update_world_cxform() override;
	character_def* get_character_def() override { return m_def.get_ptr(); }
	void get_bound(rect* bound) override { *bound = m_def->m_rect; }

	edit_text_character_def* get_def() const { return m_def.get_ptr(); }
	const array<text_glyph_record>& get_records() const { return m_text_glyph_records; }
	const rect& get_text_bounds() const { return m_text_bounds; }
	render_cache& get_render_cache() { return m_render_cache; }
	bool has_focus() const { return m_has_focus; }
	int get_cursor() const { return m_cursor; }
	float get_cursor_x() const { return m_xcursor; }
	float get_cursor_y() const { return m_ycursor; }

	rgba m_color;
	float m_text_height;
	smart_ptr<font> m_font;
	int m_alignment;
	float m_left_margin;
	float m_right_margin;
	float m_indent;
	float m_leading;
	rgba m_background_color = rgba(255, 255, 255, 255);

private:
	void align_line(int alignment, int first_record, float line_end);
	void store_record(text_glyph_record& record);
	// The object and member name the bound variable names; null when unbound.
	as_object* variable_target(fl_string* name);
	void call_handler(const char* name);
	void display_records(const matrix* m, const rgba* color, int outline, int blur_x, int blur_y);

	smart_ptr<edit_text_character_def> m_def;
	array<text_glyph_record> m_text_glyph_records;
	array<fill_style> m_fill_styles;
	array<line_style> m_line_styles;
	render_cache m_render_cache;
	rect m_text_bounds;
	fl_string m_text;
	bool m_has_focus = false;
	int m_cursor = 0;
	float m_xcursor = 0.0f;
	float m_ycursor = 0.0f;
	float m_xpen = 0.0f;
	float m_ypen = 0.0f;
	int m_line_start_record = 0;
	int m_last_space_record = 0;
	int m_last_space_glyph = -1;
	int m_appended_chars = 0;
};

// A size in twips from a float that scripts set: held to +-2^24, NaN gives 0.
int size_in_twips(float size);

// The TextField constructor: a field of size 0 x 0 without parent.
void as_global_textfield_ctor(const fn_call& fn);
// The TextField methods "setTextFormat" and "getTextFormat".
void set_textformat(const fn_call& fn);
void get_textformat(const fn_call& fn);

} // namespace flash
