#pragma once
// The tags of a timeline's frames: each frame of a movie or sprite definition is
// a list of execute tags, run on the movie clip that plays the timeline (the
// target). execute runs a tag as the frame plays; execute_state applies only
// its display-list effect (frames skipped by a goto); execute_state_reverse
// undoes it (going back). Tags belong to their definition and never change
// while they play, except the background colour's alpha.
#include "base/array.h"
#include "flash/action_buffer.h"
#include "flash/types.h"

namespace flash
{

class as_environment;
class character;
class movie_definition_sub;
class stream;

class execute_tag
{
public:
	SWF_ALLOCATION_OPERATORS

	execute_tag() {}
	virtual ~execute_tag() {}
	execute_tag(const execute_tag&) = delete;
	execute_tag& operator=(const execute_tag&) = delete;

	virtual void execute(character* target) {}
	virtual void execute_state(character* target) {}
	virtual void execute_state_reverse(character* target, int frame) { execute_state(target); }
	virtual bool is_remove_tag() const { return false; }
	virtual bool is_action_tag() const { return false; }
	// (depth << 16) | id of a record that puts a character at a depth; -1 otherwise.
	virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
	virtual int get_depth() const { return -1; }
	virtual int get_action_offset() const { return -1; }
	virtual bool is_place_tag() const { return false; }
};

// DoAction: queues its byte code on the target when the frame runs.
class do_action : public execute_tag
{
public:
	void read(stream* in);
	void execute(character* target) override;
	// Going to a frame does not run the actions of the frames it skips.
	void execute_state(character* target) override {}
	bool is_action_tag() const override { return true; }
	int get_action_offset() const override { return m_buf.get_first_action_position(); }
	const action_buffer& get_buffer() const { return m_buf; }

private:
	action_buffer m_buf;
};

// RemoveObject (with a character id) and RemoveObject2 (id -1).
class remove_object_2 : public execute_tag
{
public:
	remove_object_2() : m_depth(0), m_id(-1) {}
	void read(stream* in, int tag_type);
	void execute(character* target) override;
	void execute_state(character* target) override { execute(target); }
	// Puts back what the latest earlier record placed at this depth.
	void execute_state_reverse(character* target, int frame) override;
	bool is_remove_tag() const override { return true; }

	int m_depth;
	int m_id;
};

class set_background_color : public execute_tag
{
public:
	void read(stream* in);
	void execute(character* target) override;
	void execute_state(character* target) override { execute(target); }

	rgba m_color;
};

// Runs each buffer on the environment in order; buffers appended meanwhile run
// too.
void execute_actions(as_environment* env, const array<const action_buffer*>& buffers);

void remove_object_2_loader(stream* in, int tag_type, movie_definition_sub* m);
void do_action_loader(stream* in, int tag_type, movie_definition_sub* m);
void do_init_action_loader(stream* in, int tag_type, movie_definition_sub* m);
void set_background_color_loader(stream* in, int tag_type, movie_definition_sub* m);

} // namespace flash
