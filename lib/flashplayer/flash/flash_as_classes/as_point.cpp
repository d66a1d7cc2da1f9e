/*
 * Implements a script point: two float coordinates reached as x and y, a length worked out on each
 * read, and methods to add, subtract and scale. add and subtract leave their operands alone and
 * answer a new point, while normalize changes its own point and answers nothing. Member access
 * checks the coordinate names first and leaves other names to as_object.
 */
#include "flash/flash_as_classes/as_point.h"

#include "flash/as_function.h"
#include "flash/flash_as_classes/native_members.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace flash
{

namespace
{
// The method's Point and its Point argument, or false.
bool point_operands(const fn_call& fn, as_point** self, as_point** other)
{
	*self = cast_to<as_point>(fn.this_ptr);
	if (!*self || fn.nargs < 1)
		return false;
	*other = cast_to<as_point>(fn.arg(0).to_object());
	return *other != nullptr;
}

void answer_point(const fn_call& fn, float x, float y)
{
	if (fn.result)
		fn.result->set_as_object(new as_point(fn.get_player(), x, y));
}

void point_add(const fn_call& fn)
{
	as_point* p;
	as_point* q;
	if (point_operands(fn, &p, &q))
		answer_point(fn, p->m_x + q->m_x, p->m_y + q->m_y);
}

void point_subtract(const fn_call& fn)
{
	as_point* p;
	as_point* q;
	if (point_operands(fn, &p, &q))
		answer_point(fn, p->m_x - q->m_x, p->m_y - q->m_y);
}

// Looks at the exponent bits alone, which are all clear for 0, -0 and denormals. For 1.0f the bits
// are 0x3F800000, the mask leaves them nonzero, and the answer is false.
bool zero_or_denormal(float f)
{
	uint32_t bits;
	std::memcpy(&bits, &f, 4);
	return (bits & 0x7F800000u) == 0;
}

void point_normalize(const fn_call& fn)
{
	as_point* p = cast_to<as_point>(fn.this_ptr);
	if (!p || fn.nargs < 1)
		return;
	const float wanted = fn.arg(0).to_float();
	const float length = std::sqrt(p->m_x * p->m_x + p->m_y * p->m_y);
	// The point (0, 0) has no direction: it stays as it is.
	if (zero_or_denormal(wanted) || length == 0.0f)
		return;
	// The point (3, 4) has length 5, so a wanted length of 10 doubles both coordinates to (6, 8).
	// The length was taken beforehand, so changing m_x does not disturb the factor for m_y.
	p->m_x *= wanted / length;
	p->m_y *= wanted / length;
}

const fl_stringi& name_x()
{
	static const fl_stringi name("x");
	return name;
}

const fl_stringi& name_y()
{
	static const fl_stringi name("y");
	return name;
}
} // namespace

as_point::as_point(player* owner, float x, float y) : as_object(owner), m_x(x), m_y(y)
{
	static const native_member methods[] = {
	    {"add", point_add}, {"subtract", point_subtract}, {"normalize", point_normalize}};
	add_native_members(this, owner, methods);
}

bool as_point::get_member(const fl_stringi& name, as_value* val)
{
	if (name == name_x())
		val->set_double(m_x);
	else if (name == name_y())
		val->set_double(m_y);
	else if (name == "length")
		val->set_double(std::sqrt(m_x * m_x + m_y * m_y));
	else
		return as_object::get_member(name, val);
	return true;
}

bool as_point::set_member(const fl_stringi& name, const as_value& val)
{
	if (name == name_x())
		m_x = val.to_float();
	else if (name == name_y())
		m_y = val.to_float();
	else
		return as_object::set_member(name, val);
	return true;
}

void as_global_point_ctor(const fn_call& fn)
{
	float x = 0.0f;
	float y = 0.0f;
	// Coordinates count only as a pair: with one argument or three the point is (0, 0).
	if (fn.nargs == 2) {
		x = fn.arg(0).to_float();
		y = fn.arg(1).to_float();
	}
	answer_point(fn, x, y);
}

} // namespace flash
