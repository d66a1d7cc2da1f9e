/*
 * Builds the script's Math object out of constants and thin wrappers around the C math library.
 * Each one-line function reads its operands through x and y, the first and second call arguments
 * as numbers, and passes the outcome to answer, which drops it when the caller wants no result.
 * math_init puts both tables on a new object and returns it.
 */
#include "flash/flash_as_classes/as_math.h"

#include "base/fl_random.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/flash_as_classes/native_members.h"

#include <cmath>

namespace flash
{

namespace
{
double x(const fn_call& fn) { return fn.arg(0).to_number(); }

double y(const fn_call& fn) { return fn.arg(1).to_number(); }

void answer(const fn_call& fn, double v)
{
	if (fn.result)
		fn.result->set_double(v);
}

void math_abs(const fn_call& fn) { answer(fn, std::fabs(x(fn))); }
// The domain isn't checked here: an argument of 2 gives NaN, as it does for asin.
void math_acos(const fn_call& fn) { answer(fn, std::acos(x(fn))); }
void math_asin(const fn_call& fn) { answer(fn, std::asin(x(fn))); }
void math_atan(const fn_call& fn) { answer(fn, std::atan(x(fn))); }
void math_ceil(const fn_call& fn) { answer(fn, std::ceil(x(fn))); }
// Angles are in radians, here and in the other trigonometric functions.
void math_cos(const fn_call& fn) { answer(fn, std::cos(x(fn))); }
void math_exp(const fn_call& fn) { answer(fn, std::exp(x(fn))); }
void math_floor(const fn_call& fn) { answer(fn, std::floor(x(fn))); }
// The natural logarithm; a negative argument gives NaN.
void math_log(const fn_call& fn) { answer(fn, std::log(x(fn))); }
// The double divisor keeps the fraction. A draw of 4294967295 gives exactly 1, so the upper end is
// part of the range.
void math_random(const fn_call& fn) { answer(fn, fl_random::next_random() / 4294967295.0); }
// Halves round up, also below zero (-2.5 gives -2).
void math_round(const fn_call& fn) { answer(fn, std::floor(x(fn) + 0.5)); }
void math_sin(const fn_call& fn) { answer(fn, std::sin(x(fn))); }
void math_sqrt(const fn_call& fn) { answer(fn, std::sqrt(x(fn))); }
void math_tan(const fn_call& fn) { answer(fn, std::tan(x(fn))); }
// The first argument is the vertical coordinate: 1 and 0 give half of pi.
void math_atan2(const fn_call& fn) { answer(fn, std::atan2(x(fn), y(fn))); }
// A NaN first argument gives the second, a NaN second argument gives NaN.
void math_max(const fn_call& fn) { answer(fn, x(fn) > y(fn) ? x(fn) : y(fn)); }
// Comparisons with NaN are false, so NaN and 3 give 3, but 3 and NaN give NaN.
void math_min(const fn_call& fn) { answer(fn, x(fn) < y(fn) ? x(fn) : y(fn)); }
void math_pow(const fn_call& fn) { answer(fn, std::pow(x(fn), y(fn))); }
} // namespace

as_object* math_init(player* owner)
{
	as_object* math = new as_object(owner);
	// The 8 constants and 18 functions below make 26 entries, so room is made up front.
	math->m_members.set_raw_capacity(32);
	static const struct
	{
		const char* name;
		double value;
	} constants[] = {
	    {"e", 2.718281828459045},        {"ln2", 0.6931471805599453},    {"log2e", 1.4426950408889634},
	    {"ln10", 2.302585092994046},     {"log10e", 0.4342944819032518}, {"pi", 3.141592653589793},
	    {"sqrt1_2", 0.7071067811865476}, {"sqrt2", 1.4142135623730951},
	};
	for (const auto& c : constants)
		math->builtin_member(c.name, as_value(c.value));

	static const native_member functions[] = {
	    {"abs", math_abs},     {"acos", math_acos}, {"asin", math_asin},   {"atan", math_atan}, {"ceil", math_ceil},
	    {"cos", math_cos},     {"exp", math_exp},   {"floor", math_floor}, {"log", math_log},   {"random", math_random},
	    {"round", math_round}, {"sin", math_sin},   {"sqrt", math_sqrt},   {"tan", math_tan},   {"atan2", math_atan2},
	    {"max", math_max},     {"min", math_min},   {"pow", math_pow},
	};
	add_native_members(math, owner, functions);
	return math;
}

} // namespace flash
