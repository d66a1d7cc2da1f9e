/*
 * Reads control tags from a movie stream and applies them to a character when they are executed.
 * Each loader creates a tag object, lets it read its fields and hands it to the movie definition,
 * as a frame tag or as an init action of a sprite.
 */
#include "flash/execute_tag.h"

#include "flash/as_environment.h"
#include "flash/character.h"
#include "flash/movie_definition.h"
#include "flash/stream.h"

namespace flash
{

void do_action::read(stream* in) { m_buf.read(in); }

void do_action::execute(character* target) { target->add_action_buffer(&m_buf); }

void remove_object_2::read(stream* in, int tag_type)
{
	// Only tag type 5 stores an id ahead of the depth; the other types leave m_id as it was.
	if (tag_type == 5)
		m_id = in->read_u16();
	m_depth = in->read_u16();
}

void remove_object_2::execute(character* target) { target->remove_display_object(uint16_t(m_depth), m_id); }

void remove_object_2::execute_state_reverse(character* target, int frame)
{
	// Going backwards undoes a removal by running again the tag that last placed the character.
	if (execute_tag* previous = target->find_previous_replace_or_add_tag(frame, m_depth, m_id))
		previous->execute_state(target);
}

void set_background_color::read(stream* in) { m_color.read_rgb(in); }

void set_background_color::execute(character* target)
{
	const float alpha = target->get_background_alpha() * 255.0f + 0.5f;
	// Clamped before the cast, because converting an out-of-range float to uint8_t is undefined.
	// An alpha of 0.5 gives 128.
	m_color.m_a = alpha <= 0.0f ? 0 : (alpha >= 255.0f ? 255 : uint8_t(alpha));
	target->set_background_color(m_color);
}

void execute_actions(as_environment* env, const array<const action_buffer*>& buffers)
{
	for (int i = 0; i < buffers.size(); ++i)
		buffers[i]->execute(env);
}

void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m)
{
	remove_object_2* tag = new remove_object_2;
	tag->read(in, tag_type);
	m->add_execute_tag(tag);
}

void do_action_loader(stream* in, int, movie_definition_sub* m)
{
	do_action* tag = new do_action;
	tag->read(in);
	m->add_execute_tag(tag);
}

void do_init_action_loader(stream* in, int, movie_definition_sub* m)
{
	const int sprite_id = in->read_u16();
	do_action* tag = new do_action;
	tag->read(in);
	m->add_init_action(sprite_id, tag);
}

void set_background_color_loader(stream* in, int, movie_definition_sub* m)
{
	set_background_color* tag = new set_background_color;
	tag->read(in);
	m->add_execute_tag(tag);
}

} // namespace flash
