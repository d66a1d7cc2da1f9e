#pragma once
// AsBroadcaster: initialize(o) gives o a listener list ("_listeners") and the
// functions addListener, removeListener and broadcastMessage. The list object
// answers "length" and listeners by index; broadcasting calls nobody.
#include "flash/as_object.h"
#include "flash/listener.h"

namespace flash
{

struct fn_call;

class as_listener : public as_object
{
public:
	static const int class_number = AS_LISTENER;

	explicit as_listener(player* owner);
	bool is(int n) const override { return n == AS_LISTENER || as_object::is(n); }
	// Every name is answered: "length", else the listener at that index (null
	// when there is none).
	bool get_member(const fl_stringi& name, as_value* val) override;
	void enumerate(as_environment* env) override;

	void add(as_object* listener) { m_listeners.add(listener); }
	void remove(as_object* listener) { m_listeners.remove(listener); }
	// Calls nobody.
	void broadcast(const fn_call& fn) {}

private:
	listener m_listeners;
	fl_queue m_queue;
};

as_object* broadcaster_init(player* owner);

} // namespace flash
