#include "flash/as_function.h"

#include "base/log.h"
#include "flash/as_array.h"
#include "flash/as_standard_member.h"
#include "flash/character.h"
#include "flash/player.h"
#include "script_state.h"

#include <cstdarg>
#include <cstdio>

namespace flash
{

namespace
{
// The names every call declares, made once.
const fl_string s_this("this");
const fl_string s_super("super");
const fl_string s_arguments("arguments");
} // namespace

as_value fn_call::arg(int i) const
{
	if (!env || i < 0 || i >= nargs)
		return as_value();
	const int index = first_arg_bottom_index - i;
	if (index < 0 || index >= env->get_stack_size())
		return as_value();
	return env->bottom(index);
}

player* fn_call::get_player() const { return env ? env->get_player() : nullptr; }

as_object* fn_call::get_root() const { return env ? env->get_root_movie() : nullptr; }

const char* as_function::to_string()
{
	// One count for the process: the natives of the method tables belong to no
	// player, and two functions never share a text.
	static unsigned s_last_number = 0;
	if (m_text_number == 0)
		m_text_number = ++s_last_number;
	static char buffer[50];
	std::snprintf(buffer, sizeof(buffer), "<function 0x%x>", m_text_number);
	return buffer;
}

as_c_function::as_c_function(player* owner, as_c_function_ptr code) : as_function(owner), m_func(code)
{
	builtin_member("prototype", as_value(new as_object(owner)));
}

void as_c_function::operator()(const fn_call& fn)
{
	if (m_func)
		m_func(fn);
}

as_s_function::as_s_function(player* owner, const action_buffer* buffer, int start,
                             const array<with_stack_entry>& with_stack)
    : as_function(owner),
      m_with_stack(with_stack),
      m_start_pc(start),
      m_length(0),
      m_is_function2(false),
      m_local_register_count(0),
      m_function2_flags(0),
      m_frame_names(as_environment::name_bit(s_this) | as_environment::name_bit(s_super))
{
	if (buffer)
		m_action_buffer = *buffer;
	set_this_ptr(this);
	as_value prototype;
	if (owner)
		prototype.set_as_object(owner->get_shared_prototype());
	builtin_member("prototype", prototype);
}

bool as_s_function::get_member(const fl_stringi& name, as_value* val)
{
	if (get_builtin(BUILTIN_FUNCTION_METHOD, name, val))
		return true;
	return as_object::get_member(name, val);
}

void as_s_function::reachable_objects(array<as_object*>* work)
{
	for (int i = 0; i < m_with_stack.size(); ++i)
		if (as_object* o = m_with_stack[i].m_object.get_ptr())
			work->push_back(o);
	as_function::reachable_objects(work);
}

void as_s_function::clear_own_refs(as_object* target, array<as_object*>* work)
{
	for (int i = 0; i < m_with_stack.size(); ++i) {
		as_object* o = m_with_stack[i].m_object.get_ptr();
		if (o == target)
			m_with_stack[i].m_object = nullptr;
		else if (o)
			work->push_back(o);
	}
	as_function::clear_own_refs(target, work);
}

void as_s_function::drop_references()
{
	m_with_stack.clear();
	as_function::drop_references();
}

void as_s_function::add_arg(int arg_register, const char* name)
{
	arg_spec param;
	param.m_register = arg_register;
	param.m_name = name;
	m_args.push_back(param);
	m_frame_names |= as_environment::name_bit(param.m_name);
	if (m_first_this_arg == INT_MAX && param.m_name == s_this)
		m_first_this_arg = m_args.size() - 1;
	if (m_first_fixed_name_arg == INT_MAX && (param.m_name == s_this || param.m_name == s_super))
		m_first_fixed_name_arg = m_args.size() - 1;
}

const fl_string& as_s_function::s_this_name() { return s_this; }

void as_s_function::set_target(as_object* target)
{
	m_target = target;
	m_target_is_character = cast_to<character>(target) != nullptr;
}

void as_s_function::operator()(const fn_call& fn)
{
	// Alive for the call, even if the call removes every other holder.
	smart_ptr<as_object> self(this);
	call_held(fn);
}

void as_s_function::call_held(const fn_call& fn)
{
	if (!script_state::enter_call())
		return;
	// The defining clip stays alive for the call when the body runs in its
	// environment.
	smart_ptr<as_object> defining_target;

	as_environment* env = fn.env;
	if (fn.this_ptr)
		if (as_environment* this_env = fn.this_ptr->get_environment())
			env = this_env;
	if (m_target_is_character)
		if (as_object* target = m_target.get_ptr()) {
			character* ch = static_cast<character*>(target);
			if (ch->get_depth() != 0)
				if (as_environment* target_env = ch->get_environment()) {
					defining_target = target;
					env = target_env;
				}
		}
	// Called without any environment (a getter of a primitive value): one of its own.
	as_environment* own_env = nullptr;
	if (!env)
		env = own_env = new as_environment(get_player());

	// "this" stays alive for the call. The caller's this value holds it, or, when
	// it is the target of the environment the body runs in, the run of the body
	// does; otherwise (and in a function2 call, which may run script before "this"
	// is anywhere) the call holds it.
	as_object* this_target = nullptr;
	if (fn.this_ptr)
		this_target = fn.this_ptr->get_this_ptr() ? fn.this_ptr->get_this_ptr() : fn.this_ptr;
	else if (fn.env)
		this_target = fn.env->get_target_object();
	smart_ptr<as_object> this_hold;
	if (m_is_function2 || (this_target != fn.this_ptr && !(env == fn.env && this_target == env->get_target_object())))
		this_hold = this_target;

	const int frame_top = env->get_local_frame_top();
	const int bound = fn.nargs < m_args.size() ? fn.nargs : m_args.size();
	const int window = m_is_function2 ? m_local_register_count + 1 : 0;
	const int register_top = env->get_local_register_count();

	// The whole frame in one step when building it cannot run script: every
	// argument a plain value on the caller's stack, no parameter named "this" or
	// "super". Its slots are the barrier, "this", "super" (with a this object),
	// then the parameters on top, where the body looks first; no name is shared,
	// so the order finds the same slots.
	bool one_step = !m_is_function2 && m_first_fixed_name_arg >= bound && fn.env;
	if (one_step && bound > 0) {
		const int first = fn.first_arg_bottom_index;
		one_step = first < fn.env->get_stack_size() && first - bound + 1 >= 0;
		for (int i = 0; i < bound && one_step; ++i)
			one_step = !fn.env->bottom(first - i).is_property();
	}
	as_environment::frame_slot* slot = nullptr;
	if (one_step) {
		as_object* const proto = fn.this_ptr ? fn.this_ptr->get_proto() : nullptr;
		slot = env->open_frame(bound + (fn.this_ptr ? 2 : 1), m_frame_names);
		if (slot) {
			new (static_cast<void*>(slot++)) as_environment::frame_slot(s_this, this_target);
			if (fn.this_ptr)
				new (static_cast<void*>(slot++)) as_environment::frame_slot(s_super, proto);
			for (int i = 0; i < bound; ++i)
				new (static_cast<void*>(slot++))
				    as_environment::frame_slot(m_args[i].m_name, fn.env->bottom(fn.first_arg_bottom_index - i));
		}
	}
	// Otherwise the frame slot by slot (a frame built above needs nothing more).
	if (!slot && !m_is_function2) {
		env->add_frame_barrier();
		for (int i = 0; i < bound; ++i) {
			// Straight from the caller's stack, which adding locals never moves (a
			// property's getter might: it is read through a copy).
			const int index = fn.first_arg_bottom_index - i;
			if (fn.env && index >= 0 && index < fn.env->get_stack_size() && !fn.env->bottom(index).is_property())
				env->add_local(m_args[i].m_name, fn.env->bottom(index));
			else
				env->add_local(m_args[i].m_name, fn.arg(i));
		}
		// "this" replaces a parameter of that name; otherwise its slot is new, and
		// the object goes straight into it.
		if (m_first_this_arg < bound)
			env->set_local(s_this, as_value(this_target));
		else {
			env->add_local(s_this, as_value());
			env->get_local_frame(env->get_local_frame_top() - 1).m_value.set_as_object(this_target);
		}
		if (fn.this_ptr)
			env->add_local(s_super, as_value(fn.this_ptr->get_proto()));
	} else if (m_is_function2) {
		env->add_frame_barrier();
		env->set_local_register_count(register_top + window);
		bool bad_register = env->get_local_register_count() != register_top + window;
		for (int i = 0; i < bound && !bad_register; ++i) {
			const arg_spec& param = m_args[i];
			if (param.m_register == 0)
				env->add_local(param.m_name, fn.arg(i));
			else if (!env->set_register(param.m_register, fn.arg(i)))
				bad_register = true;
		}
		int next = 1;
		auto preload = [&](const as_value& v) {
			if (!bad_register && !env->set_register(next++, v))
				bad_register = true;
		};
		const uint16_t flags = m_function2_flags;
		if (flags & PRELOAD_THIS)
			preload(as_value(this_target));
		if (!(flags & SUPPRESS_THIS))
			env->add_local(s_this, as_value(this_target));
		if ((flags & PRELOAD_ARGUMENTS) || !(flags & SUPPRESS_ARGUMENTS)) {
			player* owner = get_player() ? get_player() : env->get_player();
			as_array* arguments = new as_array(owner);
			const as_value arguments_value(arguments);
			for (int i = 0; i < fn.nargs; ++i)
				arguments->set_member(fl_stringi(string_printf("%d", i)), fn.arg(i));
			if (flags & PRELOAD_ARGUMENTS)
				preload(arguments_value);
			if (!(flags & SUPPRESS_ARGUMENTS))
				env->add_local(s_arguments, arguments_value);
		}
		if (fn.this_ptr) {
			if (flags & PRELOAD_SUPER)
				preload(as_value(fn.this_ptr->get_proto()));
			if (!(flags & SUPPRESS_SUPER))
				env->add_local(s_super, as_value(fn.this_ptr->get_proto()));
		}
		if (flags & PRELOAD_ROOT)
			preload(as_value(env->get_root_movie()));
		if (flags & PRELOAD_PARENT)
			preload(env->get_variable("_parent"));
		if (flags & PRELOAD_GLOBAL)
			preload(as_value(get_global()));
		if (bad_register)
			script_state::stop("function2: a register outside the function's %d registers\n",
			                   int(m_local_register_count));
	}

	if (!script_state::is_stopped()) {
		const int stack_size = env->get_stack_size();
		m_action_buffer.execute(env, m_start_pc, m_length, fn.result, m_with_stack, m_is_function2);
		env->set_stack_size(stack_size);
	}

	env->close_frame(frame_top);
	if (m_is_function2)
		env->set_local_register_count(register_top);
	delete own_env;
	script_state::leave_call();
}

as_value call_method(const as_value& func, as_environment* env, const as_value& this_value, int nargs,
                     int first_arg_bottom_index)
{
	as_value result;
	smart_ptr<as_function> function(func.to_function());
	if (function)
		(*function)(fn_call(&result, this_value, env, nargs, first_arg_bottom_index));
	return result;
}

fl_string call_method(as_environment* env, as_object* this_ptr, const char* name, const as_value* args, int nargs)
{
	if (!env)
		return fl_string();
	for (int i = nargs - 1; i >= 0; --i)
		env->push(args[i]);
	const as_value func = env->get_variable(name);
	const as_value result = call_method(func, env, as_value(this_ptr), nargs, env->get_top_index());
	env->drop(nargs);
	return result.to_tu_string();
}

const char* call_method_parsed(as_environment* env, as_object* this_ptr, const char* name, const char* format, ...)
{
	static fl_string s_result;
	if (!env || !format) {
		s_result = "";
		return s_result.c_str();
	}
	const int start = env->get_stack_size();
	va_list args;
	va_start(args, format);
	for (const char* p = format; *p; ++p) {
		if (*p == '%') {
			++p;
			if (*p == 'd')
				env->push(as_value(va_arg(args, int)));
			else if (*p == 'f')
				env->push(as_value(va_arg(args, double)));
			else if (*p == 's')
				env->push(as_value(va_arg(args, const char*)));
			else if (*p == 'l') {
				++p;
				if (*p == 's')
					env->push(as_value(va_arg(args, const char16_t*)));
				else {
					log_error("call_method_parsed('%s','%s') -- invalid fmt '%%l%c'\n", name, format, *p);
					if (!*p)
						break;
				}
			} else {
				log_error("call_method_parsed('%s','%s') -- invalid fmt '%%%c'\n", name, format, *p);
				if (!*p)
					break;
			}
		} else if (*p != ' ' && *p != '\t' && *p != ',')
			log_error("call_method_parsed('%s','%s') -- invalid char '%c'\n", name, format, *p);
	}
	va_end(args);

	const int nargs = env->get_stack_size() - start;
	// The first item becomes argument 0: reverse the pushed values.
	for (int i = 0; i < nargs / 2; ++i) {
		as_value& a = env->bottom(start + i);
		as_value& b = env->bottom(start + nargs - 1 - i);
		swap(a, b);
	}
	const as_value func = env->get_variable(name);
	const as_value result = call_method(func, env, as_value(this_ptr), nargs, env->get_top_index());
	env->drop(nargs);
	s_result = result.to_tu_string();
	return s_result.c_str();
}

void as_s_function_call(const fn_call& fn)
{
	if (fn.nargs < 1 || !fn.this_ptr)
		return;
	smart_ptr<as_function> function(cast_to<as_function>(fn.this_ptr->get_this_ptr()));
	if (!function)
		return;
	as_environment env(fn.get_player());
	int nargs = 0;
	if (fn.nargs >= 2) {
		env.push(fn.arg(1));
		nargs = 1;
	}
	as_value result;
	const as_value this_value(fn.arg(0).to_object());
	(*function)(fn_call(&result, this_value, &env, nargs, env.get_top_index()));
	if (fn.result)
		*fn.result = result;
}

} // namespace flash
