#include "flash/player.h"

#include "base/fl_random.h"
#include "base/fl_timer.h"
#include "base/log.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/builtins.h"
#include "flash/as_array.h"
#include "flash/flash_as_classes/as_broadcaster.h"
#include "flash/flash_as_classes/as_date.h"
#include "flash/flash_as_classes/as_event.h"
#include "flash/flash_as_classes/as_global.h"
#include "flash/flash_as_classes/as_key.h"
#include "flash/flash_as_classes/as_math.h"
#include "flash/flash_as_classes/as_netconnection.h"
#include "flash/flash_as_classes/as_selection.h"
#include "flash/flash_as_classes/as_textformat.h"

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
	as_object* g = m_global.get_ptr();
	const auto native = [this](as_c_function_ptr code) { return as_value(new as_c_function(this, code)); };
	g->builtin_member("trace", native(as_global_trace));
	g->builtin_member("Object", native(as_global_object_ctor));
	// PENDING(flash): "Sound", once sound samples exist.
	g->builtin_member("Array", native(as_global_array_ctor));
	// PENDING(flash): "MovieClip", once sprite instances exist.
	// PENDING(flash-render): "TextField", with the text fields.
	g->builtin_member("TextFormat", native(as_global_textformat_ctor));
	// PENDING(flash): "MovieClipLoader", once movies load.
	g->builtin_member("String", native(as_global_string_ctor));
	g->builtin_member("Number", native(as_global_number_ctor));
	g->builtin_member("Boolean", native(as_global_boolean_ctor));
	// PENDING(flash): "Color", once characters carry their colour transforms.
	g->builtin_member("Date", native(as_global_date_ctor));
	g->builtin_member("Selection", as_value(selection_init(this)));
	g->builtin_member("ASSetPropFlags", native(as_global_assetpropflags));
	g->builtin_member("NetStream", native(as_global_netstream_ctor));
	g->builtin_member("NetConnection", native(as_global_netconnection_ctor));
	g->builtin_member("math", as_value(math_init(this)));
	g->builtin_member("Key", as_value(key_init(this)));
	g->builtin_member("AsBroadcaster", as_value(broadcaster_init(this)));
	g->builtin_member("flash", as_value(flash_init(this)));
	g->builtin_member("setInterval", native(as_global_setinterval));
	g->builtin_member("clearInterval", native(as_global_clearinterval));
	g->builtin_member("getVersion", native(as_global_getversion));
	g->builtin_member("parseFloat", native(as_global_parsefloat));
	g->builtin_member("parseInt", native(as_global_parseint));
	g->builtin_member("isNaN", native(as_global_isnan));
	g->builtin_member("$version", as_value("flash"));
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
