// The interpreter's objects: members, object and array literals, new,
// enumerate, extends. GetMember runs from the loop (fast_paths.h) through
// do_get_member here.
#include "dispatch.h"

#include "flash/as_array.h"
#include "flash/as_function.h"
#include "flash/player.h"

namespace flash
{
namespace actions
{

namespace
{

// NewObject and NewMethod with a script-function constructor.
as_object* construct(run& r, as_s_function* ctor, int nargs, bool set_ctor_after)
{
	as_environment* env = r.env;
	as_object* object = new as_object(env->get_player());
	const as_value object_value(object);
	const as_value ctor_value(ctor);
	as_object* proto = object->create_proto(ctor_value);
	proto->set_this_ptr(object);
	call_method(ctor_value, env, object_value, nargs, env->get_top_index());
	if (set_ctor_after)
		object->set_ctor(ctor_value);
	// The caller's value keeps the object once this one goes.
	object->add_ref();
	return object;
}

void mark_alive(run& r, as_object* object)
{
	if (player* p = r.env->get_player())
		p->set_alive(object);
}

// NewObject and NewMethod: a script-function constructor makes a new object
// (NewObject then sets the object's constructor value again); a native one is
// called with a false this. False for anything that is not a function.
bool construct_with(run& r, const as_value& ctor, int nargs, bool set_ctor_after, as_value* result)
{
	if (as_s_function* script = cast_to<as_s_function>(ctor.to_object())) {
		as_object* object = construct(r, script, nargs, set_ctor_after);
		result->set_as_object(object);
		object->drop_ref();
		return true;
	}
	if (!ctor.to_function())
		return false;
	*result = call_method(ctor, r.env, as_value(false), nargs, r.env->get_top_index());
	return true;
}

// The made value replaces the arguments; an object is marked alive in the
// current collection pass.
void push_made(run& r, const as_value& made, int nargs)
{
	if (as_object* object = made.to_object())
		mark_alive(r, object);
	r.env->drop(nargs);
	r.env->push(made);
}

void do_new_object(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	int nargs;
	if (!argument_count(r, 1, &nargs))
		return;
	const fl_string class_name = as_value(env->top(0)).to_tu_string();
	const as_value ctor = env->get_variable(class_name, r.with_stack);
	env->drop(2);
	as_value result;
	if (!construct_with(r, ctor, nargs, true, &result))
		// Script plug-ins never load in this player: an unknown class is an error.
		log_error("can't create object with unknown class '%s'\n", class_name.c_str());
	push_made(r, result, nargs);
}

void do_new_method(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(3);
	int nargs;
	if (!argument_count(r, 2, &nargs))
		return;
	const as_value method = env->top(0);
	const as_value object_value = env->top(1);
	env->drop(3);
	as_value ctor;
	if (method.is_function())
		ctor = method;
	else if (as_object* object = object_value.to_object()) {
		as_value member;
		object->get_member(method.to_tu_stringi(), &member);
		ctor = member;
	}
	as_value made;
	construct_with(r, ctor, nargs, false, &made);
	// Only an object counts; anything else is null.
	push_made(r, as_value(made.to_object()), nargs);
}

void do_init_object(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const int n = as_value(env->top(0)).to_int();
	const int pairs = n < 0 ? 0 : n;
	if (pairs > (env->get_stack_size() - 1) / 2) {
		script_state::stop("script stopped: %d members asked, %d values on the stack\n", n, env->get_stack_size() - 1);
		return;
	}
	env->drop(1);
	as_object* object = new as_object(env->get_player());
	const as_value object_value(object);
	for (int i = 0; i < pairs; ++i) {
		const as_value val = env->pop();
		const as_value name = env->pop();
		object->builtin_member(name.to_tu_stringi(), val);
	}
	env->push(object_value);
}

void do_init_array(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const int n = as_value(env->top(0)).to_int();
	if (n > env->get_stack_size() - 1) {
		script_state::stop("script stopped: %d elements asked, %d values on the stack\n", n, env->get_stack_size() - 1);
		return;
	}
	as_value result;
	const as_value none;
	as_global_array_ctor(fn_call(&result, none, env, -1, -1));
	env->push(result);
}

void do_extends(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	const as_value sub = env->top(1);
	const as_value super = env->top(0);
	env->drop(2);
	as_object* sub_object = sub.to_object();
	if (!sub_object)
		return;
	as_object* prototype = new as_object(env->get_player());
	const as_value prototype_value(prototype);
	if (as_object* super_object = super.to_object()) {
		as_value super_prototype;
		super_object->get_member("prototype", &super_prototype);
		prototype->set_proto(super_prototype.to_object());
	}
	prototype->set_ctor(super);
	sub_object->set_member("prototype", prototype_value);
}

void do_enumerate(run& r, as_object* object) { action_buffer::enumerate(r.env, object); }

} // namespace

void do_get_member(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	const as_value object_value = env->top(1);
	const as_value name_value = env->top(0);
	const fl_stringi name = name_value.to_tu_stringi();
	as_value result;
	if (as_object* object = object_value.to_object()) {
		as_value member;
		if (object->get_member(name, &member))
			result = member;
		else {
			as_value resolve;
			if (object->get_member("__resolve", &resolve) && resolve.is_function()) {
				env->push(name_value);
				result = call_method(resolve, env, object_value, 1, env->get_top_index());
				env->drop(1);
			}
		}
	} else {
		as_value member;
		if (object_value.get_member(name, &member)) {
			if (member.is_property())
				member.get_property(object_value, &result);
			else
				result = member;
		}
	}
	env->drop(2);
	charge_text(result);
	env->push(result);
}

// Members, object and array literals, new, enumerate, extends.
GROUP(objects)
{
	constexpr action_group here = action_group::objects;
	as_environment* env = r.env;
	switch (action) {
		ACTION(4F) // SetMember
		{
			env->ensure_stack(3);
			const as_value object_value = env->top(2);
			const fl_stringi name = as_value(env->top(1)).to_tu_stringi();
			const as_value val = env->top(0);
			env->drop(3);
			if (as_object* object = object_value.to_object())
				object->set_member(name, val);
			break;
		}
		ACTION(43) // InitObject
		do_init_object(r);
		break;
		ACTION(42) // InitArray
		do_init_array(r);
		break;
		ACTION(40) // NewObject
		do_new_object(r);
		break;
		ACTION(53) // NewMethod
		do_new_method(r);
		break;
		ACTION(46) // Enumerate
		{
			env->ensure_stack(1);
			const fl_string name = as_value(env->top(0)).to_tu_string();
			env->drop(1);
			const as_value val = env->get_variable(name, r.with_stack);
			do_enumerate(r, val.to_object());
			break;
		}
		ACTION(55) // Enumerate2
		{
			env->ensure_stack(1);
			const as_value val = env->pop();
			do_enumerate(r, val.to_object());
			break;
		}
		ACTION(69) // Extends
		do_extends(r);
		break;
	}
	return then::check;
}

} // namespace actions
} // namespace flash
