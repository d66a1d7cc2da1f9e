#pragma once
// A list of script objects that want to hear about something. Members are held
// weakly: one that nobody else keeps drops out by itself, and its slot is reused.
// Notifications run over a copy of the list, so listeners may add or remove
// listeners meanwhile.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/as_object.h"

namespace flash
{

class as_environment;
struct event_id;
struct fn_call;

class listener
{
public:
	void add(as_object* listener);
	void remove(as_object* listener);
	void notify(const event_id& ev);
	void notify(const fl_stringi& event_name, const fn_call& fn);
	void advance(float delta_time);
	// The i-th live listener, null when there are not that many.
	as_object* operator[](int i) const;
	// The listener under the name's leading integer.
	as_object* operator[](const fl_stringi& name) const;
	int size() const;
	// Pushes the indices 0 to size() - 1.
	void enumerate(as_environment* env) const;
	void clear() { m_listeners.clear(); }

private:
	array<weak_ptr<as_object>> m_listeners;
};

// A first-in first-out queue of argument lists.
class fl_queue
{
public:
	~fl_queue() { clear(); }
	void push(const array<as_value>& args);
	// False when empty.
	bool pop(array<as_value>* args);
	bool is_empty() const { return m_items.size() == m_first; }
	void clear();

private:
	array<array<as_value>> m_items;
	int m_first = 0;
};

} // namespace flash
