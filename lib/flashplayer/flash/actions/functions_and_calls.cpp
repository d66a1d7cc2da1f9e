// The interpreter's function definitions. CallFunction, CallMethod and Return
// run from the loop (fast_paths.h), the calls through do_call_function and
// do_call_method here.
#include "dispatch.h"

#include "flash/as_function.h"

#include <new>
#include <typeinfo>

namespace flash
{
namespace actions
{

namespace
{

void define_function(run& r, action_data& d, bool function2)
{
	as_environment* env = r.env;
	const char* name = d.str();
	const int nargs = d.u16();
	uint8_t register_count = 0;
	uint16_t flags = 0;
	if (function2) {
		register_count = d.u8();
		flags = d.u16();
	}
	struct parameter
	{
		int reg;
		const char* name;
	};
	array<parameter> parameters;
	for (int i = 0; i < nargs && !d.bad(); ++i) {
		parameter p;
		p.reg = function2 ? d.u8() : 0;
		p.name = d.str();
		parameters.push_back(p);
	}
	const int length = d.u16();
	if (d.bad()) {
		script_state::stop("script stopped: function definition runs past its action\n");
		return;
	}
	const int body = r.next_pc;
	if (body + length > r.buffer->size()) {
		script_state::stop("script stopped: function body of %d bytes runs past the buffer\n", length);
		return;
	}
	r.next_pc = body + length;

	if (name[0]) {
		as_value existing;
		if (env->get_member(name, &existing)) {
			const as_s_function* f = cast_to<as_s_function>(existing.to_object());
			if (f && f->get_action_buffer().get_buffer() == r.buffer->get_buffer() && f->get_start() == body)
				return;
		}
	}

	as_s_function* f = new as_s_function(env->get_player(), r.buffer, body, r.with_stack);
	const as_value function_value(f);
	for (int i = 0; i < parameters.size(); ++i)
		f->add_arg(parameters[i].reg, parameters[i].name);
	if (function2) {
		f->set_is_function2();
		f->set_local_register_count(register_count);
		f->set_function2_flags(flags);
	}
	f->set_length(length);
	f->set_target(env->get_target_object());

	if (name[0])
		env->set_member(name, function_value);
	else
		env->push(function_value);
}

} // namespace

// A plain call's this value (false, no object), made once: a script function
// reads only the object it names.
const as_value s_no_this(false);

void do_call_function(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	int nargs;
	if (!argument_count(r, 1, &nargs))
		return;
	// A pooled name outlives the lookup, which may move the stack: no copy.
	const fl_string* pooled = env->top(0).get_const_string();
	as_value name;
	if (!pooled)
		name = env->top(0);
	const bool by_name = pooled || name.is_string();
	// The lookup's value is built where it is kept (no move through the stack
	// frame, whose bytes were just written field by field).
	as_value function = [&]() -> as_value {
		if (!by_name)
			return name;
		const fl_string& text = pooled ? *pooled : name.to_tu_string();
		text.get_hashi(); // cached in a constant pool's string for next time
		return env->get_variable(text, r.with_stack);
	}();
	if (as_object* object = by_name ? function.to_object() : nullptr) {
		as_value ctor;
		if (object->get_ctor(&ctor))
			function = ctor;
	}
	// The result goes into the caller's stack by its bytes: its storage is raw,
	// so nothing is let go twice.
	alignas(as_value) unsigned char result_bytes[sizeof(as_value)];
	as_value* const result = new (result_bytes) as_value();
	// The function value holds the function for the call; a script function, the
	// common case, is called without a virtual step or another reference.
	as_object* const object = function.to_object();
	if (object && &typeid(*object) == &typeid(as_s_function))
		static_cast<as_s_function*>(object)->call_held(
		    fn_call(result, s_no_this, env, nargs, env->get_top_index() - 2));
	else if (as_function* f = function.to_function())
		(*f)(fn_call(result, s_no_this, env, nargs, env->get_top_index() - 2));
	else
		log_error("error in call_function: '%s' is not a function\n", pooled ? pooled->c_str() : name.to_string());
	// The result replaces the name, or, on a stack cut short, is pushed.
	const bool in_place = env->get_stack_size() >= nargs + 2;
	env->drop(in_place ? nargs + 1 : nargs + 2);
	// A property is read into a plain value first: its getter may move the stack.
	if (result->is_property()) {
		const as_value read(*result);
		*result = read;
	}
	if (in_place) {
		// Undefined carries no flags, as a copy would.
		if (result->is_undefined())
			result->set_flags(0);
		as_value& slot = env->top(0);
		slot.~as_value();
		std::memcpy(static_cast<void*>(&slot), static_cast<const void*>(result), sizeof(as_value));
		return;
	}
	env->push(*result);
	result->~as_value();
}

void do_call_method(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(3);
	int nargs;
	if (!argument_count(r, 2, &nargs))
		return;
	const as_value name_value = env->top(0);
	const as_value object_value = env->top(1);
	const fl_string name = name_value.to_tu_string();
	const int first = env->get_top_index() - 3;
	as_value result;
	as_value method;
	bool found;
	if (as_object* object = object_value.to_object()) {
		found = object->get_member(fl_stringi(name), &method);
		if (found && method.is_property()) {
			as_value read;
			method.get_property(&read);
			method = read;
		}
	} else {
		found = object_value.get_member(fl_stringi(name), &method);
		if (found && method.is_property()) {
			as_value read;
			method.get_property(object_value, &read);
			method = read;
		}
	}
	if (found)
		result = call_method(method, env, object_value, nargs, first);
	else if (name.length() == 0 || name == "undefined") {
		as_object* object = object_value.to_object();
		if (object && object->has_this_ptr()) {
			as_value ctor;
			if (object->get_ctor(&ctor)) {
				object->create_proto(ctor);
				result = call_method(ctor, env, object_value, nargs, first);
			}
		} else
			log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(object), name.c_str());
	} else
		log_error("error: can't find method %s\n", name.c_str());
	env->drop(nargs + 3);
	env->push(result);
}

// Definitions, calls, return.
GROUP(functions_and_calls)
{
	constexpr action_group here = action_group::functions_and_calls;
	switch (action) {
		ACTION(9B) // DefineFunction
		ACTION(8E) // DefineFunction2
		{
			action_data d(s.operands, s.operand_length);
			r.next_pc = s.next_pc;
			define_function(r, d, action == 0x8E);
			s.next_pc = r.next_pc;
			if (d.bad())
				return then::bad_operands;
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
