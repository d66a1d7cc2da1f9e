// The interpreter's arithmetic and logic: numbers, booleans, bits, conversions.
// Two numbers, and a Not of a number or a boolean, are worked on in place by the
// fast paths (fast_paths.h) before this group sees them.
#include "dispatch.h"

#include "base/fl_random.h"

#include <cmath>

namespace flash
{
namespace actions
{

// Operands are taken off the stack before they are converted: a conversion may
// run script (a getter) that grows the stack. Numbers are worked on in place by
// the fast paths after the group.
GROUP(arithmetic_and_logic)
{
	constexpr action_group here = action_group::arithmetic_and_logic;
	as_environment* env = r.env;
	switch (action) {
		ACTION(0A) // Add
		ACTION(0B) // Subtract
		ACTION(0C) // Multiply
		ACTION(0D) // Divide
		ACTION(3F) // Modulo
		{
			as_value x, y;
			take_two(env, &x, &y);
			const double b = y.to_number();
			const double a = x.to_number();
			as_value result;
			switch (action) {
			case 0x0A: result.set_double(a + b); break;
			case 0x0B: result.set_double(a - b); break;
			case 0x0C: result.set_double(a * b); break;
			case 0x0D: result.set_double(a / b); break;
			default:
				if (b != 0.0)
					result.set_double(std::fmod(a, b));
				break;
			}
			env->push(result);
			break;
		}
		ACTION(47) // Add2
		{
			as_value x, y;
			take_two(env, &x, &y);
			as_value result;
			if (is_string(x) || is_string(y)) {
				// Text grows by doubling in a loop: its bytes come out of the budget.
				fl_string text = x.to_tu_string();
				const fl_string& tail = y.to_tu_string();
				if (!script_state::afford((long long)(text.length()) + tail.length()))
					break;
				text += tail;
				result.set_tu_string(text);
			} else {
				const double b = y.to_number();
				result.set_double(x.to_number() + b);
			}
			env->push(result);
			break;
		}
		ACTION(50) // Increment
		ACTION(51) // Decrement
		{
			const double v = take_one(env).to_number();
			env->push(as_value(action == 0x50 ? v + 1.0 : v - 1.0));
			break;
		}
		ACTION(10) // And
		ACTION(11) // Or
		{
			as_value x, y;
			take_two(env, &x, &y);
			const bool v = action == 0x10 ? x.to_bool() && y.to_bool() : x.to_bool() || y.to_bool();
			env->push(as_value(v));
			break;
		}
		ACTION(12) // Not
		env->push(as_value(!take_one(env).to_bool()));
		break;
		ACTION(60) // BitAnd
		ACTION(61) // BitOr
		ACTION(62) // BitXor
		ACTION(63) // BitLShift
		ACTION(64) // BitRShift
		ACTION(65) // BitURShift
		{
			as_value x, y;
			take_two(env, &x, &y);
			const int32_t b = y.to_int();
			const int count = b & 0xFF;
			int32_t v;
			if (action == 0x65) {
				const uint32_t u = to_uint32(x.to_number());
				v = int_from_bits(count >= 32 ? 0 : u >> count);
			} else {
				const int32_t a = x.to_int();
				switch (action) {
				case 0x60: v = a & b; break;
				case 0x61: v = a | b; break;
				case 0x62: v = a ^ b; break;
				case 0x63: v = count >= 32 ? 0 : int_from_bits(uint32_t(a) << count); break;
				default: v = count >= 32 ? (a < 0 ? -1 : 0) : (a >> count); break;
				}
			}
			env->push(as_value(double(v)));
			break;
		}
		ACTION(18) // ToInteger
		env->push(as_value(double(floor_to_int32(take_one(env).to_number()))));
		break;
		ACTION(30) // RandomNumber
		{
			const int max = take_one(env).to_int();
			const uint32_t modulus = uint32_t(max > 1 ? max : 1);
			env->push(as_value(double(fl_random::next_random() % modulus)));
			break;
		}
		ACTION(4A) // ToNumber
		env->push(as_value(take_one(env).to_number()));
		break;
		ACTION(4B) // ToString
		env->push(as_value(take_one(env).to_tu_string()));
		break;
	}
	return then::check;
}

} // namespace actions
} // namespace flash
