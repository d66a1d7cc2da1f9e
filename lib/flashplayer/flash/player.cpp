#include "flash/player.h"

#include "base/fl_random.h"
#include "base/fl_timer.h"
#include "base/log.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/builtins.h"

namespace flash
{

namespace
{
fscommand_callback s_fscommand_handler = nullptr;
int s_action_limit = DEFAULT_ACTION_LIMIT;
} // namespace

player::player() : m_user_ptr(nullptr), m_alive_generation(1), m_start_time(0)
{
	m_global = new as_object(this);
	m_shared_prototype.set_as_object(new as_object(this));
	action_init();

	// Stir the shared generator by the current second.
	const int stir = fl_timer::get_systime() & 0xFF;
	for (int i = 0; i < stir; ++i)
		fl_random::next_random();
}

player::~player()
{
	m_global = nullptr;
	clear_heap();
}

void player::set_workdir(const char* dir)
{
	if (dir)
		m_workdir = dir;
}

void player::action_init()
{
	m_start_time = fl_timer::get_ticks();
	set_alive(m_global.get_ptr());
	m_global->m_members.set_raw_capacity(32);
	m_global->builtin_member("trace", as_value(new as_c_function(this, as_global_trace)));
	m_global->builtin_member("Object", as_value(new as_c_function(this, as_global_object_ctor)));
	// PENDING(flash): every other built-in class, object and function, in the
	// global object's fixed order.
}

void player::register_object(as_object* object)
{
	m_heap.push_back(object);
}

void player::set_alive(as_object* object)
{
	if (object)
		object->set_alive_stamp(m_alive_generation);
}

bool player::is_garbage(as_object* object) const
{
	return object && object->get_alive_stamp() == m_alive_generation;
}

void player::set_as_garbage()
{
	++m_alive_generation;
}

void player::clear_garbage()
{
	if (m_global)
		m_global->this_alive();
	// The shared prototype is the player's own, like the global object.
	if (as_object* prototype = m_shared_prototype.to_object())
		prototype->this_alive();
	int visits_left = MAX_GARBAGE_VISITS;
	for (int i = m_heap.size() - 1; i >= 0; --i)
	{
		as_object* object = m_heap[i].get_ptr();
		if (!object || object->get_alive_stamp() == m_alive_generation)
			continue;
		smart_ptr<as_object> hold(object);
		if (object->get_ref_count() > 2 && visits_left > 0)
		{
			hash<as_object*, bool> seen;
			visits_left -= object->clear_refs(&seen, object, visits_left);
			if (visits_left <= 0)
				log_warning("garbage pass: cycle breaking stopped after %d objects\n", MAX_GARBAGE_VISITS);
		}
		m_heap[i] = m_heap.back();
		m_heap.pop_back();
	}
}

void player::clear_heap()
{
	// Walking every object's reachable graph for its own cycles costs the square of
	// a long chain; the player is going, so every held object lets go of all its
	// references instead. Nothing dies during this loop: the heap holds them all.
	for (int i = 0; i < m_heap.size(); ++i)
	{
		as_object* object = m_heap[i].get_ptr();
		if (object && object->get_ref_count() > 1)
			object->drop_references();
	}
	// Newest first: an object made later usually holds older ones, so each
	// release ends one object instead of a chain of them.
	while (m_heap.size() > 0)
		m_heap.pop_back();
	m_heap.release_buffer();
}

void register_fscommand_callback(fscommand_callback handler)
{
	s_fscommand_handler = handler;
}

fscommand_callback get_fscommand_callback()
{
	return s_fscommand_handler;
}

void set_action_limit(int actions)
{
	s_action_limit = actions > 0 ? actions : 1;
}

int get_action_limit()
{
	return s_action_limit;
}

} // namespace flash
