/*
 * Reads a SWF movie and keeps everything its tags define. read() checks the header, chooses a
 * plain or an inflating reader and runs the tag loop, whose loaders call back into the add methods
 * to fill tables keyed by character id, frame or symbol. Once loaded, the definition serves
 * lookups, which give null for unknown ids, and creates roots with a main timeline. The tables
 * hold references, so the raw pointers handed out stay owned here.
 */
#include "flash/movie_def_impl.h"

#include "base/fl_file.h"
#include "base/log.h"
#include "flash/execute_tag.h"
#include "flash/flash_as_classes/abc_def.h"
#include "flash/flash_as_classes/as_3_function.h"
#include "flash/flash_as_classes/as_global.h"
#include "flash/generic_character.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/sound.h"
#include "flash/sprite_instance.h"
#include "flash/stream.h"

#include <cmath>

namespace flash
{

namespace
{
// The header is read as a little-endian word, so the first letter lands in the lowest byte and the
// version in the highest, which read() masks off before comparing.
const uint32_t SIGNATURE_FWS = 'F' | ('W' << 8) | ('S' << 16);
const uint32_t SIGNATURE_CWS = 'C' | ('W' << 8) | ('S' << 16);
} // namespace

movie_def_impl::movie_def_impl(player* owner, int create_bitmaps_flag, int create_font_shapes_flag)
    : movie_definition_sub(owner),
      m_frame_rate(30.0f),
      m_file_length(0),
      m_loaded_length(0),
      m_version(0),
      m_create_bitmaps(create_bitmaps_flag),
      m_create_font_shapes(create_font_shapes_flag),
      m_has_init_actions(false),
      m_loaded(false)
{
}

// The base destructor frees the playlist but knows nothing of the init actions, so they are freed
// here.
movie_def_impl::~movie_def_impl()
{
	m_stop = true;
	delete_frames(&m_init_actions);
}

// Takes ownership of file and deletes it on every path. After a refused header m_loaded stays
// false and no tags have been read.
void movie_def_impl::read(fl_file* file)
{
	const int start = file->get_position();
	file->go_to_end();
	const int file_size = file->get_position();
	file->set_position(0);
	const uint32_t header = file->read_le32();
	m_file_length = file->read_le32();
	m_version = int(header >> 24);
	const uint32_t signature = header & 0xFFFFFF;
	if (file_size - start < 8) {
		log_warning("not a SWF movie: %d bytes, too short for a header\n", file_size - start);
		delete file;
		return;
	}
	if (signature != SIGNATURE_FWS && signature != SIGNATURE_CWS) {
		log_warning("not a SWF movie: no FWS or CWS header\n");
		delete file;
		return;
	}
	if (m_file_length > MAX_MOVIE_BYTES) {
		log_warning("movie of %u bytes refused (more than %u)\n", m_file_length, MAX_MOVIE_BYTES);
		delete file;
		return;
	}

	// A cut movie still plays what it holds, but says so.
	m_cut = signature == SIGNATURE_FWS && int64_t(file_size) - start < int64_t(m_file_length);
	if (m_cut)
		log_warning("movie cut: the file holds %d of the %u bytes its header states\n", file_size - start,
		            m_file_length);

	fl_file* body;
	int end;
	if (signature == SIGNATURE_CWS) {
		body = zlib_adapter::make_inflater(file);
		// The stated length includes the 8 header bytes, but the inflater counts from the first
		// byte behind them: a length of 1000 ends at 992.
		end = int(m_file_length) - 8;
	} else {
		body = get_buffered_file(file);
		end = start + int(m_file_length);
	}
	{
		// The stream lives in a block of its own so that it is gone before the body it reads from
		// is deleted.
		stream in(body);
		m_frame_size.read(&in);
		// The rate is 8.8 fixed point: 3072 / 256 gives 12 frames per second.
		m_frame_rate = float(in.read_u16()) / 256.0f;
		const int frame_count = in.read_u16();
		// A movie that states no frames still gets one, so tags read for frame 0 have a place to
		// go.
		m_frame_count = frame_count < 1 ? 1 : frame_count;
		read_timeline_tags(&in, end, this, true);
		m_loaded_length = in.get_position();
		// Tags that stopped short: whether the data itself ends there (only
		// inflating tells, and it stops where the data does).
		if (signature == SIGNATURE_CWS && m_loaded_length < end) {
			// Seeking to the stated end makes the inflater run on as far as it can; a position
			// short of end then shows that data is missing, not merely that the tags ended early.
			body->set_position(end);
			m_cut = body->get_position() < end;
			if (m_cut)
				log_warning("movie cut: its compressed data holds %d of the %u bytes its header states\n",
				            body->get_position() + 8, m_file_length);
		}
	}
	m_loaded = true;
	// The body goes first, because it reads through file.
	delete body;
	delete file;
}

int movie_def_impl::get_width_pixels() const
{
	return int(std::ceil((m_frame_size.m_x_max - m_frame_size.m_x_min) / 20.0f));
}

int movie_def_impl::get_height_pixels() const
{
	return int(std::ceil((m_frame_size.m_y_max - m_frame_size.m_y_min) / 20.0f));
}

// Builds the root and its timeline without running any frame. The smart pointers keep both alive
// until the root holds the timeline and the caller holds the root.
smart_ptr<root> movie_def_impl::create_root()
{
	player* owner = get_player();
	smart_ptr<root> r(new root(owner, this));
	smart_ptr<sprite_instance> timeline(new sprite_instance(owner, this, r.get_ptr(), nullptr, -1));
	timeline->set_member("$version", as_value(get_flash_version()));
	r->set_root_movie(timeline.get_ptr());
	return r;
}

// As create_root(), but the tags of frame 0 are run as well, so the first frame is on the stage
// when the root is returned.
smart_ptr<root> movie_def_impl::create_instance()
{
	smart_ptr<root> r = create_root();
	if (character* timeline = r->get_root_movie())
		timeline->execute_frame_tags(0, false);
	return r;
}

// Several imports may name the same movie, and each url is visited once, at its first appearance.
// Urls that differ only in case count as the same.
void movie_def_impl::visit_imported_movies(import_visitor* visitor)
{
	stringi_hash<bool> visited;
	for (int i = 0; i < m_imports.size(); ++i) {
		const fl_stringi url(m_imports[i].m_source_url);
		if (visited.find_index(url) >= 0)
			continue;
		visited.add(url, true);
		visitor->visit(m_imports[i].m_source_url);
	}
}

bool movie_def_impl::in_import_table(int id) const
{
	for (int i = 0; i < m_imports.size(); ++i)
		if (m_imports[i].m_character_id == id)
			return true;
	return false;
}

// Null stands both for a frame outside the table and for a frame inside it that has no init
// actions.
const array<execute_tag*>* movie_def_impl::get_init_actions(int frame) const
{
	if (frame < 0 || frame >= m_init_actions.size())
		return nullptr;
	return m_init_actions[frame];
}

// Takes ownership of tag. The frame being loaded decides where it goes; past the last frame there
// is no list and the tag is deleted. The flag is raised only once a tag is really stored.
void movie_def_impl::add_init_action(int, execute_tag* tag)
{
	array<execute_tag*>* tags = frame_tags(&m_init_actions, m_loading_frame);
	if (!tags) {
		delete tag;
		return;
	}
	tags->push_back(tag);
	m_has_init_actions = true;
}

character_def* movie_def_impl::get_exported_resource(const fl_string& symbol)
{
	smart_ptr<character_def> def;
	m_exports.get(fl_stringi(symbol), &def);
	return def.get_ptr();
}

character_def* movie_def_impl::get_character_def(int id)
{
	smart_ptr<character_def> def;
	m_characters.get(id, &def);
	return def.get_ptr();
}

void movie_def_impl::add_symbol_class(int id, const fl_string& name) { m_symbol_classes.set(id, name); }

bool movie_def_impl::get_symbol_class(int id, fl_string* name) const { return m_symbol_classes.get(id, name); }

void movie_def_impl::add_abc(const fl_string& name, abc_def* abc)
{
	m_abc_name = name;
	m_abc = abc;
}

// Binds the script class named for the instance's character id, and returns its constructor. The
// main timeline is created with id -1 but is listed under 0 in the symbol table. Null means there
// is no script, no symbol or no such class.
as_function* movie_def_impl::instanciate_class(character* instance)
{
	fl_string name;
	if (!m_abc || !instance || !get_symbol_class(instance->get_id() == -1 ? 0 : instance->get_id(), &name))
		return nullptr;
	instance_info* info = m_abc->find_instance(name);
	if (!info)
		return nullptr;
	// set_instance_members wants the index of the class, while find_instance gave its address, so
	// the index is found by comparing pointers.
	for (int i = 0; i < m_abc->m_instance.size(); ++i)
		if (m_abc->m_instance[i].get_ptr() == info) {
			m_abc->set_instance_members(i, instance);
			break;
		}
	return m_abc->get_class_constructor(name);
}

void movie_def_impl::add_scene(int frame, const fl_string& name) { m_scenes.set(frame, name); }

void movie_def_impl::add_frame_label(int frame, const fl_string& label) { m_frame_labels.set(frame, label); }

// The definition is told its id here; adding a second one under the same id replaces the first.
void movie_def_impl::add_character(int id, character_def* def)
{
	if (!def)
		return;
	def->m_id = id;
	m_characters.set(id, def);
}

void movie_def_impl::add_font(int id, character_def* font)
{
	if (font)
		m_fonts.set(id, font);
}

character_def* movie_def_impl::get_font(int id)
{
	smart_ptr<character_def> font;
	m_fonts.get(id, &font);
	return font.get_ptr();
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id)
{
	smart_ptr<bitmap_character_def> ch;
	m_bitmap_characters.get(id, &ch);
	return ch.get_ptr();
}

// Asking a waiting picture for its bitmap info would decode it, so is_decoded() is tested first
// and only finished bitmaps join the list.
void movie_def_impl::add_bitmap_character(int id, bitmap_character_def* ch)
{
	if (!ch)
		return;
	m_bitmap_characters.set(id, ch);
	// A picture waiting to be decoded stays so: its character holds it.
	if (ch->is_decoded())
		add_bitmap_info(ch->get_bitmap_info());
}

// The result is not used: the call is made for its effect, which is to decode. It does not go
// through the player's per-frame budget.
void movie_def_impl::decode_bitmaps()
{
	for (hash<int, smart_ptr<bitmap_character_def>>::iterator it = m_bitmap_characters.begin(); !it.is_end(); ++it)
		if (bitmap_character_def* ch = it->second.get_ptr())
			ch->get_bitmap_info();
}

int movie_def_impl::count_bitmaps(bool decoded) const
{
	int count = 0;
	for (hash<int, smart_ptr<bitmap_character_def>>::iterator it = m_bitmap_characters.begin(); !it.is_end(); ++it)
		if (it->second && it->second->is_decoded() == decoded)
			++count;
	return count;
}

sound_sample* movie_def_impl::get_sound_sample(int id)
{
	smart_ptr<sound_sample> sample;
	m_sound_samples.get(id, &sample);
	return sample.get_ptr();
}

void movie_def_impl::add_sound_sample(int id, sound_sample* sample)
{
	if (sample)
		m_sound_samples.set(id, sample);
}

void movie_def_impl::export_resource(const fl_string& symbol, character_def* res)
{
	if (res)
		m_exports.set(fl_stringi(symbol), res);
}

// Only records the import; the movies themselves are reached later through
// visit_imported_movies().
void movie_def_impl::add_import(const fl_string& source_url, int id, const fl_string& symbol)
{
	import_info info;
	info.m_source_url = source_url;
	info.m_character_id = id;
	info.m_symbol = symbol;
	m_imports.push_back(info);
}

void movie_def_impl::add_bitmap_info(bitmap_info* bitmap)
{
	if (bitmap)
		m_bitmap_list.push_back(bitmap);
}

} // namespace flash
