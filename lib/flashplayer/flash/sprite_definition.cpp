/*
 * Turns the timeline data of a clip into a definition from which clip instances are made. read
 * stores the frame count, then read_timeline_tags fills this object with the tags up to the end of
 * the clip's own tag. Version, frame rate, characters, fonts, bitmaps and sounds are asked of the
 * containing movie; without one the answers are null or zero.
 */
#include "flash/sprite_definition.h"

#include "base/log.h"
#include "flash/execute_tag.h"
#include "flash/root.h"
#include "flash/sprite_instance.h"
#include "flash/stream.h"

namespace flash
{

namespace
{
int s_sprite_nesting = 0;
} // namespace

sprite_definition::sprite_definition(player* owner, movie_definition_sub* m) : movie_definition_sub(owner), m_movie(m)
{
	if (!m) {
		// The empty clip of a script: one frame holding one empty tag.
		add_execute_tag(new execute_tag);
		inc_loading_frame();
	}
}

void sprite_definition::read(stream* in)
{
	const int end = in->get_tag_end_position();
	const int frame_count = in->read_u16();
	// A count of 0 becomes 1, so the timeline has a frame to stand on.
	m_frame_count = frame_count < 1 ? 1 : frame_count;
	if (s_sprite_nesting >= MAX_SPRITE_NESTING) {
		log_warning("sprite timeline nested deeper than %d: skipped\n", MAX_SPRITE_NESTING);
		return;
	}
	// Counts clips whose tags are being read right now; stepping back afterwards lets the next
	// sibling nest just as deep.
	++s_sprite_nesting;
	read_timeline_tags(in, end, this, false);
	--s_sprite_nesting;
}

int sprite_definition::get_version() const { return get_movie() ? get_movie()->get_version() : 0; }

float sprite_definition::get_frame_rate() const { return get_movie() ? get_movie()->get_frame_rate() : 0.0f; }

smart_ptr<root> sprite_definition::create_instance() { return nullptr; }

character* sprite_definition::create_character_instance(character* parent, int id)
{
	return new sprite_instance(get_player(), this, parent ? parent->get_root() : nullptr, parent, id);
}

character_def* sprite_definition::get_exported_resource(const fl_string& symbol)
{
	return get_movie() ? get_movie()->get_exported_resource(symbol) : nullptr;
}

character_def* sprite_definition::get_character_def(int id)
{
	return get_movie() ? get_movie()->get_character_def(id) : nullptr;
}

character_def* sprite_definition::get_font(int id) { return get_movie() ? get_movie()->get_font(id) : nullptr; }

bitmap_character_def* sprite_definition::get_bitmap_character(int id)
{
	return get_movie() ? get_movie()->get_bitmap_character(id) : nullptr;
}

sound_sample* sprite_definition::get_sound_sample(int id)
{
	return get_movie() ? get_movie()->get_sound_sample(id) : nullptr;
}

} // namespace flash
