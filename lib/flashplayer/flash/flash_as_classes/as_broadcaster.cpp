/*
 * Lets script turn an object into a broadcaster. broadcaster_init makes an object whose initialize
 * function gives its single argument a listener list under "_listeners" and three functions that
 * work on it. Each of these looks the list up again through the this object of the call, and does
 * nothing if that member isn't an as_listener.
 */
#include "flash/flash_as_classes/as_broadcaster.h"

#include "flash/as_function.h"

namespace flash
{

namespace
{
const fl_stringi& listeners_name()
{
	static const fl_stringi name("_listeners");
	return name;
}

// The as_listener in the call's this object's "_listeners" member.
as_listener* this_listeners(const fn_call& fn)
{
	if (!fn.this_ptr)
		return nullptr;
	as_value list;
	fn.this_ptr->get_member(listeners_name(), &list);
	return cast_to<as_listener>(list.to_object());
}

void as_broadcast_addlistener(const fn_call& fn)
{
	as_listener* list = this_listeners(fn);
	as_object* object = fn.arg(0).to_object();
	if (list && object)
		list->add(object);
}

void as_broadcast_removelistener(const fn_call& fn)
{
	as_listener* list = this_listeners(fn);
	as_object* object = fn.arg(0).to_object();
	if (list && object)
		list->remove(object);
}

void as_broadcast_sendmessage(const fn_call& fn)
{
	if (as_listener* list = this_listeners(fn))
		list->broadcast(fn);
}

void as_broadcaster_initialize(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	const as_value target_value = fn.arg(0);
	as_object* target = target_value.to_object();
	if (!target)
		return;
	player* owner = fn.get_player();
	// Initializing an object a second time puts an empty list in place of the old one, so earlier
	// listeners are no longer reached through it.
	target->set_member(listeners_name(), as_value(new as_listener(owner)));
	target->set_member("addListener", as_value(new as_c_function(owner, as_broadcast_addlistener)));
	target->set_member("removeListener", as_value(new as_c_function(owner, as_broadcast_removelistener)));
	target->set_member("broadcastMessage", as_value(new as_c_function(owner, as_broadcast_sendmessage)));
}
} // namespace

as_listener::as_listener(player* owner) : as_object(owner) {}

bool as_listener::get_member(const fl_stringi& name, as_value* val)
{
	// Names other than "length" are looked up in the listener list, and the answer is true even
	// when the lookup finds nothing.
	if (name == "length")
		val->set_int(m_listeners.size());
	else
		val->set_as_object(m_listeners[name]);
	return true;
}

void as_listener::enumerate(as_environment* env) { m_listeners.enumerate(env); }

as_object* broadcaster_init(player* owner)
{
	as_object* broadcaster = new as_object(owner);
	broadcaster->builtin_member("initialize", as_value(new as_c_function(owner, as_broadcaster_initialize)));
	return broadcaster;
}

} // namespace flash
