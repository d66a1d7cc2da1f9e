// The ActionScript 1/2 interpreter: reading action blocks and running them.
// Sections, in order:
//   script_state        the run's budget: actions counted, call depth, stopping
//   operand reading     action_data, number and integer conversions, branch folding
//   the run's helpers   stack takes and results, registers, Push, function
//                       definitions, construction, calls, members, objects and
//                       arrays, delete, extends, frames and dragging, enumeration
//   action_buffer       reading a block, the constant pool, enumerate
//   ACTION_CODES        the one list of handled codes with each one's group,
//                       its check and the threaded dispatch's slots
//   the groups' frame   where the loop goes after an action, the position the
//                       groups share, groups and their per-code fast paths,
//                       folding into an If
//   movie control       frames, play state, targets, dragging, clips, properties
//   arithmetic and logic  numbers, booleans, bits, conversions
//   comparison          equality, order, instanceof, casts
//   strings             joining, length, extracting, characters, typeof
//   stack, registers and time  pop, duplicate, swap, registers, Push (and the
//                       pairs it runs at once), the constant pool, time, trace
//   variables           get, set, locals, delete, with
//   objects             members, object and array literals, new, enumerate,
//                       extends
//   functions and calls definitions, calls, return
//   jumps and URLs      End, Jump, If, GetURL
//   execute             the action loop: reading an action, its group through
//                       the threaded dispatch, then the checks after an action
//   read_vu30           the byte code's variable-length integers
#include "flash/action_buffer.h"

#include "base/fl_random.h"
#include "base/fl_timer.h"
#include "base/log.h"
#include "flash/as_array.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/builtins.h"
#include "flash/character.h"
#include "flash/player.h"
#include "flash/stream.h"
#include "script_state.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace flash
{

// --- script_state ------------------------------------------------------------
namespace script_state
{

state s;

void start()
{
	s.calls = 0;
	s.actions = 0;
	s.charged = 0;
	s.limit = get_action_limit();
	s.call_limit = MAX_CALL_DEPTH;
	s.stopped = false;
}

bool count_action()
{
	if (s.stopped)
		return false;
	if (++s.actions > s.limit)
	{
		stop("script stopped after %lld actions\n", s.limit);
		return false;
	}
	return true;
}

// Work done outside any script is not counted.
void charge(int units)
{
	if (s.nesting > 0 && units > 0)
	{
		s.actions += units;
		s.charged += units;
	}
}

bool afford(long long units)
{
	if (s.nesting == 0)
		return true;
	if (s.stopped)
		return false;
	if (units > 0)
	{
		s.actions += units;
		s.charged += units;
	}
	if (s.actions > s.limit)
	{
		stop("script stopped after %lld actions (work and text counted)\n", s.limit);
		return false;
	}
	return true;
}

bool enter_call_checked()
{
	if (s.nesting++ == 0)
		start();
	if (s.stopped)
	{
		--s.nesting;
		return false;
	}
	if (s.calls >= MAX_CALL_DEPTH)
	{
		stop("script stopped: %d levels of function calls\n", MAX_CALL_DEPTH);
		--s.nesting;
		return false;
	}
	++s.calls;
	return true;
}

void stop(const char* format, ...)
{
	if (s.stopped)
		return;
	s.stopped = true;
	char text[300];
	va_list args;
	va_start(args, format);
	std::vsnprintf(text, sizeof(text), format, args);
	va_end(args);
	log_warning("%s", text);
}

} // namespace script_state

long long get_script_actions()
{
	return script_state::s.actions - script_state::s.charged;
}

namespace
{
// The interpreter loop's per-action count, without a call. The loop never runs
// an action of a stopped script (it leaves at the stop), so only the budget is
// looked at here.
inline bool count_action_inline()
{
	script_state::state& st = script_state::s;
	if (st.actions < st.limit)
	{
		++st.actions;
		return true;
	}
	return script_state::count_action();
}
} // namespace

// --- operand reading ---------------------------------------------------------
namespace
{

// The operands of one action, read within its data and never past it.
class action_data
{
public:
	action_data(const uint8_t* data, int length) : m_p(data), m_end(data + length), m_bad(false) {}
	// Unset, for the interpreter loop: only actions with operands set and read it.
	action_data() {}
	void reset(const uint8_t* data, int length)
	{
		m_p = data;
		m_end = data + length;
		m_bad = false;
	}

	bool bad() const { return m_bad; }
	bool at_end() const { return m_p >= m_end; }
	int left() const { return int(m_end - m_p); }

	uint8_t u8()
	{
		if (!need(1))
			return 0;
		return *m_p++;
	}
	uint16_t u16()
	{
		if (!need(2))
			return 0;
		const uint16_t v = uint16_t(m_p[0] | (m_p[1] << 8));
		m_p += 2;
		return v;
	}
	int16_t s16() { return int16_t(u16()); }
	uint32_t u32()
	{
		if (!need(4))
			return 0;
		const uint32_t v = uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 8) | (uint32_t(m_p[2]) << 16) | (uint32_t(m_p[3]) << 24);
		m_p += 4;
		return v;
	}
	// A NUL-terminated text lying wholly within the data.
	const char* str()
	{
		const void* nul = m_p < m_end ? std::memchr(m_p, 0, size_t(m_end - m_p)) : nullptr;
		if (!nul)
		{
			m_bad = true;
			m_p = m_end;
			return "";
		}
		const char* text = reinterpret_cast<const char*>(m_p);
		m_p = static_cast<const uint8_t*>(nul) + 1;
		return text;
	}

private:
	bool need(int n)
	{
		if (m_end - m_p >= n)
			return true;
		m_bad = true;
		m_p = m_end;
		return false;
	}

	const uint8_t* m_p;
	const uint8_t* m_end;
	bool m_bad;
};

double number_from_bits(uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, 8);
	return d;
}

float float_from_bits(uint32_t bits)
{
	float f;
	std::memcpy(&f, &bits, 4);
	return f;
}

int32_t int_from_bits(uint32_t bits)
{
	int32_t i;
	std::memcpy(&i, &bits, 4);
	return i;
}

// Four little-endian bytes; the caller has checked they are there.
inline uint32_t read_u32(const uint8_t* p)
{
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// The unsigned 32-bit form of a number: negatives become 0, values above the
// range 4294967295, NaN 0.
uint32_t to_uint32(double d)
{
	if (!(d > 0.0))
		return 0;
	if (d >= 4294967295.0)
		return 4294967295u;
	return uint32_t(d);
}

int32_t floor_to_int32(double d)
{
	return truncate_to_int(std::floor(d));
}

// A boolean just made on top, before the action at position at: a Not and an If
// that follow run here at once (counted one by one, the top taken off), and the
// answer is where the script goes on. -1 leaves everything to the loop: a budget
// too short for both, or an If cut short. Never called while a with block is
// open (its end is looked for between actions).
inline __attribute__((always_inline)) int fold_branch(as_environment* env, const uint8_t* code, int at, int stop_pc, int buffer_size, bool value)
{
	long long count = 1;
	if (at < stop_pc && code[at] == 0x12)
	{
		value = !value;
		++at;
		++count;
	}
	if (at >= stop_pc || code[at] != 0x9D || at + 5 > buffer_size)
		return -1;
	const int if_length = code[at + 1] | (code[at + 2] << 8);
	script_state::state& st = script_state::s;
	if (if_length < 2 || at + 3 + if_length > buffer_size || st.limit - st.actions < count)
		return -1;
	st.actions += count;
	env->drop_one();
	int next_pc = at + 3 + if_length;
	if (value)
	{
		next_pc += int16_t(code[at + 3] | (code[at + 4] << 8));
		if (next_pc > stop_pc)
			log_error("branch to offset %d -- this section only runs to %d\n", next_pc, stop_pc);
	}
	return next_pc;
}

// --- the run's helpers -------------------------------------------------------
// Everything one run of the loop works with.
struct run
{
	const action_buffer* buffer;
	as_environment* env;
	array<with_stack_entry> with_stack;
	as_value* result;
	bool is_function2;
	smart_ptr<as_object> entry_target;
	int start;
	int stop_pc;
	int next_pc;
};

// What a script piles up is bounded, so it cannot hold gigabytes after a few
// cheap actions: one Push puts thousands of values on the stack, and copies of
// a long text are as long. Scripts never need more than a few hundred values on
// the stack; texts copied onto it cost budget by their length.
const int MAX_STACK_VALUES = 1 << 16;
const int TEXT_BYTES_PER_UNIT = 16;

void charge_text(const as_value& v)
{
	if (v.is_string())
		script_state::charge(v.to_tu_string().length() / TEXT_BYTES_PER_UNIT);
}

// The top value, taken off the stack (undefined on an empty stack).
inline as_value take_one(as_environment* env)
{
	as_value v;
	env->pop_into(&v);
	return v;
}

// dst = src for a src that is no property, by moving bytes: dst takes src's
// value (undefined without flags, as a copy gives) and src dst's old one, let go
// with src.
inline __attribute__((always_inline)) void move_value(as_value& dst, as_value& src)
{
	if (src.is_property())
	{
		dst = src;
		return;
	}
	if (src.is_undefined())
		src.set_flags(0);
	alignas(as_value) unsigned char bytes[sizeof(as_value)];
	std::memcpy(bytes, static_cast<void*>(&dst), sizeof(as_value));
	std::memcpy(static_cast<void*>(&dst), static_cast<const void*>(&src), sizeof(as_value));
	std::memcpy(static_cast<void*>(&src), bytes, sizeof(as_value));
}

// Numbers and booleans: converting them runs nothing.
inline bool bits_only(const as_value& v)
{
	return v.get_type() == as_value::NUMBER || v.get_type() == as_value::BOOLEAN;
}

// When the top two values are numbers: x (below) in a, y (top) in b, and y taken
// off, so the result can replace x in place.
inline __attribute__((always_inline)) bool two_numbers(as_environment* env, double* a, double* b)
{
	if (env->get_stack_size() < 2)
		return false;
	const as_value& y = env->top(0);
	const as_value& x = env->top(1);
	if (x.get_type() != as_value::NUMBER || y.get_type() != as_value::NUMBER)
		return false;
	*a = x.to_number();
	*b = y.to_number();
	env->drop(1);
	return true;
}

// The result replaces the top value, as a pushed value would: without flags.
inline __attribute__((always_inline)) void set_result(as_environment* env, double v)
{
	as_value& t = env->top(0);
	t.set_double(v);
	t.set_flags(0);
}

inline __attribute__((always_inline)) void set_result(as_environment* env, bool v)
{
	as_value& t = env->top(0);
	t.set_bool(v);
	t.set_flags(0);
}

// The top two values: x below, y on top.
inline void take_two(as_environment* env, as_value* x, as_value* y)
{
	env->ensure_stack(2);
	env->pop_into(y);
	env->pop_into(x);
}

void todo(uint8_t code)
{
	log_error("todo opcode: %02X\n", code);
}

// The argument count at stack position index (from the top) when the stack holds
// that many values above it; otherwise the script stops.
inline bool argument_count(run& r, int index, int* count)
{
	const as_value& asked = r.env->top(index);
	// A number converts without running script; anything else through a copy.
	const int n = asked.get_type() == as_value::NUMBER ? asked.to_int() : as_value(asked).to_int();
	const int available = r.env->get_stack_size() - index - 1;
	if (n > available)
	{
		script_state::stop("script stopped: %d arguments asked, %d on the stack\n", n, available);
		return false;
	}
	*count = n < 0 ? 0 : n;
	return true;
}

as_value read_register(run& r, int n)
{
	as_value val;
	if (r.is_function2)
	{
		if (!r.env->get_register(n, &val))
			script_state::stop("script stopped: register %d outside the function's registers\n", n);
	}
	else if (const as_value* reg = r.env->global_register(n))
		val = *reg;
	else
		log_error("push register[%d] -- register out of bounds!\n", n);
	return val;
}

void store_register(run& r, int n, const as_value& val)
{
	if (r.is_function2)
	{
		if (!r.env->set_register(n, val))
			script_state::stop("script stopped: register %d outside the function's registers\n", n);
	}
	else if (as_value* reg = r.env->global_register(n))
		*reg = val;
	else
		log_error("store_register[%d] -- register out of bounds!", n);
}

// Each item's bytes are checked once, before it is read; an item cut off by the
// end of the action pushes nothing and stops the script.
inline __attribute__((always_inline)) void do_push(run& r, const uint8_t* p, const uint8_t* end)
{
	as_environment* env = r.env;
	const array<fl_string>& dictionary = r.buffer->get_dictionary();
	bool bad = false;
	while (p < end)
	{
		const uint8_t type = *p++;
		const long left = long(end - p);
		switch (type)
		{
		case 0:
		{
			const void* nul = left > 0 ? std::memchr(p, 0, size_t(left)) : nullptr;
			if (!nul)
			{
				bad = true;
				break;
			}
			env->push(as_value(reinterpret_cast<const char*>(p)));
			charge_text(env->top(0));
			p = static_cast<const uint8_t*>(nul) + 1;
			break;
		}
		case 1:
			if (left < 4)
			{
				bad = true;
				break;
			}
			env->push_number(double(float_from_bits(read_u32(p))));
			p += 4;
			break;
		case 2:
			env->push(as_value(static_cast<as_object*>(nullptr)));
			break;
		case 3:
			env->push(as_value());
			break;
		case 4:
			if (left < 1)
			{
				bad = true;
				break;
			}
			env->push(read_register(r, *p++));
			// A register outside the function's window stops the script.
			if (script_state::is_stopped())
				return;
			break;
		case 5:
			if (left < 1)
			{
				bad = true;
				break;
			}
			env->push_bool(*p++ != 0);
			break;
		case 6:
			if (left < 8)
			{
				bad = true;
				break;
			}
			env->push_number(number_from_bits((uint64_t(read_u32(p)) << 32) | read_u32(p + 4)));
			p += 8;
			break;
		case 7:
			if (left < 4)
			{
				bad = true;
				break;
			}
			env->push_number(double(int_from_bits(read_u32(p))));
			p += 4;
			break;
		case 8:
		case 9:
		{
			const int size = type == 8 ? 1 : 2;
			if (left < size)
			{
				bad = true;
				break;
			}
			const int index = type == 8 ? p[0] : p[0] | (p[1] << 8);
			p += size;
			if (index < dictionary.size())
				env->push_const_string(&dictionary[index]);
			else
			{
				log_error("error: dict_lookup(%d) is out of bounds!\n", index);
				env->push(as_value(0));
			}
			break;
		}
		default:
			break;
		}
		if (bad)
		{
			script_state::stop("script stopped: Push data runs past its action\n");
			return;
		}
	}
}

void define_function(run& r, action_data& d, bool function2)
{
	as_environment* env = r.env;
	const char* name = d.str();
	const int nargs = d.u16();
	uint8_t register_count = 0;
	uint16_t flags = 0;
	if (function2)
	{
		register_count = d.u8();
		flags = d.u16();
	}
	struct parameter
	{
		int reg;
		const char* name;
	};
	array<parameter> parameters;
	for (int i = 0; i < nargs && !d.bad(); ++i)
	{
		parameter p;
		p.reg = function2 ? d.u8() : 0;
		p.name = d.str();
		parameters.push_back(p);
	}
	const int length = d.u16();
	if (d.bad())
	{
		script_state::stop("script stopped: function definition runs past its action\n");
		return;
	}
	const int body = r.next_pc;
	if (body + length > r.buffer->size())
	{
		script_state::stop("script stopped: function body of %d bytes runs past the buffer\n", length);
		return;
	}
	r.next_pc = body + length;

	if (name[0])
	{
		as_value existing;
		if (env->get_member(name, &existing))
		{
			const as_s_function* f = cast_to<as_s_function>(existing.to_object());
			if (f && f->get_action_buffer().get_buffer() == r.buffer->get_buffer() && f->get_start() == body)
				return;
		}
	}

	as_s_function* f = new as_s_function(env->get_player(), r.buffer, body, r.with_stack);
	const as_value function_value(f);
	for (int i = 0; i < parameters.size(); ++i)
		f->add_arg(parameters[i].reg, parameters[i].name);
	if (function2)
	{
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

void get_url(run& r, const char* url, const char* target)
{
	static const char prefix[] = "FSCommand:";
	if (std::strncmp(url, prefix, sizeof(prefix) - 1) == 0)
	{
		if (fscommand_callback handler = get_fscommand_callback())
		{
			character* t = r.env->get_target();
			handler(t ? t->get_root_movie() : nullptr, url + sizeof(prefix) - 1, target);
		}
		return;
	}
	r.env->load_file(url, as_value(target));
}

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
	if (as_s_function* script = cast_to<as_s_function>(ctor.to_object()))
	{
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
	else if (as_object* object = object_value.to_object())
	{
		as_value member;
		object->get_member(method.to_tu_stringi(), &member);
		ctor = member;
	}
	as_value made;
	construct_with(r, ctor, nargs, false, &made);
	// Only an object counts; anything else is null.
	push_made(r, as_value(made.to_object()), nargs);
}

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
		text.get_hashi();   // cached in a constant pool's string for next time
		return env->get_variable(text, r.with_stack);
	}();
	if (as_object* object = by_name ? function.to_object() : nullptr)
	{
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
		static_cast<as_s_function*>(object)->call_held(fn_call(result, s_no_this, env, nargs, env->get_top_index() - 2));
	else if (as_function* f = function.to_function())
		(*f)(fn_call(result, s_no_this, env, nargs, env->get_top_index() - 2));
	else
		log_error("error in call_function: '%s' is not a function\n", pooled ? pooled->c_str() : name.to_string());
	// The result replaces the name, or, on a stack cut short, is pushed.
	const bool in_place = env->get_stack_size() >= nargs + 2;
	env->drop(in_place ? nargs + 1 : nargs + 2);
	// A property is read into a plain value first: its getter may move the stack.
	if (result->is_property())
	{
		const as_value read(*result);
		*result = read;
	}
	if (in_place)
	{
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
	if (as_object* object = object_value.to_object())
	{
		found = object->get_member(fl_stringi(name), &method);
		if (found && method.is_property())
		{
			as_value read;
			method.get_property(&read);
			method = read;
		}
	}
	else
	{
		found = object_value.get_member(fl_stringi(name), &method);
		if (found && method.is_property())
		{
			as_value read;
			method.get_property(object_value, &read);
			method = read;
		}
	}
	if (found)
		result = call_method(method, env, object_value, nargs, first);
	else if (name.length() == 0 || name == "undefined")
	{
		as_object* object = object_value.to_object();
		if (object && object->has_this_ptr())
		{
			as_value ctor;
			if (object->get_ctor(&ctor))
			{
				object->create_proto(ctor);
				result = call_method(ctor, env, object_value, nargs, first);
			}
		}
		else
			log_error("error: call_method can't call constructor 0x%p.%s\n", static_cast<void*>(object),
			          name.c_str());
	}
	else
		log_error("error: can't find method %s\n", name.c_str());
	env->drop(nargs + 3);
	env->push(result);
}

void do_get_member(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	const as_value object_value = env->top(1);
	const as_value name_value = env->top(0);
	const fl_stringi name = name_value.to_tu_stringi();
	as_value result;
	if (as_object* object = object_value.to_object())
	{
		as_value member;
		if (object->get_member(name, &member))
			result = member;
		else
		{
			as_value resolve;
			if (object->get_member("__resolve", &resolve) && resolve.is_function())
			{
				env->push(name_value);
				result = call_method(resolve, env, object_value, 1, env->get_top_index());
				env->drop(1);
			}
		}
	}
	else
	{
		as_value member;
		if (object_value.get_member(name, &member))
		{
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

void do_init_object(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const int n = as_value(env->top(0)).to_int();
	const int pairs = n < 0 ? 0 : n;
	if (pairs > (env->get_stack_size() - 1) / 2)
	{
		script_state::stop("script stopped: %d members asked, %d values on the stack\n", n, env->get_stack_size() - 1);
		return;
	}
	env->drop(1);
	as_object* object = new as_object(env->get_player());
	const as_value object_value(object);
	for (int i = 0; i < pairs; ++i)
	{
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
	if (n > env->get_stack_size() - 1)
	{
		script_state::stop("script stopped: %d elements asked, %d values on the stack\n", n, env->get_stack_size() - 1);
		return;
	}
	as_value result;
	const as_value none;
	as_global_array_ctor(fn_call(&result, none, env, -1, -1));
	env->push(result);
}

void do_delete(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	const as_value object_value = env->top(1);
	const fl_stringi name = as_value(env->top(0)).to_tu_stringi();
	bool done = false;
	if (as_object* object = object_value.to_object())
	{
		as_value member;
		if (object->get_member(name, &member))
		{
			object->set_member(name, as_value());
			done = true;
		}
	}
	env->drop(2);
	env->push(as_value(done));
}

void do_delete2(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const fl_string name = as_value(env->top(0)).to_tu_string();
	bool done = false;
	if (!env->get_variable_raw(name, r.with_stack).is_undefined())
	{
		const int local = env->find_local(name, true);
		if (local >= 0)
		{
			env->get_local_frame(local).m_value.set_undefined();
			done = true;
		}
		else if (as_object* target = env->get_target_object())
		{
			target->set_member(fl_stringi(name), as_value());
			done = true;
		}
	}
	env->top(0).set_bool(done);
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
	if (as_object* super_object = super.to_object())
	{
		as_value super_prototype;
		super_object->get_member("prototype", &super_prototype);
		prototype->set_proto(super_prototype.to_object());
	}
	prototype->set_ctor(super);
	sub_object->set_member("prototype", prototype_value);
}

void do_goto_frame2(run& r, bool play)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const as_value frame = env->pop();
	character* target = env->get_target();
	if (!target)
		return;
	bool jumped = false;
	if (frame.is_string())
	{
		const fl_string label = frame.to_tu_string();
		if (target->goto_labeled_frame(label.c_str()))
			jumped = true;
		else
		{
			double number;
			if (string_to_number(&number, label.c_str()))
			{
				target->goto_frame(as_value(std::trunc(number)).to_int());
				jumped = true;
			}
		}
	}
	else if (frame.is_number())
	{
		target->goto_frame(frame.to_int());
		jumped = true;
	}
	if (jumped)
		target->set_play_state(play ? character::PLAY : character::STOP);
}

void do_start_drag(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(3);
	const as_value path = env->top(0);
	const bool lock = as_value(env->top(1)).to_bool();
	const bool constrain = as_value(env->top(2)).to_bool();
	drag_state state;
	state.m_lock_center = lock;
	state.m_bound = constrain;
	int pops = 3;
	if (constrain)
	{
		env->ensure_stack(7);
		state.m_bound_x0 = as_value(env->top(6)).to_float();
		state.m_bound_y0 = as_value(env->top(5)).to_float();
		state.m_bound_x1 = as_value(env->top(4)).to_float();
		state.m_bound_y1 = as_value(env->top(3)).to_float();
		pops = 7;
	}
	character* ch = cast_to<character>(env->find_target(path));
	if (!ch)
		log_error("error: start_drag of invalid target '%s'.\n", path.to_string());
	env->drop(pops);
	character* target = env->get_target();
	character* root = target ? target->get_root_movie() : nullptr;
	if (ch && root)
	{
		state.m_character = ch;
		root->set_drag_state(state);
	}
}

void do_enumerate(run& r, as_object* object)
{
	action_buffer::enumerate(r.env, object);
}

bool is_string(const as_value& v)
{
	return v.is_string();
}

} // namespace

// --- action_buffer -----------------------------------------------------------
action_buffer::action_buffer() : m_buffer(new counted_buffer), m_first_action_position(0)
{
}

void action_buffer::read(stream* in)
{
	read(in, in->get_open_tag_count() > 0 ? in->get_tag_end_position() : INT_MAX);
}

void action_buffer::read(stream* in, int end)
{
	membuf& bytes = m_buffer->m_buffer;
	bool recorded = false;
	// The block ends at its End action or at end, whichever comes first; a block
	// cut at end gets its End action, so nothing past end is ever copied.
	while (in->get_position() < end)
	{
		const int position = in->get_position();
		const uint8_t code = in->read_u8();
		if (!recorded && code != 0x88)
		{
			m_first_action_position = position;
			recorded = true;
		}
		if (code == 0)
			break;
		if (code >= 0x80)
		{
			const uint16_t length = in->read_u16();
			if (int64_t(in->get_position()) + length > end)
				break;
			// Room for the whole action first (growing by half at least, so a
			// long block costs linear time); then the appends cannot fail.
			const int64_t needed = int64_t(bytes.size()) + 3 + length;
			if (needed > bytes.capacity() &&
			    !bytes.reserve(int(std::min<int64_t>(std::max<int64_t>(needed, int64_t(bytes.capacity()) * 3 / 2),
			                                         0x7FFFFF00))) &&
			    !bytes.reserve(int(needed)))
				break;
			bytes.append(code);
			bytes.append(uint8_t(length & 0xFF));
			bytes.append(uint8_t(length >> 8));
			for (int i = 0; i < length; ++i)
				bytes.append(in->read_u8());
		}
		else
			bytes.append(code);
	}
	bytes.append(uint8_t(0));
	bytes.shrink();
}

void action_buffer::set_bytes(const void* data, int size)
{
	m_buffer = new counted_buffer;
	m_buffer->m_buffer.append(data, size);
	m_first_action_position = 0;
}

void action_buffer::execute(as_environment* env) const
{
	static const array<with_stack_entry> empty;
	execute(env, 0, size(), nullptr, empty, false);
}

void action_buffer::process_decl_dict(int pc, int next_pc) const
{
	counted_buffer* shared = m_buffer.get_ptr();
	if (shared->m_dictionary_position == pc)
		return;
	if (shared->m_dictionary_position >= 0)
	{
		log_error("error: process_decl_dict(%d, %d): decl_dict was already processed at %d\n", pc, next_pc,
		          shared->m_dictionary_position);
		return;
	}
	shared->m_dictionary_position = pc;
	action_data d(data() + pc + 3, next_pc - pc - 3);
	const int count = d.u16();
	array<fl_string>& dictionary = shared->m_dictionary;
	dictionary.resize(count);
	bool exceeded = false;
	for (int i = 0; i < count; ++i)
	{
		if (!exceeded)
		{
			const char* text = d.str();
			if (d.bad())
			{
				log_error("error: action buffer dict length exceeded\n");
				exceeded = true;
			}
			else
				dictionary[i] = text;
		}
		if (exceeded)
			dictionary[i] = "<invalid>";
	}
}

void action_buffer::enumerate(as_environment* env, as_object* object)
{
	env->push(as_value(static_cast<as_object*>(nullptr)));
	if (object)
		object->enumerate(env);
}

// --- ACTION_CODES ------------------------------------------------------------
// Every code the interpreter handles, each with the group function that runs it.
// The loop's cases and the threaded dispatch table are made from this one list,
// and a case in a group's switch does not compile unless its code is listed for
// that group here.
#define ACTION_CODES(X) \
	X(00, jumps_and_urls) X(04, movie_control) X(05, movie_control) X(06, movie_control) \
	X(07, movie_control) X(08, movie_control) X(09, movie_control) X(0A, arithmetic_and_logic) \
	X(0B, arithmetic_and_logic) X(0C, arithmetic_and_logic) X(0D, arithmetic_and_logic) \
	X(0E, comparison) X(0F, comparison) X(10, arithmetic_and_logic) X(11, arithmetic_and_logic) \
	X(12, arithmetic_and_logic) X(13, comparison) X(14, strings) X(15, strings) \
	X(17, stack_registers_and_time) X(18, arithmetic_and_logic) X(1C, variables) X(1D, variables) \
	X(20, movie_control) X(21, strings) X(22, movie_control) X(23, movie_control) \
	X(24, movie_control) X(25, movie_control) X(26, stack_registers_and_time) X(27, movie_control) \
	X(28, movie_control) X(29, comparison) X(2A, strings) X(2B, comparison) X(2C, strings) \
	X(30, arithmetic_and_logic) X(31, strings) X(32, strings) X(33, strings) \
	X(34, stack_registers_and_time) X(35, strings) X(37, strings) X(3A, variables) \
	X(3B, variables) X(3C, variables) X(3D, functions_and_calls) X(3E, functions_and_calls) \
	X(3F, arithmetic_and_logic) X(40, objects) X(41, variables) X(42, objects) X(43, objects) \
	X(44, strings) X(45, strings) X(46, objects) X(47, arithmetic_and_logic) X(48, comparison) \
	X(49, comparison) X(4A, arithmetic_and_logic) X(4B, arithmetic_and_logic) \
	X(4C, stack_registers_and_time) X(4D, stack_registers_and_time) X(4E, objects) X(4F, objects) \
	X(50, arithmetic_and_logic) X(51, arithmetic_and_logic) X(52, functions_and_calls) \
	X(53, objects) X(54, comparison) X(55, objects) X(60, arithmetic_and_logic) \
	X(61, arithmetic_and_logic) X(62, arithmetic_and_logic) X(63, arithmetic_and_logic) \
	X(64, arithmetic_and_logic) X(65, arithmetic_and_logic) X(66, comparison) X(67, comparison) \
	X(68, comparison) X(69, objects) X(81, movie_control) X(83, jumps_and_urls) \
	X(87, stack_registers_and_time) X(88, stack_registers_and_time) X(8B, movie_control) \
	X(8C, movie_control) X(8D, movie_control) X(8E, functions_and_calls) X(94, variables) \
	X(96, stack_registers_and_time) X(99, jumps_and_urls) X(9A, jumps_and_urls) \
	X(9B, functions_and_calls) X(9D, jumps_and_urls) X(9E, movie_control) X(9F, movie_control)

namespace
{

enum class action_group
{
	none,
	movie_control,
	arithmetic_and_logic,
	comparison,
	strings,
	stack_registers_and_time,
	variables,
	objects,
	functions_and_calls,
	jumps_and_urls,
};

#define ACTION_GROUP_OF(code, group) value == 0x##code ? action_group::group:
constexpr action_group group_of(int value)
{
	return ACTION_CODES(ACTION_GROUP_OF) action_group::none;
}
#undef ACTION_GROUP_OF

} // namespace

// A case of a group's switch; the group names itself in `here`.
#define ACTION(code) \
	case 0x##code: \
		static_assert(group_of(0x##code) == here, "action 0x" #code " is not listed for this group in ACTION_CODES");

// Threaded dispatch where the compiler takes label addresses; a plain switch
// elsewhere.
#if defined(__GNUC__)
#define VYRE_THREADED_DISPATCH 1
#define ACTION_LABEL(name) op_##name:
#else
#define VYRE_THREADED_DISPATCH 0
#define ACTION_LABEL(name)
#endif

#if defined(__GNUC__)
#define VYRE_LIKELY(condition) __builtin_expect(!!(condition), 1)
#else
#define VYRE_LIKELY(condition) (condition)
#endif

#if VYRE_THREADED_DISPATCH
// Each code's place in the label table of execute(): 0 for the codes without a
// group, else one past the code's place in ACTION_CODES.
struct action_slots
{
	uint8_t slot[256] = {};
	constexpr action_slots()
	{
		int next = 1;
#define ACTION_SLOT(code, group) slot[0x##code] = static_cast<uint8_t>(next++);
		ACTION_CODES(ACTION_SLOT)
#undef ACTION_SLOT
	}
};
constexpr action_slots k_action_slots;
#endif

// --- the groups' frame -------------------------------------------------------
namespace
{

// Where the loop goes once a group has run an action.
enum class then : uint8_t
{
	next,           // straight on to the next action
	check,          // the checks after an action (stack size, stopped, jump), then on
	bad_operands,   // the action's operands run past its data: the script stops
	end,            // an End: out of the loop, the target left as it is
	to_group,       // not on a fast path: the action's group runs it
};

// The action being run and the loop's position, which the groups read and move.
struct step
{
	const uint8_t* code;
	int buffer_size;
	int stop_pc;
	int pc;
	int next_pc;
	const uint8_t* operands;   // an action of code 0x80 and above: its data
	int operand_length;
	bool with_open;            // a with block is open, looked at between actions
};

// What a group answers: where the loop goes on. It takes the step by value, so
// the loop's own step never has its address taken and stays in registers; a
// With is seen by the loop in the run's with stack.
struct done
{
	then outcome;
	int next_pc;
};

// Each group is one function with a case for each of its codes, called out of
// line, which keeps the loop's registers for the hot actions. The rare groups
// (movie control, strings) are cold: made small, they leave the unit's inlining
// budget to the loop. A group's fast paths are made for each code (the switch
// folds to the one case) and pasted into the loop: the commonest forms of the
// hottest actions (numbers, plain names, Push, calls, jumps) cost what a case of
// one big switch would, and hand anything else to their group.
#define GROUP_WITH(name, ...) \
	inline then name##_cases(run& r, step& s, uint8_t action); \
	__attribute__((__VA_ARGS__)) done name(run& r, step s, uint8_t action) \
	{ \
		const then outcome = name##_cases(r, s, action); \
		return {outcome, s.next_pc}; \
	} \
	inline __attribute__((always_inline)) then name##_cases(run& r, step& s, uint8_t action)
#define GROUP(name) GROUP_WITH(name, noinline)
#define COLD_GROUP(name) GROUP_WITH(name, noinline, cold)
#define FAST_PATHS(name) \
	template <uint8_t action> inline __attribute__((always_inline)) then name##_fast(run& r, step& s)
#define NO_FAST_PATHS(name) \
	FAST_PATHS(name) \
	{ \
		return then::to_group; \
	}

// A boolean answer about to go on top: when an If (a Not between allowed)
// follows and no with block is open, the action ends where the If leads (true).
inline __attribute__((always_inline)) bool fold_into_if(as_environment* env, step& s, bool value)
{
	if (s.with_open)
		return false;
	const int folded = fold_branch(env, s.code, s.next_pc, s.stop_pc, s.buffer_size, value);
	if (folded < 0)
		return false;
	s.next_pc = folded;
	return true;
}

// --- movie control -----------------------------------------------------------
// Frames, play state, targets, dragging, clips and properties.
COLD_GROUP(movie_control)
{
	constexpr action_group here = action_group::movie_control;
	as_environment* env = r.env;
	action_data d;
	switch (action)
	{
	ACTION(04)   // NextFrame
		if (character* t = env->get_target())
			t->goto_frame(t->get_current_frame() + 1);
		break;
	ACTION(05)   // PrevFrame
		if (character* t = env->get_target())
			t->goto_frame(t->get_current_frame() - 1);
		break;
	ACTION(06)   // Play
		if (character* t = env->get_target())
			t->set_play_state(character::PLAY);
		break;
	ACTION(07)   // Stop
		if (character* t = env->get_target())
			t->set_play_state(character::STOP);
		break;
	ACTION(08)   // ToggleQuality
		// PENDING(render): one render quality only; the toggle is logged and ignored.
		todo(action);
		break;
	ACTION(09)   // StopSounds
		// PENDING(sound): no sound handler is installed, so no movie sound plays to stop.
		break;
	ACTION(81)   // GotoFrame
	{
		d.reset(s.operands, s.operand_length);
		const int frame = d.u16();
		if (d.bad())
			return then::bad_operands;
		if (character* t = env->get_target())
			t->goto_frame(frame);
		break;
	}
	ACTION(8C)   // GotoLabel
	{
		d.reset(s.operands, s.operand_length);
		const char* label = d.str();
		if (d.bad())
			return then::bad_operands;
		if (character* t = env->get_target())
			t->goto_labeled_frame(label);
		break;
	}
	ACTION(8D)   // WaitForFrame2
		env->ensure_stack(1);
		env->drop(1);
		break;
	ACTION(9E)   // Call
	{
		env->ensure_stack(1);
		const as_value frame = env->pop();
		if (character* t = env->get_target())
			t->call_frame_actions(frame);
		break;
	}
	ACTION(9F)   // GotoFrame2
	{
		d.reset(s.operands, s.operand_length);
		const uint8_t play = d.u8();
		if (d.bad())
			return then::bad_operands;
		do_goto_frame2(r, play != 0);
		break;
	}
	ACTION(8B)   // SetTarget
	{
		d.reset(s.operands, s.operand_length);
		const char* path = d.str();
		if (d.bad())
			return then::bad_operands;
		env->set_target(as_value(path), r.entry_target.get_ptr());
		break;
	}
	ACTION(20)   // SetTarget2
	{
		env->ensure_stack(1);
		const as_value path = env->pop();
		env->set_target(path, r.entry_target.get_ptr());
		break;
	}
	ACTION(27)   // StartDrag
		do_start_drag(r);
		break;
	ACTION(28)   // EndDrag
		if (character* t = env->get_target())
			if (character* root = t->get_root_movie())
				root->stop_drag();
		break;
	ACTION(24)   // CloneSprite
	{
		env->ensure_stack(3);
		const as_value source = env->top(2);
		const fl_string name = as_value(env->top(1)).to_tu_string();
		const int depth = as_value(env->top(0)).to_int();
		env->drop(3);
		character* ch = cast_to<character>(source.to_object());
		if (!ch)
			ch = cast_to<character>(env->get_variable(source.to_tu_string(), r.with_stack).to_object());
		if (ch)
			ch->clone_display_object(name, depth);
		break;
	}
	ACTION(25)   // RemoveSprite
	{
		env->ensure_stack(1);
		const as_value path = env->pop();
		character* ch = cast_to<character>(env->find_target(path));
		character* parent = ch ? ch->get_parent() : nullptr;
		if (parent && parent->is(AS_SPRITE))
			parent->remove_display_object(ch);
		break;
	}
	ACTION(22)   // GetProperty
	{
		env->ensure_stack(2);
		character* ch = cast_to<character>(env->find_target(as_value(env->top(1))));
		const as_value val = ch ? get_property(ch, as_value(env->top(0)).to_int()) : as_value();
		env->drop(1);
		env->top(0) = val;
		break;
	}
	ACTION(23)   // SetProperty
	{
		env->ensure_stack(3);
		const as_value val = env->top(0);
		const int property = as_value(env->top(1)).to_int();
		character* ch = cast_to<character>(env->find_target(as_value(env->top(2))));
		env->drop(3);
		if (ch)
			set_property(ch, property, val);
		break;
	}
	}
	return then::check;
}

NO_FAST_PATHS(movie_control)

// --- arithmetic and logic ----------------------------------------------------
// Operands are taken off the stack before they are converted: a conversion may
// run script (a getter) that grows the stack. Numbers are worked on in place by
// the fast paths after the group.
GROUP(arithmetic_and_logic)
{
	constexpr action_group here = action_group::arithmetic_and_logic;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(0A)   // Add
	ACTION(0B)   // Subtract
	ACTION(0C)   // Multiply
	ACTION(0D)   // Divide
	ACTION(3F)   // Modulo
	{
		as_value x, y;
		take_two(env, &x, &y);
		const double b = y.to_number();
		const double a = x.to_number();
		as_value result;
		switch (action)
		{
		case 0x0A:
			result.set_double(a + b);
			break;
		case 0x0B:
			result.set_double(a - b);
			break;
		case 0x0C:
			result.set_double(a * b);
			break;
		case 0x0D:
			result.set_double(a / b);
			break;
		default:
			if (b != 0.0)
				result.set_double(std::fmod(a, b));
			break;
		}
		env->push(result);
		break;
	}
	ACTION(47)   // Add2
	{
		as_value x, y;
		take_two(env, &x, &y);
		as_value result;
		if (is_string(x) || is_string(y))
		{
			// Text grows by doubling in a loop: its bytes come out of the budget.
			fl_string text = x.to_tu_string();
			const fl_string& tail = y.to_tu_string();
			if (!script_state::afford((long long)(text.length()) + tail.length()))
				break;
			text += tail;
			result.set_tu_string(text);
		}
		else
		{
			const double b = y.to_number();
			result.set_double(x.to_number() + b);
		}
		env->push(result);
		break;
	}
	ACTION(50)   // Increment
	ACTION(51)   // Decrement
	{
		const double v = take_one(env).to_number();
		env->push(as_value(action == 0x50 ? v + 1.0 : v - 1.0));
		break;
	}
	ACTION(10)   // And
	ACTION(11)   // Or
	{
		as_value x, y;
		take_two(env, &x, &y);
		const bool v = action == 0x10 ? x.to_bool() && y.to_bool() : x.to_bool() || y.to_bool();
		env->push(as_value(v));
		break;
	}
	ACTION(12)   // Not
		env->push(as_value(!take_one(env).to_bool()));
		break;
	ACTION(60)   // BitAnd
	ACTION(61)   // BitOr
	ACTION(62)   // BitXor
	ACTION(63)   // BitLShift
	ACTION(64)   // BitRShift
	ACTION(65)   // BitURShift
	{
		as_value x, y;
		take_two(env, &x, &y);
		const int32_t b = y.to_int();
		const int count = b & 0xFF;
		int32_t v;
		if (action == 0x65)
		{
			const uint32_t u = to_uint32(x.to_number());
			v = int_from_bits(count >= 32 ? 0 : u >> count);
		}
		else
		{
			const int32_t a = x.to_int();
			switch (action)
			{
			case 0x60:
				v = a & b;
				break;
			case 0x61:
				v = a | b;
				break;
			case 0x62:
				v = a ^ b;
				break;
			case 0x63:
				v = count >= 32 ? 0 : int_from_bits(uint32_t(a) << count);
				break;
			default:
				v = count >= 32 ? (a < 0 ? -1 : 0) : (a >> count);
				break;
			}
		}
		env->push(as_value(double(v)));
		break;
	}
	ACTION(18)   // ToInteger
		env->push(as_value(double(floor_to_int32(take_one(env).to_number()))));
		break;
	ACTION(30)   // RandomNumber
	{
		const int max = take_one(env).to_int();
		const uint32_t modulus = uint32_t(max > 1 ? max : 1);
		env->push(as_value(double(fl_random::next_random() % modulus)));
		break;
	}
	ACTION(4A)   // ToNumber
		env->push(as_value(take_one(env).to_number()));
		break;
	ACTION(4B)   // ToString
		env->push(as_value(take_one(env).to_tu_string()));
		break;
	}
	return then::check;
}

// Numbers, and a Not of a number or a boolean, worked on the top in place.
FAST_PATHS(arithmetic_and_logic)
{
	constexpr action_group here = action_group::arithmetic_and_logic;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(0A)   // Add
	ACTION(0B)   // Subtract
	ACTION(0C)   // Multiply
	ACTION(0D)   // Divide
	ACTION(47)   // Add2
	{
		double a, b;
		if (!two_numbers(env, &a, &b))
			break;
		set_result(env, action == 0x0B ? a - b : action == 0x0C ? a * b : action == 0x0D ? a / b : a + b);
		return then::next;
	}
	ACTION(50)   // Increment
	ACTION(51)   // Decrement
	{
		if (env->get_stack_size() == 0 || env->top(0).get_type() != as_value::NUMBER)
			break;
		const double n = env->top(0).to_number();
		set_result(env, action == 0x50 ? n + 1.0 : n - 1.0);
		return then::next;
	}
	ACTION(12)   // Not
	{
		if (env->get_stack_size() == 0 || !bits_only(env->top(0)))
			break;
		as_value& t = env->top(0);
		const bool v = !t.to_bool();
		if (fold_into_if(env, s, v))
			return then::check;
		t.set_bool(v);
		t.set_flags(0);
		return then::next;
	}
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- comparison --------------------------------------------------------------
// Equality, order, instanceof and casts.
GROUP(comparison)
{
	constexpr action_group here = action_group::comparison;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(0E)   // Equals
	ACTION(49)   // Equals2
	ACTION(66)   // StrictEquals
	{
		as_value x, y;
		take_two(env, &x, &y);
		env->push(as_value(x == y));
		break;
	}
	ACTION(0F)   // Less
	{
		as_value x, y;
		take_two(env, &x, &y);
		const double b = y.to_number();
		env->push(as_value(x.to_number() < b));
		break;
	}
	ACTION(48)   // Less2
	ACTION(67)   // Greater
	{
		as_value x, y;
		take_two(env, &x, &y);
		bool v;
		if (is_string(x))
		{
			const fl_string a = x.to_tu_string();
			const int order = std::strcmp(a.c_str(), y.to_string());
			v = action == 0x48 ? order < 0 : order > 0;
		}
		else
		{
			const double b = y.to_number();
			const double a = x.to_number();
			v = action == 0x48 ? a < b : a > b;
		}
		env->push(as_value(v));
		break;
	}
	ACTION(13)   // StringEquals
	ACTION(29)   // StringLess
	ACTION(68)   // StringGreater
	{
		as_value x, y;
		take_two(env, &x, &y);
		const fl_string a = x.to_tu_string();
		const int order = std::strcmp(a.c_str(), y.to_string());
		env->push(as_value(action == 0x13 ? order == 0 : action == 0x29 ? order < 0 : order > 0));
		break;
	}
	ACTION(54)   // InstanceOf
	{
		as_value x, y;
		take_two(env, &x, &y);
		const as_function* ctor = y.to_function();
		env->push(as_value(ctor && x.is_instance_of(ctor)));
		break;
	}
	ACTION(2B)   // CastOp
	{
		as_value x, y;
		take_two(env, &x, &y);
		const as_function* ctor = x.to_function();
		as_object* object = ctor && y.to_object() && y.is_instance_of(ctor) ? y.to_object() : nullptr;
		env->push(as_value(object));
		break;
	}
	}
	return then::check;
}

// Two numbers compared in place, the answer folded into an If that follows.
FAST_PATHS(comparison)
{
	constexpr action_group here = action_group::comparison;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(0F)   // Less
	ACTION(48)   // Less2
	ACTION(67)   // Greater
	{
		double a, b;
		if (!two_numbers(env, &a, &b))
			break;
		const bool v = action == 0x67 ? a > b : a < b;
		if (fold_into_if(env, s, v))
			return then::check;
		set_result(env, v);
		return then::next;
	}
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- strings -----------------------------------------------------------------
// Joining, length, extracting, characters, typeof, and the codes not yet run.
COLD_GROUP(strings)
{
	constexpr action_group here = action_group::strings;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(21)   // StringAdd
	{
		as_value x, y;
		take_two(env, &x, &y);
		fl_string text = x.to_tu_string();
		const fl_string& tail = y.to_tu_string();
		if (!script_state::afford((long long)(text.length()) + tail.length()))
			break;
		text += tail;
		env->push(as_value(text));
		break;
	}
	ACTION(14)   // StringLength
		env->push(as_value(take_one(env).to_tu_string().utf8_length()));
		break;
	ACTION(15)   // StringExtract
	{
		env->ensure_stack(3);
		const as_value count_value = env->pop();
		const as_value index_value = env->pop();
		const fl_string text = env->pop().to_tu_string();
		const int length = text.length();
		int start = index_value.to_int();
		start = start > INT32_MIN ? start - 1 : 0;
		start = start < 0 ? 0 : (start > length ? length : start);
		int count = count_value.to_int();
		if (count > length - start)
			count = length - start;
		env->push(as_value(fl_string(text.c_str() + start, count)));
		break;
	}
	ACTION(32)   // CharToAscii
		env->push(as_value(int(int8_t(take_one(env).to_tu_string()[0]))));
		break;
	ACTION(33)   // AsciiToChar
	{
		const char c[2] = {char(take_one(env).to_int() & 0xFF), 0};
		env->push(as_value(c));
		break;
	}
	ACTION(44)   // TypeOf
		env->push(as_value(take_one(env)._typeof()));
		break;
	ACTION(31)   // MBStringLength
	ACTION(35)   // MBStringExtract
	ACTION(37)   // MBAsciiToChar
	ACTION(2A)   // Throw
	ACTION(2C)   // ImplementsOp
	ACTION(45)   // TargetPath
		todo(action);
		break;
	}
	return then::check;
}

NO_FAST_PATHS(strings)

// --- stack, registers and time -----------------------------------------------
// One number pushed for the arithmetic or comparison of two numbers that follows,
// worked on the top in place, both actions counted: the answer is where the
// script goes on, or -1 when no such action follows. *fold tells that a
// comparison ended where an If after it leads.
inline __attribute__((always_inline)) int push_number_and_operate(as_environment* env, step& s, bool* fold)
{
	const uint8_t op = s.code[s.next_pc];
	const double a = env->top(0).to_number();
	const double b = s.operands[0] == 7
	                     ? double(int_from_bits(read_u32(s.operands + 1)))
	                     : number_from_bits((uint64_t(read_u32(s.operands + 1)) << 32) | read_u32(s.operands + 5));
	bool compared;
	switch (op)
	{
	case 0x0A:   // Add
	case 0x47:   // Add2
	case 0x0B:   // Subtract
	case 0x0C:   // Multiply
	case 0x0D:   // Divide
		++script_state::s.actions;
		set_result(env, op == 0x0B ? a - b : op == 0x0C ? a * b : op == 0x0D ? a / b : a + b);
		return s.next_pc + 1;
	case 0x0F:   // Less
	case 0x48:   // Less2
		compared = a < b;
		break;
	case 0x67:   // Greater
		compared = a > b;
		break;
	default:
		return -1;
	}
	++script_state::s.actions;
	++s.next_pc;
	*fold = fold_into_if(env, s, compared);
	if (!*fold)
		set_result(env, compared);
	return s.next_pc;
}

GROUP(stack_registers_and_time)
{
	constexpr action_group here = action_group::stack_registers_and_time;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(4C)   // PushDuplicate
	{
		env->ensure_stack(1);
		const as_value copy = env->top(0);
		charge_text(copy);
		env->push(copy);
		break;
	}
	ACTION(4D)   // StackSwap
	{
		env->ensure_stack(2);
		swap(env->top(0), env->top(1));
		break;
	}
	ACTION(87)   // StoreRegister
	{
		action_data d(s.operands, s.operand_length);
		const int n = d.u8();
		if (d.bad())
			return then::bad_operands;
		env->ensure_stack(1);
		store_register(r, n, env->top(0));
		break;
	}
	ACTION(88)   // ConstantPool
		r.buffer->process_decl_dict(s.pc, s.next_pc);
		break;
	ACTION(34)   // GetTime
	{
		player* p = env->get_player();
		const uint64_t ticks = fl_timer::get_ticks() - (p ? p->get_start_ticks() : 0);
		env->push(as_value(double(ticks)));
		break;
	}
	ACTION(26)   // Trace
	{
		env->ensure_stack(1);
		const as_value none;
		as_global_trace(fn_call(nullptr, none, env, 1, env->get_top_index()));
		env->drop(1);
		break;
	}
	}
	return then::check;
}

// Pop and Push, each run here whole.
FAST_PATHS(stack_registers_and_time)
{
	constexpr action_group here = action_group::stack_registers_and_time;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(17)   // Pop
		if (env->get_stack_size() == 0)
			log_error("error: empty stack\n");
		else
			env->drop(1);
		return then::next;
	ACTION(96)   // Push
	{
		const uint8_t* operands = s.operands;
		const int operand_length = s.operand_length;
		if (((operand_length == 5 && operands[0] == 7) || (operand_length == 9 && operands[0] == 6)) &&
		    !s.with_open && s.next_pc < s.stop_pc && env->get_stack_size() > 0 &&
		    env->get_stack_size() < MAX_STACK_VALUES && env->top(0).get_type() == as_value::NUMBER &&
		    script_state::s.actions < script_state::s.limit)
		{
			bool fold = false;
			const int after = push_number_and_operate(env, s, &fold);
			if (after >= 0)
			{
				s.next_pc = after;
				return fold ? then::check : then::next;
			}
		}
		// Both actions of the pooled name and GetVariable are counted as they would
		// be one by one; anything else (a with block, the budget's last action, a
		// property) goes the long way. Said to be likely, as it is: the compiler
		// would take the fast paths' early returns for rare ones and leave the
		// lookups out of line.
		if (VYRE_LIKELY(operand_length == 2 && operands[0] == 8 && s.pc + 5 < s.stop_pc &&
		                s.code[s.pc + 5] == 0x1C && !s.with_open &&
		                script_state::s.actions < script_state::s.limit && env->get_stack_size() < MAX_STACK_VALUES))
		{
			const array<fl_string>& dictionary = r.buffer->get_dictionary();
			const int index = operands[1];
			if (VYRE_LIKELY(index < dictionary.size()))
			{
				const fl_string& name = dictionary[index];
				const int local = env->find_local(name, true);
				// A plain local: its value pushed in one step.
				if (local >= 0 && !env->get_local_frame(local).m_value.is_property() &&
				    as_environment::is_plain_name(name))
				{
					++script_state::s.actions;
					env->push(env->get_local_frame(local).m_value);
					charge_text(env->top(0));
					s.next_pc = s.pc + 6;
					return then::next;
				}
				// Any other name: pushed, then read as GetVariable reads a pooled
				// name, with the checks that follow any GetVariable.
				env->push_const_string(&name);
				++script_state::s.actions;
				name.get_hashi();   // cached in the pool for next time
				as_value found = env->get_variable(name, r.with_stack);
				move_value(env->top(0), found);
				charge_text(env->top(0));
				s.next_pc = s.pc + 6;
				return then::check;
			}
		}
		do_push(r, operands, operands + operand_length);
		if (env->get_stack_size() > MAX_STACK_VALUES)
			script_state::stop("script stopped: more than %d values on the stack\n", MAX_STACK_VALUES);
		// A stopped script leaves through the checks.
		if (script_state::is_stopped())
			return then::check;
		return then::next;
	}
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- variables ---------------------------------------------------------------
// Get, set, locals, delete, with.
GROUP(variables)
{
	constexpr action_group here = action_group::variables;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(3C)   // DefineLocal
	{
		env->ensure_stack(2);
		const fl_string name = as_value(env->top(1)).to_tu_string();
		const as_value val = env->top(0);
		env->drop(2);
		env->set_local(name, val);
		break;
	}
	ACTION(41)   // DefineLocal2
	{
		env->ensure_stack(1);
		const fl_string name = as_value(env->top(0)).to_tu_string();
		env->drop(1);
		env->declare_local(name);
		break;
	}
	ACTION(3A)   // Delete
		do_delete(r);
		break;
	ACTION(3B)   // Delete2
		do_delete2(r);
		break;
	ACTION(94)   // With
	{
		action_data d(s.operands, s.operand_length);
		const int block = d.u16();
		if (d.bad())
			return then::bad_operands;
		env->ensure_stack(1);
		const as_value val = env->pop();
		if (r.with_stack.size() < 8)
		{
			r.with_stack.push_back(with_stack_entry(val.to_object(), s.next_pc + block));
			s.with_open = true;
		}
		break;
	}
	}
	return then::check;
}

// GetVariable and SetVariable, each run here whole.
FAST_PATHS(variables)
{
	constexpr action_group here = action_group::variables;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(1C)   // GetVariable
	{
		env->ensure_stack(1);
		// A pooled name outlives the lookup, which may move the stack: no copy.
		if (const fl_string* pooled = env->top(0).get_const_string())
		{
			// A plain name outside any with block that is a local: read in place
			// (the lookup's first stop; copying a local that is no property runs
			// nothing).
			const int local = !s.with_open ? env->find_local(*pooled, true) : -1;
			if (local >= 0 && !env->get_local_frame(local).m_value.is_property() &&
			    as_environment::is_plain_name(*pooled))
			{
				env->top(0) = env->get_local_frame(local).m_value;
				charge_text(env->top(0));
				return then::next;
			}
			else
			{
				pooled->get_hashi();   // cached in the pool for next time
				as_value found = env->get_variable(*pooled, r.with_stack);
				move_value(env->top(0), found);
			}
		}
		else
		{
			const fl_string name = env->top(0).to_tu_string();
			env->top(0) = env->get_variable(name, r.with_stack);
		}
		charge_text(env->top(0));
		return then::check;
	}
	ACTION(1D)   // SetVariable
	{
		env->ensure_stack(2);
		as_value val;
		if (const fl_string* pooled = env->top(1).get_const_string())
		{
			pooled->get_hashi();   // cached in the pool for next time
			env->pop_into(&val);
			env->drop(1);
			env->set_variable(*pooled, val, r.with_stack);
		}
		else
		{
			const fl_string name = env->top(1).to_tu_string();
			env->pop_into(&val);
			env->drop(1);
			env->set_variable(name, val, r.with_stack);
		}
		return then::check;
	}
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- objects -----------------------------------------------------------------
// Members, object and array literals, new, enumerate, extends.
GROUP(objects)
{
	constexpr action_group here = action_group::objects;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(4F)   // SetMember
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
	ACTION(43)   // InitObject
		do_init_object(r);
		break;
	ACTION(42)   // InitArray
		do_init_array(r);
		break;
	ACTION(40)   // NewObject
		do_new_object(r);
		break;
	ACTION(53)   // NewMethod
		do_new_method(r);
		break;
	ACTION(46)   // Enumerate
	{
		env->ensure_stack(1);
		const fl_string name = as_value(env->top(0)).to_tu_string();
		env->drop(1);
		const as_value val = env->get_variable(name, r.with_stack);
		do_enumerate(r, val.to_object());
		break;
	}
	ACTION(55)   // Enumerate2
	{
		env->ensure_stack(1);
		const as_value val = env->pop();
		do_enumerate(r, val.to_object());
		break;
	}
	ACTION(69)   // Extends
		do_extends(r);
		break;
	}
	return then::check;
}

// GetMember, one call, run here whole.
FAST_PATHS(objects)
{
	constexpr action_group here = action_group::objects;
	switch (action)
	{
	ACTION(4E)   // GetMember
		do_get_member(r);
		return then::check;
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- functions and calls -----------------------------------------------------
// Definitions, calls, return.
GROUP(functions_and_calls)
{
	constexpr action_group here = action_group::functions_and_calls;
	switch (action)
	{
	ACTION(9B)   // DefineFunction
	ACTION(8E)   // DefineFunction2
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

// Calls and Return, each run here whole.
FAST_PATHS(functions_and_calls)
{
	constexpr action_group here = action_group::functions_and_calls;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(3D)   // CallFunction
		do_call_function(r);
		return then::check;
	ACTION(52)   // CallMethod
		do_call_method(r);
		return then::check;
	ACTION(3E)   // Return
		env->ensure_stack(1);
		s.next_pc = s.stop_pc;
		if (r.result && !env->top(0).is_property())
		{
			// Moved, not copied; undefined carries no flags, as a copy would.
			env->pop_into(r.result);
			if (r.result->is_undefined())
				r.result->set_flags(0);
			return then::next;
		}
		else
		{
			const as_value val = env->pop();
			if (r.result)
				*r.result = val;
		}
		return then::check;
	default:   // handed on
		break;
	}
	return then::to_group;
}

// --- jumps and URLs ----------------------------------------------------------
// End, Jump, If, GetURL.
GROUP(jumps_and_urls)
{
	constexpr action_group here = action_group::jumps_and_urls;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(83)   // GetURL
	{
		action_data d(s.operands, s.operand_length);
		const char* url = d.str();
		const char* target = d.str();
		if (d.bad())
			return then::bad_operands;
		get_url(r, url, target);
		break;
	}
	ACTION(9A)   // GetURL2
	{
		env->ensure_stack(2);
		const fl_string url = as_value(env->top(1)).to_tu_string();
		const fl_string target = as_value(env->top(0)).to_tu_string();
		env->drop(2);
		get_url(r, url.c_str(), target.c_str());
		break;
	}
	}
	return then::check;
}

// End, Jump and If, each run here whole.
FAST_PATHS(jumps_and_urls)
{
	constexpr action_group here = action_group::jumps_and_urls;
	as_environment* env = r.env;
	switch (action)
	{
	ACTION(00)   // End
		return then::end;
	ACTION(99)   // Jump
	{
		action_data d(s.operands, s.operand_length);
		const int offset = d.s16();
		if (d.bad())
			return then::bad_operands;
		s.next_pc += offset;
		return then::check;
	}
	ACTION(9D)   // If
	{
		if (s.operand_length >= 2 && env->get_stack_size() > 0 && bits_only(env->top(0)))
		{
			// A number or a boolean: nothing runs, only the jump is checked.
			const bool jump = env->top(0).to_bool();
			env->drop_one();
			if (!jump)
				return then::next;
			s.next_pc += int16_t(s.operands[0] | (s.operands[1] << 8));
			if (s.next_pc > s.stop_pc)
				log_error("branch to offset %d -- this section only runs to %d\n", s.next_pc, s.stop_pc);
			return then::check;
		}
		action_data d(s.operands, s.operand_length);
		const int offset = d.s16();
		if (d.bad())
			return then::bad_operands;
		env->ensure_stack(1);
		bool jump;
		if (bits_only(env->top(0)))
		{
			jump = env->top(0).to_bool();
			env->drop(1);
		}
		else
			jump = env->pop().to_bool();
		if (jump)
		{
			s.next_pc += offset;
			if (s.next_pc > s.stop_pc)
				log_error("branch to offset %d -- this section only runs to %d\n", s.next_pc, s.stop_pc);
		}
		return then::check;
	}
	default:   // handed on
		break;
	}
	return then::to_group;
}

#undef GROUP
#undef GROUP_WITH
#undef COLD_GROUP
#undef FAST_PATHS
#undef NO_FAST_PATHS
#undef ACTION

} // namespace

// --- execute -----------------------------------------------------------------
void action_buffer::execute(as_environment* env, int start, int length, as_value* result,
                            const array<with_stack_entry>& initial_with_stack, bool is_function2) const
{
	if (!env)
		return;
	const bool outermost = script_state::enter_execute();
	const int entry_stack = env->get_stack_size();

	run r;
	r.buffer = this;
	r.env = env;
	if (initial_with_stack.size() > 0)
		r.with_stack = initial_with_stack;
	r.result = result;
	r.is_function2 = is_function2;
	r.entry_target = env->get_target_object();
	const int buffer_size = size();
	r.start = start < 0 ? 0 : start;
	const int stop_pc = length < 0 ? r.start : (start + length > buffer_size ? buffer_size : start + length);
	r.stop_pc = stop_pc;
	// The with blocks are looked at only while one is open.
	step s{data(), buffer_size, stop_pc, r.start, r.start, nullptr, 0, r.with_stack.size() > 0};
	bool end_action = false;
	then outcome = then::check;
#if VYRE_THREADED_DISPATCH
	// Each code straight to its case's label below (the switch stays the
	// structure, and the way in without the extension): one table jump per
	// action, the labels in the order of ACTION_CODES.
#define ACTION_ADDRESS(code, group) &&op_##code,
	static const void* const dispatch[] = {&&op_default, ACTION_CODES(ACTION_ADDRESS)};
#undef ACTION_ADDRESS
#endif
	// A stopped script runs nothing more. The loop leaves as soon as an action
	// stops the script, so it need not look again before each action.
	if (script_state::is_stopped())
		s.pc = stop_pc;

	while (s.pc < stop_pc)
	{
		if (s.with_open)
		{
			while (r.with_stack.size() > 0 && r.with_stack.back().m_block_end_pc <= s.pc)
				r.with_stack.pop_back();
			s.with_open = r.with_stack.size() > 0;
		}
		if (!count_action_inline())
			break;

		const uint8_t action = s.code[s.pc];
		s.operands = nullptr;
		s.operand_length = 0;
		if (action >= 0x80)
		{
			if (s.pc + 3 > buffer_size)
			{
				script_state::stop("script stopped: action 0x%02X at %d is cut off\n", action, s.pc);
				break;
			}
			s.operand_length = s.code[s.pc + 1] | (s.code[s.pc + 2] << 8);
			if (s.pc + 3 + s.operand_length > buffer_size)
			{
				script_state::stop("script stopped: action 0x%02X at %d runs past the buffer\n", action, s.pc);
				break;
			}
			s.operands = s.code + s.pc + 3;
			s.next_pc = s.pc + 3 + s.operand_length;
		}
		else
			s.next_pc = s.pc + 1;

#if VYRE_THREADED_DISPATCH
		goto* dispatch[k_action_slots.slot[action]];
#endif
		// Each case runs its code's fast paths (made for that code alone), then its
		// group if they hand the action on.
		switch (action)
		{
#define ACTION_CASE(code, group) \
	case 0x##code: \
		ACTION_LABEL(code) \
		outcome = group##_fast<0x##code>(r, s); \
		if (outcome == then::to_group) \
		{ \
			const done d = group(r, s, 0x##code); \
			outcome = d.outcome; \
			s.next_pc = d.next_pc; \
			s.with_open = r.with_stack.size() > 0; \
		} \
		if (outcome == then::next) \
			goto next; \
		if (outcome == then::check) \
			goto check; \
		goto rare;
		ACTION_CODES(ACTION_CASE)
#undef ACTION_CASE
		default:
		ACTION_LABEL(default)
			// Every other code is stepped over.
			break;
		}

	check:
		// Actions that may run script, grow the stack or jump end here; the rest
		// go straight on to the next action.
		if (env->get_stack_size() > MAX_STACK_VALUES)
			script_state::stop("script stopped: more than %d values on the stack\n", MAX_STACK_VALUES);
		if (script_state::is_stopped())
			break;
		if (s.next_pc < 0)
		{
			script_state::stop("script stopped: jump to %d, before the buffer\n", s.next_pc);
			break;
		}
		goto next;
	rare:
		if (outcome == then::end)
		{
			end_action = true;
			break;
		}
		if (!script_state::is_stopped())
			script_state::stop("script stopped: operands of action 0x%02X at %d run past its data\n", action, s.pc);
		break;
	next:
		s.pc = s.next_pc;
	}

	if (!end_action)
		env->set_target(r.entry_target.get_ptr());
	if (script_state::is_stopped() && outermost)
		env->set_stack_size(entry_stack);
	script_state::leave_execute();
}

// --- read_vu30 ---------------------------------------------------------------
int read_vu30(int* result, const uint8_t* bytes, int available)
{
	uint32_t value = 0;
	int i = 0;
	for (; i < 5 && i < available; ++i)
	{
		const uint32_t b = bytes[i];
		value |= (i < 4 ? (b & 0x7F) : (b & 0x0F)) << (7 * i);
		if (!(b & 0x80))
		{
			++i;
			break;
		}
	}
	if (result)
		*result = int_from_bits(value);
	return i;
}

} // namespace flash
