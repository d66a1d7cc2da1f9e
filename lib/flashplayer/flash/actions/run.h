#pragma once
// What the interpreter's loop and its groups share, private to the interpreter:
// one run's state, the operand reader, the number conversions and the stack
// helpers most groups use. A helper of one group lives in that group's file.
#include "../script_state.h"
#include "base/log.h"
#include "flash/action_buffer.h"
#include "flash/as_environment.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace flash
{
namespace actions
{

// --- operand reading ---------------------------------------------------------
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
		const uint32_t v =
		    uint32_t(m_p[0]) | (uint32_t(m_p[1]) << 8) | (uint32_t(m_p[2]) << 16) | (uint32_t(m_p[3]) << 24);
		m_p += 4;
		return v;
	}
	// A NUL-terminated text lying wholly within the data.
	const char* str()
	{
		const void* nul = m_p < m_end ? std::memchr(m_p, 0, size_t(m_end - m_p)) : nullptr;
		if (!nul) {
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

inline double number_from_bits(uint64_t bits)
{
	double d;
	std::memcpy(&d, &bits, 8);
	return d;
}

inline float float_from_bits(uint32_t bits)
{
	float f;
	std::memcpy(&f, &bits, 4);
	return f;
}

inline int32_t int_from_bits(uint32_t bits)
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
inline uint32_t to_uint32(double d)
{
	if (!(d > 0.0))
		return 0;
	if (d >= 4294967295.0)
		return 4294967295u;
	return uint32_t(d);
}

inline int32_t floor_to_int32(double d) { return truncate_to_int(std::floor(d)); }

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
constexpr int MAX_STACK_VALUES = 1 << 16;
constexpr int TEXT_BYTES_PER_UNIT = 16;

inline void charge_text(const as_value& v)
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
	if (src.is_property()) {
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

inline void todo(uint8_t code) { log_error("todo opcode: %02X\n", code); }

// The argument count at stack position index (from the top) when the stack holds
// that many values above it; otherwise the script stops.
inline bool argument_count(run& r, int index, int* count)
{
	const as_value& asked = r.env->top(index);
	// A number converts without running script; anything else through a copy.
	const int n = asked.get_type() == as_value::NUMBER ? asked.to_int() : as_value(asked).to_int();
	const int available = r.env->get_stack_size() - index - 1;
	if (n > available) {
		script_state::stop("script stopped: %d arguments asked, %d on the stack\n", n, available);
		return false;
	}
	*count = n < 0 ? 0 : n;
	return true;
}

inline bool is_string(const as_value& v) { return v.is_string(); }

// Out of line, each in the file of the group that owns it; the fast paths
// (fast_paths.h) call them from the loop.
// Registers (stack_registers_and_time.cpp).
as_value read_register(run& r, int n);
void store_register(run& r, int n, const as_value& val);
// GetMember (objects.cpp).
void do_get_member(run& r);
// CallFunction and CallMethod (functions_and_calls.cpp).
void do_call_function(run& r);
void do_call_method(run& r);

} // namespace actions
} // namespace flash
