#include "flash/flash_as_classes/as_number.h"

#include "flash/as_function.h"

#include <cmath>
#include <cstdint>

namespace flash
{

namespace
{
double this_number(const fn_call& fn) { return fn.this_value ? fn.this_value->to_number() : 0.0; }
} // namespace

void as_number_to_string(const fn_call& fn)
{
	if (!fn.result)
		return;
	const as_value number(this_number(fn));
	if (fn.nargs == 0) {
		fn.result->set_tu_string(number.to_tu_string());
		return;
	}
	const int radix = fn.arg(0).to_int();
	if (radix < 2 || radix > 36) {
		fn.result->set_string("");
		return;
	}
	static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
	// A negative value gets a sign before the digits of its magnitude.
	const int64_t value = number.to_int();
	uint64_t magnitude = uint64_t(value < 0 ? -value : value);
	char buffer[40];
	int at = sizeof(buffer) - 1;
	buffer[at] = 0;
	do {
		buffer[--at] = digits[magnitude % uint64_t(radix)];
		magnitude /= uint64_t(radix);
	} while (magnitude > 0);
	if (value < 0)
		buffer[--at] = '-';
	fn.result->set_string(buffer + at);
}

void as_number_valueof(const fn_call& fn)
{
	// No effect in this player: the result stays undefined.
}

void as_boolean_to_string(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_string(fn.this_value && fn.this_value->to_bool() ? "true" : "false");
}

void as_boolean_valueof(const fn_call& fn)
{
	// No effect in this player: the result stays undefined.
}

} // namespace flash
