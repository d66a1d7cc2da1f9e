/*
 * Holds what a timeline gathers while its tags are read, and runs the loop that reads them. For
 * each tag the loop looks up a loader, which typically adds execute tags to the frame in
 * m_loading_frame; a show-frame tag moves that on by one. The per-frame lists are created on
 * demand and own their tags. The latest matrix and colour transform at each depth are remembered
 * so that later placements can be undone.
 */
#include "flash/movie_definition.h"

#include "base/log.h"
#include "flash/execute_tag.h"
#include "flash/sound.h"
#include "flash/stream.h"
#include "flash/tag_loaders.h"

namespace flash
{

// Ownership of the tag comes with the call, so a definition that keeps no init actions has to
// delete it.
void movie_definition::add_init_action(int, execute_tag* tag) { delete tag; }

movie_definition_sub::movie_definition_sub(player* owner)
    : movie_definition(owner),
      m_stream_sound_id(-1),
      m_stream_sound_format(0),
      m_first_stream_sound_frame(-1),
      m_has_metadata(false),
      m_is_as3(false),
      m_use_network(false),
      m_frame_count(1),
      m_loading_frame(0),
      m_stop(false)
{
}

movie_definition_sub::~movie_definition_sub()
{
	m_stop = true;
	if (m_stream_sound_id >= 0)
		if (sound_handler* handler = get_sound_handler())
			handler->delete_sound(m_stream_sound_id);
	delete_frames(&m_playlist);
}

// Returns the list of one frame, growing the table as needed. With a table of 2 and frame 4, slots
// 2 to 4 are nulled and only slot 4 gets a list. A frame outside the movie gives null.
array<execute_tag*>* movie_definition_sub::frame_tags(array<array<execute_tag*>*>* frames, int frame)
{
	if (frame < 0 || frame >= m_frame_count)
		return nullptr;
	if (frames->size() <= frame) {
		const int old = frames->size();
		frames->resize(frame + 1);
		// A table that could not grow keeps its old size, so the size is checked before the new
		// slots are written.
		if (frames->size() != frame + 1)
			return nullptr;
		for (int i = old; i <= frame; ++i)
			(*frames)[i] = nullptr;
	}
	array<execute_tag*>*& tags = (*frames)[frame];
	if (!tags)
		tags = new array<execute_tag*>;
	return tags;
}

// Frames without tags have a null slot. The table is cleared at the end so that no deleted list
// stays in it.
void movie_definition_sub::delete_frames(array<array<execute_tag*>*>* frames)
{
	for (int i = 0; i < frames->size(); ++i) {
		array<execute_tag*>* tags = (*frames)[i];
		if (!tags)
			continue;
		for (int j = 0; j < tags->size(); ++j)
			delete (*tags)[j];
		delete tags;
	}
	frames->clear();
}

// Frames without tags share one static empty list, so the returned reference is valid for every
// frame number.
const array<execute_tag*>& movie_definition_sub::get_playlist(int frame) const
{
	static const array<execute_tag*> empty;
	if (frame < 0 || frame >= m_playlist.size() || !m_playlist[frame])
		return empty;
	return *m_playlist[frame];
}

// Takes ownership of tag: it is either stored in the current frame or, past the last frame,
// deleted.
void movie_definition_sub::add_execute_tag(execute_tag* tag)
{
	array<execute_tag*>* tags = frame_tags(&m_playlist, m_loading_frame);
	if (tags)
		tags->push_back(tag);
	else
		delete tag;
}

bool movie_definition_sub::get_labeled_frame(const char* label, int* frame) const
{
	return m_named_frames.get(fl_stringi(label), frame);
}

void movie_definition_sub::add_frame_name(const char* name) { m_named_frames.set(fl_stringi(name), m_loading_frame); }

const matrix* movie_definition_sub::get_depth_matrix(int depth) const
{
	const matrix* m = nullptr;
	m_depth_matrix.get(depth, &m);
	return m;
}

const cxform* movie_definition_sub::get_depth_cxform(int depth) const
{
	const cxform* cx = nullptr;
	m_depth_cxform.get(depth, &cx);
	return cx;
}

// Only pointers are stored, and place_object_2 passes ones that point into its own tag. A null
// leaves the earlier entry, so a tag that changes just the matrix keeps the colour transform last
// set at that depth.
void movie_definition_sub::set_depth_transforms(int depth, const matrix* m, const cxform* cx)
{
	if (m)
		m_depth_matrix.set(depth, m);
	if (cx)
		m_depth_cxform.set(depth, cx);
}

// Used for whole movies as well as nested timelines. The loop ends at end, at an end tag when
// asked to, when the definition is being stopped, or when a pass makes no progress.
void read_timeline_tags(stream* in, int end, movie_definition_sub* m, bool stop_at_end_tag)
{
	// Nested timelines are listed indented (sprites open a tag of their own).
	const int indent = 2 * (in->get_open_tag_count());
	// Positions are compared unsigned, so a negative end counts as very large and the other
	// conditions have to end the loop.
	while (uint32_t(in->get_position()) < uint32_t(end) && !m->is_stopping()) {
		const int start = in->get_position();
		const int tag_type = in->open_tag();
		log_parse("%*s%d %d\n", indent, "", tag_type, in->get_tag_end_position() - in->get_position());
		// Show-frame has no loader: the tags that follow simply belong to the next frame.
		if (tag_type == 1)
			m->inc_loading_frame();
		else {
			loader_function loader = nullptr;
			if (get_tag_loader(tag_type, &loader))
				loader(in, tag_type, m);
			else
				log_parse("*** no tag loader for type %d\n", tag_type);
		}
		// Every opened tag is closed, including one without a loader, because the next open_tag()
		// must start from a finished tag.
		in->close_tag();
		if (tag_type == 0 && stop_at_end_tag) {
			if (in->get_position() != end)
				log_parse("warning: hit stream-end tag, but not at the end of the file yet; stopping for safety\n");
			break;
		}
		// Missing data reads as nothing: the stream stands still.
		if (in->get_position() <= start)
			break;
	}
}

} // namespace flash
