/*
 * Holds a color transform for script as eight floats, four multipliers followed by four offsets.
 * member_number turns a member name into a number, by which get_member and set_member reach the
 * array; other names go on to as_object. get_cxform copies the values into a cxform, one row per
 * channel.
 */
#include "flash/flash_as_classes/as_color_transform.h"

#include "flash/as_function.h"

namespace flash
{

namespace
{
// Members 1 to 8 are the values, 9 is "rgb", 10 any other name.
enum
{
	RGB_MEMBER = 9,
	OTHER_MEMBER = 10,
};

int member_number(const fl_stringi& name)
{
	// The order must match m_values, because member n is kept at index n - 1, and "rgb" must stay
	// ninth to match RGB_MEMBER.
	static const char* const names[] = {
	    "redMultiplier",   "greenMultiplier", "blueMultiplier",
	    "alphaMultiplier", "redOffset",       "greenOffset",
	    "blueOffset",      "alphaOffset",     "rgb",
	};
	for (int i = 0; i < 9; ++i)
		if (name == names[i])
			return i + 1;
	return OTHER_MEMBER;
}
} // namespace

as_color_transform::as_color_transform(player* owner)
    : as_object(owner), m_values{1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f}
{
}

bool as_color_transform::get_member(const fl_stringi& name, as_value* val)
{
	const int n = member_number(name);
	if (n == OTHER_MEMBER)
		return as_object::get_member(name, val);
	if (n == RGB_MEMBER)
		val->set_undefined();
	else
		val->set_double(m_values[n - 1]);
	return true;
}

bool as_color_transform::set_member(const fl_stringi& name, const as_value& val)
{
	const int n = member_number(name);
	if (n == OTHER_MEMBER)
		return as_object::set_member(name, val);
	if (n == RGB_MEMBER) {
		// Setting "rgb" makes a solid color: the multipliers drop to 0 and the offsets carry the
		// color. 0xFF8000 gives offsets 255, 128, 0 and an alpha of 255.
		const int rgb = val.to_int();
		for (int i = 0; i < 4; ++i)
			m_values[i] = 0.0f;
		m_values[4] = float((rgb >> 16) & 0xFF);
		m_values[5] = float((rgb >> 8) & 0xFF);
		m_values[6] = float(rgb & 0xFF);
		m_values[7] = 255.0f;
	} else
		m_values[n - 1] = val.to_float();
	return true;
}

cxform as_color_transform::get_cxform() const
{
	cxform c;
	for (int channel = 0; channel < 4; ++channel) {
		c.m_[channel][0] = m_values[channel];
		c.m_[channel][1] = m_values[4 + channel];
	}
	return c;
}

void as_global_color_transform_ctor(const fn_call& fn)
{
	as_color_transform* ct = new as_color_transform(fn.get_player());
	const as_value made(ct);
	// Fewer than eight arguments leave the remaining defaults, and more than eight leave them all.
	if (fn.nargs <= 8)
		for (int i = 0; i < fn.nargs; ++i)
			ct->m_values[i] = fn.arg(i).to_float();
	if (fn.result)
		*fn.result = made;
}

} // namespace flash
