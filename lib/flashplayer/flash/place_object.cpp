/*
 * Decodes the SWF tags that place, move or replace a character at a depth, and carries them out on
 * a display list. read() parses the tag by its type, then links it with the transforms that
 * earlier tags left at the same depth, which lets execute_state_reverse() take a move back.
 * Optional fields are announced by flags and follow in a fixed order, so fields without use must
 * still be read. Clip actions become event handlers that the tag owns.
 */
#include "flash/place_object.h"

#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/movie_definition.h"
#include "flash/stream.h"

namespace flash
{

namespace
{
// Clip-event mask bits 0 to 18, in order.
const event_id::id_code s_clip_events[19] = {
    event_id::LOAD,      event_id::ENTER_FRAME, event_id::UNLOAD,          event_id::MOUSE_MOVE, event_id::MOUSE_DOWN,
    event_id::MOUSE_UP,  event_id::KEY_DOWN,    event_id::KEY_UP,          event_id::DATA,       event_id::INITIALIZE,
    event_id::PRESS,     event_id::RELEASE,     event_id::RELEASE_OUTSIDE, event_id::ROLL_OVER,  event_id::ROLL_OUT,
    event_id::DRAG_OVER, event_id::DRAG_OUT,    event_id::KEY_PRESS,       event_id::CONSTRUCT,
};
// Bit 17 is KEY_PRESS in the table above; its records alone carry a key code.
const uint32_t KEY_PRESS_BIT = 1u << 17;
} // namespace

place_object_2::~place_object_2()
{
	for (int i = 0; i < m_event_handlers.size(); ++i)
		delete m_event_handlers[i];
}

// Gives null for a tag type it does not know, otherwise a new tag that the caller owns.
place_object_2* place_object_2::read(player* owner, stream* in, int tag_type, int movie_version,
                                     movie_definition_sub* m)
{
	if (tag_type != 4 && tag_type != 26 && tag_type != 70)
		return nullptr;
	place_object_2* tag = new place_object_2;
	tag->m_tag_type = int16_t(tag_type);
	if (tag_type == 4)
		tag->read_place_object(in);
	else
		tag->read_place_object_2(owner, in, tag_type, movie_version);
	// The earlier transforms must be fetched before this tag registers its own, or undoing a move
	// would restore the very values it had set.
	tag->m_prev_matrix = m->get_depth_matrix(tag->m_depth);
	tag->m_prev_cxform = m->get_depth_cxform(tag->m_depth);
	m->set_depth_transforms(tag->m_depth, tag->get_matrix(), tag->get_cxform());
	return tag;
}

// The oldest form always places a new character. Its colour transform is present only if bytes
// remain in the tag; without one m_cxform keeps its initial value but still counts as given.
void place_object_2::read_place_object(stream* in)
{
	m_character_id = in->read_u16();
	m_depth = in->read_u16();
	m_matrix.read(in);
	m_has_matrix = true;
	if (in->get_position() < in->get_tag_end_position())
		m_cxform.read_rgb(in);
	m_has_cxform = true;
	m_place_type = PLACE;
}

void place_object_2::read_place_object_2(player* owner, stream* in, int tag_type, int movie_version)
{
	// The flags are read from the highest bit down. A byte of 0x26 (0010 0110) announces a name, a
	// matrix and a character, with move unset, so it becomes a PLACE.
	in->align();
	const bool has_actions = in->read_bool();
	const bool has_clip_depth = in->read_bool();
	const bool has_name = in->read_bool();
	const bool has_ratio = in->read_bool();
	const bool has_cxform = in->read_bool();
	const bool has_matrix = in->read_bool();
	const bool has_char = in->read_bool();
	const bool move = in->read_bool();
	bool has_class_name = false;
	bool has_cache_as_bitmap = false;
	bool has_blend_mode = false;
	bool has_filter_list = false;
	if (tag_type == 70) {
		// Three unused bits fill up the second flag byte, which only tag type 70 has.
		in->read_uint(3);
		in->read_bool(); // has image
		has_class_name = in->read_bool();
		has_cache_as_bitmap = in->read_bool();
		has_blend_mode = in->read_bool();
		has_filter_list = in->read_bool();
	}

	m_depth = in->read_u16();
	// The class name is not kept, but it has to be read to reach the fields behind it.
	if (has_class_name) {
		fl_string class_name;
		in->read_string(&class_name);
	}
	if (has_char)
		m_character_id = in->read_u16();
	if (has_matrix) {
		m_matrix.read(in);
		m_has_matrix = true;
	}
	if (has_cxform) {
		m_cxform.read_rgba(in);
		m_has_cxform = true;
	}
	if (has_ratio)
		m_ratio = in->read_u16();
	if (has_name) {
		in->read_string(&m_name);
		m_has_name = true;
	}
	if (has_clip_depth)
		m_clip_depth = in->read_u16();
	if (has_filter_list) {
		read_filter_list(in, &m_effect);
		m_has_effect = true;
	}
	if (has_blend_mode) {
		m_effect.m_blend_mode = in->read_u8();
		m_has_effect = true;
	}
	// Read only to step over the byte, as the clip actions follow it.
	if (has_cache_as_bitmap)
		in->read_u8();
	if (has_actions)
		read_clip_actions(owner, in, movie_version);

	// The move flag says that the depth is already occupied: with a character id its occupant is
	// exchanged, without one it is only changed.
	if (move && has_char)
		m_place_type = REPLACE;
	else if (move)
		m_place_type = MOVE;
	else
		m_place_type = PLACE;
}

// Reads records of an event mask, a length and code until a zero mask or the end of the tag. Masks
// take 4 bytes from movie version 6 on and 2 bytes before, so a wrong version would shift every
// later field.
void place_object_2::read_clip_actions(player* owner, stream* in, int movie_version)
{
	in->read_u16(); // reserved
	// The summary of all events is skipped, since each record states its own mask.
	if (movie_version >= 6)
		in->read_u32(); // all events
	else
		in->read_u16();
	const int tag_end = in->get_tag_end_position();
	while (in->get_position() < tag_end) {
		in->align();
		const uint32_t mask = movie_version >= 6 ? in->read_u32() : in->read_u16();
		if (mask == 0)
			break;
		uint32_t length = in->read_u32();
		uint8_t key_code = 0;
		// The key code is counted in the stated length: a length of 11 leaves 10 bytes of code. A
		// length of 0 is left alone so that it does not wrap around.
		if (mask & KEY_PRESS_BIT) {
			key_code = in->read_u8();
			if (length > 0)
				--length;
		}
		const int start = in->get_position();
		// The sum is made in 64 bits because length may be as large as a uint32_t holds, and the
		// end is then capped to the tag.
		const int64_t block_end = int64_t(start) + length;
		action_buffer buffer;
		buffer.read(in, block_end < tag_end ? int(block_end) : tag_end);
		// A block that did not use up exactly its length leaves the stream at an uncertain place,
		// so reading stops and this record adds no handlers.
		if (int64_t(in->get_position()) - start != int64_t(length))
			break;

		// One record may serve several events: a mask of 3 gives separate handlers for LOAD and
		// ENTER_FRAME, both with the same code.
		for (int bit = 0; bit < 19; ++bit) {
			if (!(mask & (1u << bit)))
				continue;
			swf_event* ev = new swf_event;
			ev->m_event = event_id(s_clip_events[bit], uint8_t(bit == 17 ? key_code : 0));
			as_s_function* handler = new as_s_function(owner, &buffer, 0, array<with_stack_entry>());
			handler->set_length(buffer.size());
			ev->m_method.set_as_object(handler);
			m_event_handlers.push_back(ev);
		}
	}
}

// PLACE hands over the character, its name and its handlers, REPLACE no handlers, and MOVE only
// the depth and the new properties, since the character there stays.
void place_object_2::execute(character* target)
{
	static const fl_string no_name;
	const fl_string& name = m_has_name ? m_name : no_name;
	switch (m_place_type) {
	case PLACE:
		target->add_display_object(m_character_id, name, get_event_handlers(), m_depth, m_tag_type != 4, get_cxform(),
		                           get_matrix(), get_effect(), get_ratio(), m_clip_depth);
		break;
	case MOVE:
		target->move_display_object(m_depth, get_cxform(), get_matrix(), get_effect(), get_ratio(), m_clip_depth);
		break;
	case REPLACE:
		target->replace_display_object(m_character_id, name, m_depth, get_cxform(), get_matrix(), get_effect(),
		                               get_ratio(), m_clip_depth);
		break;
	}
}

// Takes back the tag's effect when the timeline goes backwards. A placed character is removed, a
// moved one gets the transforms its depth had before, or identity if there were none. A replaced
// one is brought back by running the earlier tag that had filled the depth.
void place_object_2::execute_state_reverse(character* target, int frame)
{
	switch (m_place_type) {
	// Only tag type 4 names the character to be removed; for the others -1 is passed and the depth
	// has to identify it.
	case PLACE: target->remove_display_object(m_depth, m_tag_type == 4 ? m_character_id : -1); break;
	case MOVE:
		target->move_display_object(m_depth, m_prev_cxform ? m_prev_cxform : &cxform::identity,
		                            m_prev_matrix ? m_prev_matrix : &matrix::identity,
		                            m_has_effect ? &m_effect : &effect::identity, get_ratio(), m_clip_depth);
		break;
	case REPLACE:
		if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, -1))
			previous->execute_state(target);
		break;
	}
}

// Packs the depth into the upper 16 bits and the character id into the lower. Depth 3 with id 7
// gives 0x00030007 for tag type 4 and 0x0003FFFF for newer types, which are matched by depth
// alone. A move brings in no character and gives -1.
int place_object_2::get_depth_id_of_replace_or_add_tag() const
{
	if (m_place_type == MOVE)
		return -1;
	const uint32_t id = m_tag_type == 4 ? m_character_id : 0xFFFFu;
	return int((uint32_t(m_depth) << 16) | id);
}

// add_execute_tag() takes ownership of the tag.
void place_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	if (place_object_2* tag = place_object_2::read(m->get_player(), in, tag_type, m->get_version(), m))
		m->add_execute_tag(tag);
}

} // namespace flash
