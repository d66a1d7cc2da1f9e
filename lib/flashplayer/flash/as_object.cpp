/*
 * Implements the script object: a table of named members backed by a chain of proto objects, with
 * accessor properties, watches and the native functions that scripts call on it. A read tries the
 * built-in methods first and then the object's own and inherited members, and an inherited
 * property is bound to the object that was asked. A write looks the name up the same way, so an
 * inherited setter can take it before a watch or the table does. The reference walks share one
 * pattern: a work list to which an object adds what it holds. Lookups and dumps share a depth
 * count that ends overlong or cyclic proto chains.
 */
#include "flash/as_object.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/event_id.h"
#include "flash/player.h"
#include "flash/root.h"
#include "script_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

namespace flash
{

namespace
{
// Prototype chains are walked by recursion through the virtual get_member; a
// chain longer than this (only script can build one) ends the walk.
const int MAX_PROTO_CHAIN = 256;
// One count serves every object, so a lookup that starts inside another walk draws on the same
// allowance of links.
int s_proto_depth = 0;

// Restores the count on each way out of a walk, early returns included; a missed decrement would
// shorten all later walks.
struct proto_depth_guard
{
	proto_depth_guard() { ++s_proto_depth; }
	~proto_depth_guard() { --s_proto_depth; }
};

// The name is built on the first call and reused, which spares each lookup the construction of a
// string.
const fl_stringi& prototype_name()
{
	static const fl_stringi name("prototype");
	return name;
}
} // namespace

// An object made without a player is not registered anywhere, and code that asks it for its player
// has to cope with null, as get_global does.
as_object::as_object(player* owner) : m_watch(nullptr), m_player(owner), m_alive_stamp(0)
{
	if (owner)
		owner->register_object(this);
}

// The watch table is a plain owned pointer made by the first watch, so it is freed by hand; for an
// object without one it is null and the delete does nothing.
as_object::~as_object() { delete m_watch; }

double as_object::to_number()
{
	// atof takes the leading number and ignores the rest, so an object whose text is "12px" gives
	// 12.0, while a string value "12px" converts to 0 in as_value.
	const char* text = to_string();
	return text ? std::atof(text) : 0.0;
}

as_object* as_object::get_global() const
{
	player* p = get_player();
	return p ? p->get_global() : nullptr;
}

as_object* as_object::get_root_movie()
{
	// A character has its own answer; other objects fall back on the player's root and get null
	// when there is no player or no root.
	if (character* ch = cast_to<character>(this))
		return ch->get_root_movie();
	player* p = get_player();
	root* r = p ? p->get_root() : nullptr;
	return r ? r->get_root_movie() : nullptr;
}

bool as_object::get_member(const fl_stringi& name, as_value* val)
{
	// Built-in methods win over stored members, so a member named like one of them, "watch" for
	// example, cannot be read through here.
	if (get_builtin(BUILTIN_OBJECT_METHOD, name, val))
		return true;
	return get_own_or_inherited_member(name, val);
}

// Answers "prototype" from m_prototype, even when that is undefined, and passes other names to the
// proto object. That object's get_member can come back here, so the chain is climbed by mutual
// recursion, one guard per link.
bool as_object::get_inherited_member(const fl_stringi& name, as_value* val)
{
	bool found = false;
	if (name == prototype_name()) {
		*val = m_prototype;
		found = true;
	} else if (m_proto) {
		// The test comes before the guard, so the count stays balanced on this return. A chain
		// that loops back on itself also ends here, as a plain "not found".
		if (s_proto_depth >= MAX_PROTO_CHAIN) {
			log_warning("prototype chain deeper than %d links: '%s' not found\n", MAX_PROTO_CHAIN, name.c_str());
			return false;
		}
		proto_depth_guard guard;
		// A local reference keeps the proto object alive for the whole call, even if m_proto is
		// replaced meanwhile.
		smart_ptr<as_object> proto(m_proto);
		found = proto->get_member(name, val);
	}
	// Binding happens again at each link on the way back, and the last to bind is the object first
	// asked. With a -> b -> c and the property in c, b binds it to itself and then a to itself, so
	// the getter runs with a as its this.
	if (found && val->is_property())
		val->set_property_target(this);
	return found;
}

bool as_object::set_member(const fl_stringi& name, const as_value& new_value)
{
	// A plain object's own member (no method of the same name, no watch, no
	// property as the new value, which is read first below): the lookup
	// get_member would make finds it, and its index serves the write too. The
	// type's address decides (a subclass never matches; a miss only costs the
	// longer way).
	if (&typeid(*this) == &typeid(as_object) && !m_watch && !new_value.is_property() &&
	    !get_builtin(BUILTIN_OBJECT_METHOD, name, nullptr))
	{
		const int index = m_members.find_index(name);
		if (index >= 0) {
			as_value& member = m_members.E(index).second;
			if (member.is_property()) {
				// The property is bound in a copy, so the entry in the table stays unbound and can
				// still be shared with other objects.
				as_value old_value(member);
				old_value.set_property_target(this);
				old_value.set_property(new_value);
			} else if (!(member.get_flags() & as_value::READ_ONLY))
				member = new_value;
			// A write to a read-only member is dropped without a sign to the caller: the answer is
			// true either way.
			return true;
		}
	}

	// The lookup covers inherited members too, so a setter further up the chain takes the write
	// and no own member is made to hide it. If the name is found but is no property, old_value is
	// kept for the watch call below.
	as_value old_value;
	if (get_member(name, &old_value) && old_value.is_property()) {
		// A property without a setter swallows the value, and the write still counts as done.
		old_value.set_property(new_value);
		return true;
	}

	// What is stored: the new value itself, or a copy made now when it is a
	// property (copying reads it) or a watch answers another value.
	as_value copy;
	// Working through a pointer avoids a copy in the common case; it moves to copy only when the
	// value to store differs from the one passed in.
	const as_value* stored = &new_value;
	if (new_value.is_property()) {
		copy = new_value;
		stored = &copy;
	}
	if (m_watch) {
		as_watch w;
		// The entry is copied out of the table first, so the function and its user data stay held
		// even if the call removes the watch.
		if (m_watch->get(name, &w) && w.m_func) {
			as_environment env(get_player());
			// Arguments are pushed last first, so the function receives the member name, the old
			// value, the new value and the user data, in that order.
			env.push(w.m_user_data);
			env.push(new_value);
			env.push(old_value);
			env.push(as_value(name.to_string()));
			as_value result;
			const as_value this_value(this);
			(*w.m_func)(fn_call(&result, this_value, &env, 4, env.get_top_index()));
			// Whatever the function leaves in result is stored, so a watch that returns nothing
			// replaces the new value with undefined.
			copy = result;
			stored = &copy;
		}
	}

	notify_set_member(name, new_value);

	// The index is looked up only now, because the watch function may have added or removed
	// members and an earlier index could be stale.
	const int index = m_members.find_index(name);
	if (index < 0) {
		// A copy: the new value may live in this table, which adding can move.
		const as_value added(*stored);
		// "prototype" goes to its own field instead of the table, which is where
		// get_inherited_member reads it.
		if (name == prototype_name())
			m_prototype = added;
		else
			m_members.add(name, added);
	} else {
		// Assigning takes over the new value's flags as well as its content, so a write can change
		// whether the member is enumerated or read-only.
		as_value& member = m_members.E(index).second;
		if (!(member.get_flags() & as_value::READ_ONLY))
			member = *stored;
	}
	return true;
}

// The result tells whether a handler member was found, not whether it could be called or what it
// returned.
bool as_object::on_event(const event_id& id)
{
	const fl_stringi& name = id.get_function_name();
	if (name.length() == 0)
		return false;
	as_value handler;
	if (!get_member(name, &handler))
		return false;
	as_environment env(get_player());
	int nargs = 0;
	if (id.m_args) {
		nargs = id.m_args->size();
		// Pushed in reverse so that the first argument ends on top of the stack, where the top
		// index passed to the call points.
		for (int i = nargs - 1; i >= 0; --i)
			env.push((*id.m_args)[i]);
	}
	call_method(handler, &env, as_value(this), nargs, env.get_top_index());
	return true;
}

void as_object::enumerate(as_environment* env)
{
	// The charge is for the whole table, hidden members included, and is made before the walk
	// starts. Inherited members are not listed.
	script_state::charge(m_members.size());
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it)
		if (!(it->second.get_flags() & as_value::DONT_ENUM))
			env->push(as_value(it->first.to_string()));
}

// The member need not exist yet: the watch is kept by name and takes effect when that name is
// written through the longer path of set_member.
bool as_object::watch(const fl_stringi& name, as_function* func, const as_value& user_data)
{
	if (!func)
		return false;
	if (!m_watch)
		m_watch = new stringi_hash<as_watch>;
	as_watch w;
	w.m_func = func;
	w.m_user_data = user_data;
	m_watch->set(name, w);
	return true;
}

// The table stays allocated when its last watch goes, so set_member keeps to its longer path but
// finds nothing to call.
bool as_object::unwatch(const fl_stringi& name)
{
	if (!m_watch || m_watch->find_index(name) < 0)
		return false;
	m_watch->erase(name);
	return true;
}

// Copies own members only. Writing through set_member lets the target's setters, watches and
// read-only flags have their say, and an unbound property arrives as an accessor pair, not as its
// current value.
void as_object::copy_to(as_object* target)
{
	if (!target)
		return;
	// A snapshot: setters and watches on the target may change this table.
	script_state::charge(m_members.size());
	array<fl_stringi> names;
	array<as_value> values;
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it) {
		names.push_back(it->first);
		values.push_back(as_value());
		// Keep the member as it is stored (a property stays a property).
		values.back() = it->second;
	}
	for (int i = 0; i < names.size(); ++i)
		target->set_member(names[i], values[i]);
}

// The indent grows by two spaces for each link and is cut back at the end, so the caller's string
// comes back unchanged. Starting empty, the object prints at two spaces, its proto at four and the
// next link at six.
void as_object::dump(fl_string& indent)
{
	indent += "  ";
	std::printf("%s*** object 0x%p ***\n", indent.c_str(), static_cast<void*>(this));
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it) {
		const as_value& v = it->second;
		const char* name = it->first.c_str();
		if (v.is_property()) {
			as_property* p = v.to_property();
			std::printf("%s%s: <as_property 0x%p, target 0x%p, getter 0x%p, setter 0x%p>\n", indent.c_str(), name,
			            static_cast<void*>(p), static_cast<void*>(v.get_property_target()),
			            static_cast<void*>(p ? p->get_getter() : nullptr),
			            static_cast<void*>(p ? p->get_setter() : nullptr));
		} else if (as_object* o = v.to_object()) {
			const char* kind = cast_to<as_s_function>(o)   ? "as_s_function"
			                   : cast_to<as_c_function>(o) ? "as_c_function"
			                   : o->is(AS_3_FUNCTION)      ? "as_3_function"
			                                               : "as_object";
			std::printf("%s%s: <%s 0x%p>\n", indent.c_str(), name, kind, static_cast<void*>(o));
		} else
			std::printf("%s%s: %s\n", indent.c_str(), name, v.to_string());
	}
	// The shared depth limit keeps a cyclic chain from printing without end.
	if (m_proto && s_proto_depth < MAX_PROTO_CHAIN) {
		proto_depth_guard guard;
		m_proto->dump(indent);
	}
	indent.resize(indent.length() - 2);
}

void as_object::dump()
{
	fl_string indent;
	dump(indent);
}

void as_object::builtin_member(const fl_stringi& name, const as_value& val)
{
	// The caller's value is const, so a copy takes the extra flag; flags already set, such as
	// READ_ONLY, are kept.
	as_value hidden(val);
	hidden.set_flags(uint8_t(hidden.get_flags() | as_value::DONT_ENUM));
	set_member(name, hidden);
}

bool as_object::get_function_ctor(as_value* val) const
{
	if (!m_ctor.is_function())
		return false;
	*val = m_ctor;
	return true;
}

// Puts a fresh object in place of the present proto link and copies the members of the
// constructor's prototype into this object itself, not into the new link. The link takes over the
// prototype's own constructor, so is_instance_of finds the given constructor on this object and
// the inherited one a step further. The returned pointer is owned by m_proto.
as_object* as_object::create_proto(const as_value& constructor)
{
	as_object* proto = new as_object(get_player());
	m_proto = proto;
	proto->m_this_ptr = m_this_ptr;

	if (as_object* ctor = constructor.to_object()) {
		as_value prototype;
		// Reading "prototype" and copying its members can run script, so both objects are held
		// until that is done.
		smart_ptr<as_object> hold(ctor);
		ctor->get_member(prototype_name(), &prototype);
		if (as_object* prototype_object = prototype.to_object()) {
			smart_ptr<as_object> hold_prototype(prototype_object);
			prototype_object->copy_to(this);
			as_value prototype_ctor;
			if (prototype_object->get_ctor(&prototype_ctor))
				proto->set_ctor(prototype_ctor);
		}
	}
	m_ctor = constructor;
	return proto;
}

bool as_object::is_instance_of(const as_function* constructor) const
{
	// Native constructors are compared by code pointer, because two function objects can wrap the
	// same code; script constructors are compared by identity.
	const as_c_function* wanted_native = cast_to<as_c_function>(constructor);
	const bool wanted_script = cast_to<as_s_function>(constructor) != nullptr;
	int links = 0;
	// Covers this object and up to 256 links above it, which also ends the walk on a cyclic chain.
	for (const as_object* o = this; o && links <= MAX_PROTO_CHAIN; o = o->m_proto.get_ptr(), ++links) {
		// A link without a constructor function counts as a plain Object, so it matches
		// as_global_object_ctor and nothing else.
		const as_function* ctor = o->m_ctor.to_function();
		if (ctor) {
			if (wanted_script && ctor == constructor)
				return true;
			const as_c_function* native = cast_to<as_c_function>(ctor);
			if (wanted_native && native && native->m_func == wanted_native->m_func)
				return true;
		} else if (wanted_native && wanted_native->m_func == as_global_object_ctor)
			return true;
	}
	return false;
}

// A value that is no string is taken as the object itself. Paths are resolved one name at a time:
// "/a/b.c" starts at the root movie and looks up "a", "b" and "c". "/" alone gives the root movie,
// and a trailing separator is ignored.
as_object* as_object::find_target(const as_value& target)
{
	if (!target.is_string())
		return target.to_object();
	const fl_string path = target.to_tu_string();
	const char* p = path.c_str();
	smart_ptr<as_object> current(this);
	if (*p == '/') {
		current = get_root_movie();
		++p;
		if (!current) {
			log_error("can't find target %s\n", path.c_str());
			return nullptr;
		}
	}
	while (*p) {
		// A slash is looked for first and a dot only when no slash is left, which keeps ".." in
		// one piece in "../a".
		const char* separator = std::strchr(p, '/');
		if (!separator)
			separator = next_slash_or_dot(p);
		const fl_stringi head(separator ? fl_string(p, int(separator - p)) : fl_string(p));
		as_value member;
		current->get_member(head, &member);
		as_object* next = member.to_object();
		if (!next) {
			log_error("can't find target %s\n", path.c_str());
			return nullptr;
		}
		current = next;
		if (!separator)
			break;
		p = separator + 1;
	}
	// The caller gets a pointer that something else keeps alive (a member or
	// the display tree).
	return current.get_ptr();
}

// The walk keeps its own work list instead of recursing, so a deep object graph costs heap memory
// and not call stack.
void as_object::this_alive()
{
	array<as_object*> work;
	work.push_back(this);
	while (work.size() > 0) {
		as_object* o = work.back();
		work.pop_back();
		player* p = o->get_player();
		if (!p || p->is_garbage(o))
			continue;
		p->set_alive(o);
		o->reachable_objects(&work);
	}
}

// The objects a value keeps alive: its object, or a property's target and
// functions.
void value_objects(const as_value& v, array<as_object*>* out)
{
	// The pointers are added without a reference and without a check for duplicates; a null object
	// adds nothing.
	if (as_object* o = v.to_object())
		out->push_back(o);
	else if (as_property* p = v.to_property()) {
		if (as_object* target = v.get_property_target())
			out->push_back(target);
		if (p->get_getter())
			out->push_back(p->get_getter());
		if (p->get_setter())
			out->push_back(p->get_setter());
	}
}

// Drops v's hold on target (undefined for an object or a property using it as
// getter or setter; a bound property loses its target); otherwise adds what v
// holds to the walk.
void clear_value_ref(as_value& v, as_object* target, array<as_object*>* work)
{
	if (as_object* o = v.to_object()) {
		if (o == target)
			v.set_undefined();
		else
			work->push_back(o);
	} else if (as_property* p = v.to_property()) {
		// The value lets go of the whole property instead of changing its functions, since other
		// values may share the same as_property.
		if (p->get_getter() == target || p->get_setter() == target) {
			v.set_undefined();
			// Leaving at once matters: set_undefined may have dropped the last reference to p.
			return;
		}
		if (v.get_property_target() == target)
			v.set_property_target(nullptr);
		value_objects(v, work);
	}
}

// Marking follows every reference an object holds (members, constructor,
// prototype, proto link, watches): an object dropped from the heap while still
// held through one of them could never be collected again.
void as_object::reachable_objects(array<as_object*>* work)
{
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it)
		value_objects(it->second, work);
	value_objects(m_ctor, work);
	value_objects(m_prototype, work);
	if (m_proto)
		work->push_back(m_proto.get_ptr());
	if (m_watch)
		for (stringi_hash<as_watch>::iterator it = m_watch->begin(); !it.is_end(); ++it) {
			if (it->second.m_func)
				work->push_back(it->second.m_func.get_ptr());
			value_objects(it->second.m_user_data, work);
		}
}

// Returns how many objects were newly visited. The caller's seen table carries over between calls,
// so objects in it are neither visited nor counted again. A result equal to max_visits can mean
// that the walk stopped with work left.
int as_object::clear_refs(hash<as_object*, bool>* seen, as_object* target, int max_visits)
{
	int visits = 0;
	// Every object on the work list is held by the member that led to it; only
	// references to target are dropped on the way.
	array<as_object*> work;
	work.push_back(this);
	while (work.size() > 0 && visits < max_visits) {
		as_object* o = work.back();
		work.pop_back();
		if (seen->find_index(o) >= 0)
			continue;
		// Entered before its references are followed, so a cycle leading back here is cut off by
		// the test above.
		seen->add(o, true);
		++visits;
		o->clear_own_refs(target, &work);
	}
	return visits;
}

// Empties the object without destroying it, which breaks reference cycles through it. m_watch must
// be set to null, as the destructor deletes it again.
void as_object::drop_references()
{
	m_members.clear();
	m_ctor.set_undefined();
	m_prototype.set_undefined();
	m_proto = nullptr;
	delete m_watch;
	m_watch = nullptr;
}

void as_object::clear_own_refs(as_object* target, array<as_object*>* work)
{
	for (stringi_hash<as_value>::iterator it = m_members.begin(); !it.is_end(); ++it)
		clear_value_ref(it->second, target, work);
	clear_value_ref(m_ctor, target, work);
	clear_value_ref(m_prototype, target, work);
	if (m_proto.get_ptr() == target)
		m_proto = nullptr;
	else if (m_proto)
		work->push_back(m_proto.get_ptr());
	if (m_watch) {
		// Names are collected first and erased after the loop, because erasing would disturb the
		// iterator. A watch whose function is the target ends altogether; one that has it only as
		// user data stays, with undefined in its place.
		array<fl_stringi> ended;
		for (stringi_hash<as_watch>::iterator it = m_watch->begin(); !it.is_end(); ++it) {
			if (it->second.m_func.get_ptr() == target)
				ended.push_back(it->first);
			else if (it->second.m_func)
				work->push_back(it->second.m_func.get_ptr());
			clear_value_ref(it->second.m_user_data, target, work);
		}
		for (int i = 0; i < ended.size(); ++i)
			m_watch->erase(ended[i]);
	}
}

// Expects name, getter and setter. The member is stored hidden from enumeration, and a setter
// argument that is no function makes writes to it go nowhere.
void as_object_addproperty(const fn_call& fn)
{
	if (fn.nargs != 3 || !fn.this_ptr) {
		if (fn.result)
			fn.result->set_bool(false);
		return;
	}
	fn.this_ptr->builtin_member(fn.arg(0).to_tu_stringi(), as_value(fn.arg(1), fn.arg(2)));
	if (fn.result)
		fn.result->set_bool(true);
}

void as_object_registerclass(const fn_call& fn)
{
	// The failure answer is set first, so each early return below reports false, and true is
	// written only once the constructor is registered.
	if (fn.result)
		fn.result->set_bool(false);
	if (fn.nargs != 2 || !fn.env)
		return;
	character* target = fn.env->get_target();
	if (!target)
		return;
	const fl_string symbol = fn.arg(0).to_tu_string();
	character_def* def = target->find_exported_resource(symbol);
	if (!def) {
		log_error("can't find exported resource '%s'\n", symbol.c_str());
		return;
	}
	as_function* ctor = fn.arg(1).to_function();
	if (!ctor)
		return;
	def->set_registered_class_constructor(ctor);
	if (fn.result)
		fn.result->set_bool(true);
}

// Looks in the member table directly, so inherited members, built-in methods and a "prototype"
// kept in its own field answer false.
void as_object_hasownproperty(const fn_call& fn)
{
	bool has = false;
	if (fn.nargs == 1 && fn.this_ptr)
		has = fn.this_ptr->m_members.find_index(fn.arg(0).to_tu_stringi()) >= 0;
	if (fn.result)
		fn.result->set_bool(has);
}

void as_object_watch(const fn_call& fn)
{
	bool done = false;
	// The third argument is optional user data, undefined when left out. A second argument that is
	// no function becomes null, which watch refuses.
	if (fn.nargs >= 2 && fn.this_ptr)
		done = fn.this_ptr->watch(fn.arg(0).to_tu_stringi(), fn.arg(1).to_function(),
		                          fn.nargs >= 3 ? fn.arg(2) : as_value());
	if (fn.result)
		fn.result->set_bool(done);
}

void as_object_unwatch(const fn_call& fn)
{
	bool done = false;
	if (fn.nargs == 1 && fn.this_ptr)
		done = fn.this_ptr->unwatch(fn.arg(0).to_tu_stringi());
	if (fn.result)
		fn.result->set_bool(done);
}

void as_object_add_event_listener(const fn_call& fn)
{
	// Needs at least two arguments and does nothing else.
}

void as_object_dump(const fn_call& fn)
{
	if (fn.this_ptr)
		fn.this_ptr->dump();
}

// Arguments are ignored. The address of this function also serves is_instance_of as the mark of
// the plain Object type.
void as_global_object_ctor(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_as_object(new as_object(fn.get_player()));
}

} // namespace flash
