/*
 * Turns the tags of a movie into definitions, by way of a table from tag number to loader
 * function. ensure_loaders_registered fills the table and get_tag_loader looks a number up. A
 * loader reads its fields from the stream in the order they are stored and hands the result to the
 * movie_definition_sub. Loaders may leave part of a tag unread, and those with counted lists ask
 * the stream for the tag's end, so they have to run between the stream's open_tag and close_tag.
 * Tags that refine a font or text find it by id, so the defining tag has to be loaded first.
 */
#include "flash/tag_loaders.h"

#include "base/hash.h"
#include "base/log.h"
#include "flash/button.h"
#include "flash/execute_tag.h"
#include "flash/flash_as_classes/abc_def.h"
#include "flash/generic_character.h"
#include "flash/place_object.h"
#include "flash/player.h"
#include "flash/sound.h"
#include "flash/sprite_definition.h"
#include "flash/stream.h"
#include "render/morph2_character_def.h"
#include "text/edit_text.h"
#include "text/font.h"
#include "text/text.h"

namespace flash
{

namespace
{
// One table serves every movie, and so does the texture callback below.
hash<int, loader_function> s_tag_loaders;
texture_loader_callback s_texture_loader = nullptr;
// Imports are read at once (nothing sets it).
const bool s_no_recurse_while_loading = false;

// Walks the entries of a counted list in a tag: stops at the tag's end, and when an
// entry moved nothing, since data missing past the end of the file reads as zeros
// without moving the stream (a count of 2^32 would otherwise run on for minutes).
class tag_entries
{
public:
	explicit tag_entries(stream* in) : m_in(in) {}

	// Call it exactly once before each entry, because it records the position as the start of that
	// entry. If an entry starts at 100 and its reads leave the stream at 106, the walk goes on; if
	// the stream is still at 100, it ends. The first call has no earlier position to compare with,
	// hence m_started.
	bool next()
	{
		const int position = m_in->get_position();
		if (position >= m_in->get_tag_end_position() || (m_started && position <= m_last))
			return false;
		m_started = true;
		m_last = position;
		return true;
	}

private:
	stream* m_in;
	bool m_started = false;
	int m_last = 0;
};

void substitute_bitmap_character(const fl_string& name, bitmap_character_def* bitmap)
{
	// Without a callback, or when it answers null, the bitmap keeps its own picture.
	if (!s_texture_loader)
		return;
	// The size from the tag: a picture the game replaces is never decoded.
	rect bound;
	// The bounds are in twips and the callback gets whole pixels: a maximum of 2000 is passed as
	// 100. The maxima serve as width and height, which takes the bounds to start at zero.
	bitmap->get_bound(&bound);
	if (engine::video::ITexture* texture =
	        s_texture_loader(name.c_str(), int(bound.m_x_max / 20.0f), int(bound.m_y_max / 20.0f)))
		bitmap->set_texture(texture);
}
} // namespace

void register_tag_loader(int tag_type, loader_function loader) { s_tag_loaders.add(tag_type, loader); }

bool get_tag_loader(int tag_type, loader_function* loader) { return s_tag_loaders.get(tag_type, loader); }

// This query also prepares the table: with fewer than 144 slots it asks for room for 96 entries,
// or for the present number if that is larger. ensure_loaders_registered calls it first, so the
// room is requested before the entries are added.
bool is_tag_loaders_initialized()
{
	if (s_tag_loaders.slot_count() < 144)
		s_tag_loaders.set_raw_capacity(s_tag_loaders.size() > 96 ? s_tag_loaders.size() : 96);
	return s_tag_loaders.size() > 0;
}

// An empty table counts as not initialized, so the next ensure_loaders_registered fills it again.
void clears_tag_loaders() { s_tag_loaders.clear(); }

void ensure_loaders_registered()
{
	// A single entry is enough for the table to count as filled. Extra loaders must therefore be
	// registered after this function has run, or the ones below are not added.
	if (is_tag_loaders_initialized())
		return;
	register_tag_loader(0, end_loader);
	// Several tag numbers can share one loader, as 2, 22, 32 and 83 do here. The loader receives
	// the number as tag_type and passes it on where the record's layout depends on it.
	register_tag_loader(2, define_shape_loader);
	register_tag_loader(4, place_object_2_loader);
	register_tag_loader(5, remove_object_2_loader);
	register_tag_loader(6, define_bits_jpeg_loader);
	register_tag_loader(7, button_character_loader);
	register_tag_loader(8, jpeg_tables_loader);
	register_tag_loader(9, set_background_color_loader);
	register_tag_loader(10, define_font_loader);
	register_tag_loader(13, define_font_info_loader);
	register_tag_loader(48, define_font_loader);
	register_tag_loader(62, define_font_info_loader);
	register_tag_loader(73, define_font_alignzones_loader);
	register_tag_loader(75, define_font_loader);
	register_tag_loader(88, define_font_name);
	register_tag_loader(37, define_edit_text_loader);
	register_tag_loader(74, define_csm_textsetting_loader);
	register_tag_loader(11, define_text_loader);
	register_tag_loader(12, do_action_loader);
	register_tag_loader(14, define_sound_loader);
	register_tag_loader(15, start_sound_loader);
	register_tag_loader(17, button_sound_loader);
	register_tag_loader(18, sound_stream_head_loader);
	register_tag_loader(19, sound_stream_block_loader);
	register_tag_loader(20, define_bits_lossless_2_loader);
	register_tag_loader(21, define_bits_jpeg2_loader);
	register_tag_loader(22, define_shape_loader);
	register_tag_loader(24, null_loader);
	register_tag_loader(26, place_object_2_loader);
	register_tag_loader(28, remove_object_2_loader);
	register_tag_loader(32, define_shape_loader);
	register_tag_loader(33, define_text_loader);
	register_tag_loader(34, button_character_loader);
	register_tag_loader(35, define_bits_jpeg3_loader);
	register_tag_loader(36, define_bits_lossless_2_loader);
	register_tag_loader(39, sprite_loader);
	register_tag_loader(43, frame_label_loader);
	register_tag_loader(45, sound_stream_head_loader);
	register_tag_loader(46, define_shape_morph_loader);
	register_tag_loader(56, export_loader);
	register_tag_loader(57, import_loader);
	register_tag_loader(58, define_enable_debugger_loader);
	register_tag_loader(59, do_init_action_loader);
	register_tag_loader(60, define_video_loader);
	register_tag_loader(61, video_loader);
	register_tag_loader(64, define_enable_debugger_loader);
	register_tag_loader(66, define_tabindex_loader);
	register_tag_loader(69, define_file_attribute_loader);
	register_tag_loader(70, place_object_2_loader);
	register_tag_loader(76, symbol_class_loader);
	register_tag_loader(77, define_metadata_loader);
	register_tag_loader(82, define_abc_loader);
	register_tag_loader(83, define_shape_loader);
	register_tag_loader(84, define_shape_morph_loader);
	register_tag_loader(86, define_scene_loader);
	register_tag_loader(200, define_native_image_loader);
}

void register_texture_loader_callback(texture_loader_callback callback) { s_texture_loader = callback; }

texture_loader_callback get_texture_loader() { return s_texture_loader; }

// An entry that does nothing still lets the lookup succeed, so the tag counts as known while its
// body stays unread.
void end_loader(stream*, int, movie_definition_sub*) {}

void null_loader(stream*, int, movie_definition_sub*) {}

void jpeg_tables_loader(stream*, int, movie_definition_sub*) {}

void define_shape_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// The local smart_ptr holds the definition while it is read and lets go on return, so from
	// then on it lives by the reference the movie keeps. The loaders below that create a
	// definition follow the same pattern.
	smart_ptr<shape_character_def> def(new shape_character_def(m->get_player()));
	def->read(in, tag_type, true, m);
	m->add_character(id, def.get_ptr());
}

void define_shape_morph_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<morph2_character_def> def(new morph2_character_def(m->get_player()));
	def->read(in, tag_type, true, m);
	m->add_character(id, def.get_ptr());
}

void define_text_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<text_character_def> def(new text_character_def(m->get_player(), m));
	def->read(in, tag_type, m);
	m->add_character(id, def.get_ptr());
}

void define_edit_text_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<edit_text_character_def> def(new edit_text_character_def(m->get_player(), m));
	def->read(in, tag_type, m);
	m->add_character(id, def.get_ptr());
}

void define_csm_textsetting_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// The settings go to a character that is already defined; an unknown id is ignored without a
	// message.
	if (character_def* def = m->get_character_def(id))
		def->csm_textsetting(in, tag_type);
}

void define_font_name(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	fl_string name, notice;
	in->read_string(&name);
	// The second string is read but not kept.
	in->read_string(&notice);
	character_def* def = m->get_font(id);
	// get_font answers a character_def, so the type has to be checked before the cast. The same
	// test also covers an id for which no font was found.
	if (def && def->is(AS_FONT)) {
		font* f = static_cast<font*>(def);
		f->set_name(name);
		f->set_bold(false);
		f->set_italic(false);
	} else
		log_warning("font name for unknown font %d\n", id);
}

void define_font_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<font> f(new font(m->get_player()));
	f->read(in, tag_type, m);
	// Fonts are entered with add_font and not add_character, because the font tags that follow
	// look their target up with get_font.
	m->add_font(id, f.get_ptr());
}

void define_font_info_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// Adds to a font entered earlier by define_font_loader or an import; without one, the tag's
	// data is left unread and only a warning is logged.
	character_def* def = m->get_font(id);
	if (def && def->is(AS_FONT))
		static_cast<font*>(def)->read_font_info(in, tag_type);
	else
		log_warning("font info for unknown font %d\n", id);
}

void define_font_alignzones_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	// Like the font info, this needs the font to be present already.
	character_def* def = m->get_font(id);
	if (def && def->is(AS_FONT))
		static_cast<font*>(def)->read_font_alignzones(in);
	else
		log_warning("font align zones for unknown font %d\n", id);
}

void define_abc_loader(stream* in, int, movie_definition_sub* m)
{
	in->read_u32(); // flags
	fl_string name;
	in->read_string(&name);
	smart_ptr<abc_def> abc(new abc_def(m->get_player()));
	// A block that cannot be read whole is refused (abc_def said why).
	if (abc->read(in))
		m->add_abc(name, abc.get_ptr());
}

void sprite_loader(stream* in, int, movie_definition_sub* m)
{
	const int id = in->read_u16();
	smart_ptr<sprite_definition> sprite(new sprite_definition(m->get_player(), m));
	sprite->read(in);
	// The sprite is entered only after its content has been read, so a lookup of its id during
	// that read does not find this sprite.
	m->add_character(id, sprite.get_ptr());
}

void frame_label_loader(stream* in, int, movie_definition_sub* m)
{
	fl_string label;
	in->read_string(&label);
	m->add_frame_name(label.c_str());
}

void export_loader(stream* in, int, movie_definition_sub* m)
{
	// The count is only an upper limit of 0 to 65535; the walk ends sooner when the tag does, and
	// entries already exported stay.
	const int count = in->read_u16();
	tag_entries entries(in);
	for (int i = 0; i < count && entries.next(); ++i) {
		const int id = in->read_u16();
		fl_string symbol;
		in->read_string(&symbol);
		// The id is tried as a font, a character, a bitmap and then a sound, and the first match
		// is exported. An id found nowhere costs only its own entry: its name has been read by
		// then, so the next entry starts at the right place.
		if (character_def* font = m->get_font(id))
			m->export_resource(symbol, font);
		else if (character_def* def = m->get_character_def(id))
			m->export_resource(symbol, def);
		else if (bitmap_character_def* bitmap = m->get_bitmap_character(id)) {
			m->export_resource(symbol, bitmap);
			// Only here are both the bitmap and its exported name known, and the name is what the
			// callback chooses a replacement by. A bitmap exported under two names is offered
			// twice.
			substitute_bitmap_character(symbol, bitmap);
		} else if (sound_sample* sample = m->get_sound_sample(id))
			m->export_resource(symbol, sample);
		else
			log_error("export error: don't know how to export resource '%s'\n", symbol.c_str());
	}
}

void import_loader(stream* in, int, movie_definition_sub* m)
{
	fl_string source_url;
	in->read_string(&source_url);
	const int count = in->read_u16();
	// Holds the source movie for the whole loop, since the resources taken from it below are plain
	// pointers.
	smart_ptr<movie_definition> source;
	if (!s_no_recurse_while_loading) {
		player* owner = m->get_player();
		if (owner) {
			// The address is tried as written first, then relative to the player's working
			// directory if one is set. If both fail, or the movie has no player, the loader
			// returns and none of the tag's ids are defined.
			source = owner->create_movie(source_url.c_str());
			if (!source && owner->get_workdir()[0])
				source = owner->create_movie_in_workdir(source_url.c_str());
		}
		if (!source) {
			log_error("can't import movie from url %s\n", source_url.c_str());
			return;
		}
	}
	tag_entries entries(in);
	for (int i = 0; i < count && entries.next(); ++i) {
		const int id = in->read_u16();
		fl_string symbol;
		in->read_string(&symbol);
		if (s_no_recurse_while_loading) {
			m->add_import(source_url, id, symbol);
			continue;
		}
		character_def* res = source->get_exported_resource(symbol);
		// A symbol the source does not export is skipped silently, which leaves its id undefined
		// in this movie.
		if (!res)
			continue;
		// An imported font must go where get_font looks, or text and font tags using the id would
		// not find it.
		if (res->is(AS_FONT))
			m->add_font(id, res);
		else
			m->add_character(id, res);
	}
}

void define_file_attribute_loader(stream* in, int, movie_definition_sub* m)
{
	// A value of 0x19 sets all three flags, as it is 0x10 + 0x08 + 0x01. Only this first byte is
	// read; the rest of the tag is left.
	const uint8_t flags = in->read_u8();
	m->m_has_metadata = (flags & 0x10) != 0;
	m->m_is_as3 = (flags & 0x08) != 0;
	m->m_use_network = (flags & 0x01) != 0;
}

void symbol_class_loader(stream* in, int, movie_definition_sub* m)
{
	const int count = in->read_u16();
	tag_entries entries(in);
	// Each entry is a 16-bit id and a name that ends in NUL, so entries vary in size and can only
	// be walked in order.
	for (int i = 0; i < count && entries.next(); ++i) {
		const int id = in->read_u16();
		fl_string name;
		in->read_string(&name);
		m->add_symbol_class(id, name);
	}
}

void define_metadata_loader(stream* in, int, movie_definition_sub*)
{
	fl_string text;
	// The text is read and dropped; the movie keeps nothing of it.
	in->read_string(&text);
}

void define_scene_loader(stream* in, int, movie_definition_sub* m)
{
	// The counts are bounded by the tag's end and by the data the file really holds.
	const uint32_t scenes = in->read_vu32();
	tag_entries scene_entries(in);
	// The index is unsigned like the count, which can exceed the range of int.
	for (uint32_t i = 0; i < scenes && scene_entries.next(); ++i) {
		const uint32_t offset = in->read_vu32();
		fl_string name;
		in->read_string(&name);
		m->add_scene(int(offset), name);
	}
	// The labels follow directly behind the scenes. If the scene walk stopped at the tag's end,
	// this count is read from beyond it, but label_entries then refuses the first entry, so no
	// label is made from foreign data.
	const uint32_t labels = in->read_vu32();
	tag_entries label_entries(in);
	for (uint32_t i = 0; i < labels && label_entries.next(); ++i) {
		const uint32_t frame = in->read_vu32();
		fl_string label;
		in->read_string(&label);
		m->add_frame_label(int(frame), label);
	}
}

void define_tabindex_loader(stream* in, int, movie_definition_sub*)
{
	// Both values are read and dropped, so the tag has no effect on the movie.
	in->read_u16();
	in->read_u16();
}

void define_enable_debugger_loader(stream* in, int tag_type, movie_definition_sub*)
{
	// Tag 64 has two more bytes ahead of the string than tag 58. They must be skipped, or the
	// digest would begin with them.
	if (tag_type == 64)
		in->read_u16();
	fl_string digest;
	in->read_string(&digest);
}

void define_video_loader(stream* in, int, movie_definition_sub*) { in->read_u16(); }

void video_loader(stream* in, int, movie_definition_sub* m) { m->get_character_def(in->read_u16()); }

} // namespace flash
