/*
 * Keeps a list of objects by weak reference and passes events, script calls and time steps on to
 * those still alive. Each notification first gathers strong references to the live ones, so a
 * handler may add, remove or release listeners without disturbing the loop. Dead slots stay in the
 * array until add() reuses them, and outside callers see indices that count live objects only. The
 * queue at the end hands out argument lists in the order they came.
 */
#include "flash/listener.h"

#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/event_id.h"
#include "flash/player.h"

#include <cstdlib>

namespace flash
{

namespace
{
// The live objects, held for the duration of a notification.
array<smart_ptr<as_object>> live_copy(const array<weak_ptr<as_object>>& slots)
{
	array<smart_ptr<as_object>> objects;
	for (int i = 0; i < slots.size(); ++i)
		if (as_object* o = slots[i].get_ptr())
			objects.push_back(o);
	return objects;
}
} // namespace

void listener::add(as_object* object)
{
	if (!object)
		return;
	// The whole list is searched before a dead slot is reused, because the object may already sit
	// behind one and must not be entered twice.
	int dead = -1;
	for (int i = 0; i < m_listeners.size(); ++i) {
		as_object* o = m_listeners[i].get_ptr();
		if (o == object)
			return;
		if (!o)
			dead = i;
	}
	if (dead >= 0)
		m_listeners[dead] = object;
	else
		m_listeners.push_back(weak_ptr<as_object>(object));
}

// The slot is emptied, not erased, so the others keep their places and add() can fill it later.
void listener::remove(as_object* object)
{
	for (int i = 0; i < m_listeners.size(); ++i)
		if (m_listeners[i].get_ptr() == object)
			m_listeners[i] = static_cast<as_object*>(nullptr);
}

void listener::notify(const event_id& ev)
{
	array<smart_ptr<as_object>> objects = live_copy(m_listeners);
	for (int i = 0; i < objects.size(); ++i)
		objects[i]->on_event(ev);
}

// The arguments are not copied: call_method finds them on the stack of fn.env from its top index,
// so nothing can be called without an environment.
void listener::notify(const fl_stringi& event_name, const fn_call& fn)
{
	player* p = fn.get_player();
	if (!fn.env || !p || !p->get_root())
		return;
	array<smart_ptr<as_object>> objects = live_copy(m_listeners);
	for (int i = 0; i < objects.size(); ++i) {
		as_value handler;
		if (objects[i]->get_member(event_name, &handler))
			call_method(handler, fn.env, as_value(objects[i].get_ptr()), fn.nargs, fn.env->get_top_index());
	}
}

void listener::advance(float delta_time)
{
	array<smart_ptr<as_object>> objects = live_copy(m_listeners);
	for (int i = 0; i < objects.size(); ++i)
		objects[i]->advance(delta_time);
}

// Dead slots do not count: with slots dead, A, dead, B, index 1 gives B. An index past the last
// live object gives null.
as_object* listener::operator[](int index) const
{
	if (index < 0)
		return nullptr;
	int live = 0;
	for (int i = 0; i < m_listeners.size(); ++i)
		if (as_object* o = m_listeners[i].get_ptr()) {
			if (live == index)
				return o;
			++live;
		}
	return nullptr;
}

as_object* listener::operator[](const fl_stringi& name) const { return (*this)[std::atoi(name.c_str())]; }

int listener::size() const
{
	int live = 0;
	for (int i = 0; i < m_listeners.size(); ++i)
		if (m_listeners[i].get_ptr())
			++live;
	return live;
}

// Pushes 0 to size() - 1, the same live indices that operator[] takes.
void listener::enumerate(as_environment* env) const
{
	const int n = size();
	for (int i = 0; i < n; ++i)
		env->push(as_value(i));
}

void fl_queue::push(const array<as_value>& args) { m_items.push_back(args); }

// Popping advances m_first instead of shifting the array. With three items, the first two pops
// leave m_first at 1 and 2, and the third empties the array and returns it to 0. A null args
// discards the item.
bool fl_queue::pop(array<as_value>* args)
{
	if (is_empty())
		return false;
	if (args)
		*args = m_items[m_first];
	// Releases the arguments now, since the slot itself stays until the queue runs empty.
	m_items[m_first].clear();
	++m_first;
	if (m_first == m_items.size()) {
		m_items.clear();
		m_first = 0;
	}
	return true;
}

void fl_queue::clear()
{
	m_items.clear();
	m_first = 0;
}

} // namespace flash
