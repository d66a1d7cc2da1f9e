/*
 * Loads ActionScript 3 methods from an ABC block and interprets a small set of their opcodes. read
 * takes a method's signature, read_body its code, exception records and traits, both from an
 * abc_reader. A call through operator() picks the target object, builds registers, operand stack
 * and scope chain, and hands them to execute. That loop runs until a return, the end of the code,
 * a spent action budget, a bad operand or an opcode it doesn't handle. Indexes in the code point
 * into the pools of m_abc, so the interpreter needs that block alive.
 */
#include "flash/flash_as_classes/as_3_function.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/flash_as_classes/abc_def.h"
#include "flash/player.h"
#include "../script_state.h"

namespace flash
{

namespace
{
fl_stringi name_of(const abc_def* abc, int index) { return fl_stringi(abc->get_multiname(index)); }
} // namespace

as_3_function::as_3_function(abc_def* abc, int method, player* owner)
    : as_function(owner),
      m_method(method),
      m_return_type(0),
      m_name(0),
      m_flags(0),
      m_max_stack(0),
      m_local_count(0),
      m_init_scope_depth(0),
      m_max_scope_depth(0),
      m_abc(abc),
      m_has_body(false)
{
	set_this_ptr(this);
	builtin_member("prototype", as_value(new as_object(owner)));
}

void as_3_function::read(abc_reader* in)
{
	const int params = in->read_count("parameters");
	m_return_type = int(in->read_vu32());
	for (int i = 0; i < params && !in->failed(); ++i)
		m_param_type.push_back(int(in->read_vu32()));
	m_name = int(in->read_vu32());
	m_flags = in->read_u8();
	if (m_flags & HAS_OPTIONAL) {
		const int options = in->read_count("optional parameters");
		for (int i = 0; i < options && !in->failed(); ++i) {
			option_detail option;
			option.m_value = int(in->read_vu32());
			option.m_kind = in->read_u8();
			m_options.push_back(option);
		}
	}
	// The names are dropped but must still be read, so that the reader ends just behind this
	// method's record.
	if (m_flags & HAS_PARAM_NAMES)
		for (int i = 0; i < params && !in->failed(); ++i)
			in->read_vu32();
}

void as_3_function::read_body(abc_reader* in)
{
	// Sizes kept within the signed range.
	auto size = [in]() {
		// A plain cast would make 0x80000000 negative, and a negative m_local_count would reach
		// registers.resize in operator().
		const uint32_t v = in->read_vu32();
		return v > 0x7FFFFFFFu ? 0x7FFFFFFF : int(v);
	};
	m_max_stack = size();
	m_local_count = size();
	m_init_scope_depth = size();
	m_max_scope_depth = size();
	const int length = in->read_count("code bytes");
	array<uint8_t> code;
	// A short read leaves m_code, m_exception and m_has_body as they were.
	if (!in->read_bytes(length, &code))
		return;
	m_code.resize(0);
	// An empty body has no element 0 to take the address of.
	m_code.append(length > 0 ? &code[0] : nullptr, length);
	m_exception.clear();
	const int exceptions = in->read_count("exception records");
	for (int i = 0; i < exceptions && !in->failed(); ++i) {
		except_info* e = new except_info;
		m_exception.push_back(e);
		e->read(in);
	}
	m_traits.clear();
	read_traits(in, &m_traits);
	m_has_body = true;
}

void as_3_function::operator()(const fn_call& fn)
{
	as_environment* env = fn.env;
	// The this object's environment wins over the caller's. It only helps to find the target and
	// the global object below.
	if (fn.this_ptr && fn.this_ptr->get_environment())
		env = fn.this_ptr->get_environment();
	as_object* target = fn.this_ptr;
	if (target && target->get_this_ptr())
		target = target->get_this_ptr();
	if (!target && env)
		target = env->get_target_object();
	// Keeps the target alive while its own script runs and perhaps drops other references to it.
	smart_ptr<as_object> hold(target);

	// Registers 0 to local count; only the first four can be read (getlocal_0
	// to getlocal_3), so no more are made whatever the body claims.
	array<as_value> registers;
	// A local count of 2 gives three registers, a count of 10 gives four.
	registers.resize((m_local_count < 3 ? m_local_count : 3) + 1);
	registers[0].set_as_object(target);

	array<as_value> stack;
	array<as_value> scope;
	as_object* global = nullptr;
	if (player* p = get_player())
		global = p->get_global();
	else if (env)
		global = env->get_global();
	// The global object lies at the bottom of the scope chain, so a name search reaches it last,
	// after flash.Events and whatever the code pushes.
	scope.push_back(as_value(global));
	as_value flash_package;
	as_value events;
	if (global && global->get_member("flash", &flash_package) && flash_package.to_object())
		flash_package.to_object()->get_member("Events", &events);
	scope.push_back(events);

	as_value result;
	// execute writes through this pointer without a check, so a caller that wants no result gets a
	// local one.
	as_value* out = fn.result ? fn.result : &result;
	// A constructor runs as a script of its own (or as part of the one that
	// called it): the natives it calls are charged to the action budget.
	if (!script_state::enter_call())
		return;
	execute(registers, stack, scope, out);
	script_state::leave_call();
}

// Reads an opcode's operands in one switch and acts on it in a second. Returns true on returnvoid
// or when the code runs out, and false when it stops early. Only returnvoid writes the result, so
// on other exits it keeps the caller's value.
bool as_3_function::execute(array<as_value>& registers, array<as_value>& stack, array<as_value>& scope,
                            as_value* result)
{
	// Holds the pools for the whole run, since a called function may release other references to
	// them.
	smart_ptr<abc_def> abc(m_abc.get_ptr());
	if (!abc)
		return false;
	const uint8_t* code = static_cast<const uint8_t*>(static_cast<const membuf&>(m_code).data());
	abc_reader in(code, m_code.size());
	// Names the method logs when it stops on bad operands.
	auto stop = [&](const char* why) {
		log_warning("ActionScript 3 method %d stopped at byte %d: %s\n", m_method, in.get_position(), why);
		return false;
	};
	auto need = [&](int n) { return stack.size() >= n; };
	// Doesn't check for an empty stack; each opcode tests the depth before it pops.
	auto pop = [&]() {
		as_value v = stack.back();
		stack.resize(stack.size() - 1);
		return v;
	};

	while (in.left() > 0) {
		// Each opcode is charged to the action budget, and a refusal ends the method without a log
		// line.
		if (!script_state::count_action())
			return false;
		const uint8_t op = in.read_u8();
		// The operands first: none may lie past the end of the code.
		uint32_t a = 0;
		uint32_t b = 0;
		switch (op) {
		case 0x24: a = in.read_u8(); break;
		case 0x2C:
		case 0x2D:
		case 0x2F:
		case 0x49:
		case 0x5D:
		case 0x5E:
		case 0x60:
		case 0x66:
		case 0x68: a = in.read_vu32(); break;
		case 0x4F:
			a = in.read_vu32();
			b = in.read_vu32();
			break;
		default: break;
		}
		if (in.failed())
			return stop("operand past the end of the code");
		// One check here covers the opcodes that pass their first operand to name_of below.
		const bool names_multiname = op == 0x4F || op == 0x5D || op == 0x5E || op == 0x60 || op == 0x66 || op == 0x68;
		if (names_multiname && !abc->has_multiname(int(a)))
			return stop("multiname index");

		switch (op) {
		case 0x24: // pushbyte
			// The byte is signed: 0xFF pushes -1.
			stack.push_back(as_value(int(int8_t(a))));
			break;
		case 0x2C: // pushstring
		{
			const fl_string* s = abc->get_string_ptr(int(a));
			if (!s)
				return stop("string index");
			stack.push_back(as_value(*s));
			break;
		}
		case 0x2D: // pushint
			// Compared as unsigned, so an index of 0x80000000 or more is refused before the cast
			// could make it negative.
			if (a >= uint32_t(abc->m_integer.size()))
				return stop("integer index");
			stack.push_back(as_value(abc->m_integer[int(a)]));
			break;
		case 0x2F: // pushdouble
			if (a >= uint32_t(abc->m_double.size()))
				return stop("double index");
			stack.push_back(as_value(abc->m_double[int(a)]));
			break;
		case 0x30: // pushscope
			if (!need(1))
				return stop("stack underflow");
			scope.push_back(pop());
			break;
		case 0x47: // returnvoid
			result->set_undefined();
			return true;
		case 0x49: // constructsuper: the object and the arguments go, nothing is called
			if (uint32_t(stack.size()) < a + 1)
				return stop("stack underflow");
			// With two arguments and five values on the stack, two values stay.
			stack.resize(stack.size() - int(a) - 1);
			break;
		case 0x4F: // callpropvoid
		{
			if (uint32_t(stack.size()) < b + 1)
				return stop("stack underflow");
			// For object, x, y on the stack, with y on top, the loop pushes y and then x.
			as_environment env(get_player());
			// The deepest of the n values, the first argument, ends on top.
			for (int i = 0; i < int(b); ++i)
				env.push(stack[stack.size() - 1 - i]);
			stack.resize(stack.size() - int(b));
			// The object lies beneath its arguments, so it can be popped only once they are gone.
			const as_value object_value = pop();
			as_value method;
			if (as_object* object = object_value.to_object())
				if (object->get_member(name_of(abc.get_ptr(), int(a)), &method))
					call_method(method, &env, object_value, int(b), env.get_top_index());
			break;
		}
		case 0x5D: // findpropstrict
		case 0x5E: // findproperty
		case 0x60: // getlex
		{
			const fl_stringi key = name_of(abc.get_ptr(), int(a));
			// Something is pushed even when no scope has the name: undefined for getlex, a null
			// object for the two find opcodes. The stack thus grows by one either way.
			as_value found = op == 0x60 ? as_value() : as_value(static_cast<as_object*>(nullptr));
			for (int i = scope.size() - 1; i >= 0; --i) {
				as_object* object = scope[i].to_object();
				as_value member;
				if (object && object->get_member(key, &member)) {
					if (op == 0x60)
						found = member;
					else
						found.set_as_object(object);
					break;
				}
			}
			stack.push_back(found);
			break;
		}
		case 0x66: // getproperty
		{
			if (!need(1))
				return stop("stack underflow");
			as_value& top = stack.back();
			if (as_object* object = top.to_object()) {
				// The stack slot may be the last reference to the object, and storing the member
				// overwrites that slot.
				smart_ptr<as_object> hold_object(object);
				as_value member;
				if (object->get_member(name_of(abc.get_ptr(), int(a)), &member))
					top = member;
			} else
				top.set_undefined();
			break;
		}
		case 0x68: // initproperty
		{
			if (!need(2))
				return stop("stack underflow");
			// The value is on top and the object beneath it, so the order of these two pops
			// matters.
			const as_value val = pop();
			const as_value object_value = pop();
			if (as_object* object = object_value.to_object())
				object->set_member(name_of(abc.get_ptr(), int(a)), val);
			break;
		}
		case 0xD0: // getlocal_0 to getlocal_3
		case 0xD1:
		case 0xD2:
		case 0xD3: {
			const int r = op - 0xD0;
			if (r >= registers.size())
				return stop("register index");
			stack.push_back(registers[r]);
			break;
		}
		// The operand length of an unhandled opcode isn't known, so the loop can't step over it.
		default: log_msg("TODO opcode 0x%02X\n", op); return false;
		}
	}
	return true;
}

} // namespace flash
