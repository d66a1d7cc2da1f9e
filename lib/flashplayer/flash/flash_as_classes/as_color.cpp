/*
 * Gives script a Color object that reads and changes the color transform of one character.
 * as_global_color_ctor makes it, and the as_color constructor keeps the character's transform of
 * that moment as its base. The native functions fetch object and character through color_target on
 * each call and do nothing when either is null. setRGB edits the character's current transform,
 * while setTransform starts from the stored base, so repeated calls don't add up.
 */
#include "flash/flash_as_classes/as_color.h"

#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/flash_as_classes/native_members.h"

#include <cmath>

namespace flash
{

namespace
{
// The call's Color and its character, or null when either is missing.
character* color_target(const fn_call& fn, as_color** color)
{
	*color = cast_to<as_color>(fn.this_ptr);
	return *color ? (*color)->get_target() : nullptr;
}

// The low 8 bits of the unsigned integer of ceil(multiplier x 255), in single
// precision: 51 / 255 reads back as 51, not 52.
uint32_t channel_byte(float multiplier)
{
	const float v = std::ceil(multiplier * 255.0f);
	// Values out of range, NaN included, become 0 because their cast would be undefined. A
	// multiplier of 2.0 gives 510, whose low byte is 254.
	return (v > 0.0f && v < 4294967296.0f ? uint32_t(v) : 0u) & 0xFF;
}

// A channel's members in a transform object: "ra" its multiplier in percent, "rb"
// its offset (then g, b and a).
struct channel_names
{
	char multiply[3];
	char offset[3];
	explicit channel_names(int channel)
	{
		static const char letters[4] = {'r', 'g', 'b', 'a'};
		multiply[0] = offset[0] = letters[channel];
		multiply[1] = 'a';
		offset[1] = 'b';
		multiply[2] = offset[2] = 0;
	}
};

void color_set_rgb(const fn_call& fn)
{
	as_color* color;
	character* target = color_target(fn, &color);
	if (!target || fn.nargs < 1)
		return;
	const int v = fn.arg(0).to_int();
	// Starting from the current transform keeps alpha and the second column. 0xFF8000 sets the
	// three multipliers to 1, 128 / 255 and 0.
	cxform c = target->get_cxform();
	c.m_[0][0] = float((v >> 16) & 0xFF) / 255.0f;
	c.m_[1][0] = float((v >> 8) & 0xFF) / 255.0f;
	c.m_[2][0] = float(v & 0xFF) / 255.0f;
	target->set_cxform(c);
}

void color_get_rgb(const fn_call& fn)
{
	as_color* color;
	character* target = color_target(fn, &color);
	if (!target || !fn.result)
		return;
	const cxform& c = target->get_cxform();
	fn.result->set_double(
	    double((channel_byte(c.m_[0][0]) << 16) | (channel_byte(c.m_[1][0]) << 8) | channel_byte(c.m_[2][0])));
}

void color_set_transform(const fn_call& fn)
{
	as_color* color;
	character* target = color_target(fn, &color);
	if (!target || fn.nargs < 1)
		return;
	const as_value arg = fn.arg(0);
	as_object* values = arg.to_object();
	if (!values)
		return;
	cxform c = color->get_base();
	for (int channel = 0; channel < 4; ++channel) {
		const channel_names names(channel);
		// The percentage wins: with both "ra" and "rb" present, "rb" isn't read. An "ra" of 50
		// halves the base multiplier, an "rb" of 51 alone replaces it with 0.2, and a channel with
		// neither keeps its base.
		as_value v;
		if (values->get_member(names.multiply, &v))
			c.m_[channel][0] = c.m_[channel][0] * float(v.to_number() / 100.0);
		else if (values->get_member(names.offset, &v))
			c.m_[channel][0] = float(v.to_number() / 255.0);
	}
	target->set_cxform(c);
}

void color_get_transform(const fn_call& fn)
{
	as_color* color;
	character* target = color_target(fn, &color);
	if (!target || !fn.result)
		return;
	as_object* values = new as_object(fn.get_player());
	const as_value made(values);
	const cxform& c = target->get_cxform();
	for (int channel = 0; channel < 4; ++channel) {
		// Both members come from the rounded byte, so a multiplier of 0.5 reads back as 128 and
		// about 50.2 percent.
		const uint32_t byte = channel_byte(c.m_[channel][0]);
		const channel_names names(channel);
		values->set_member(names.multiply, as_value(double(byte) / 255.0 * 100.0));
		values->set_member(names.offset, as_value(double(byte)));
	}
	*fn.result = made;
}
} // namespace

as_color::as_color(player* owner, character* target) : as_object(owner), m_target(target)
{
	if (target)
		m_base = target->get_cxform();
	static const native_member methods[] = {
	    {"getRGB", color_get_rgb},
	    {"setRGB", color_set_rgb},
	    {"getTransform", color_get_transform},
	    {"setTransform", color_set_transform},
	};
	add_native_members(this, owner, methods);
}

void as_global_color_ctor(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	character* target = cast_to<character>(fn.arg(0).to_object());
	if (!target || !fn.result)
		return;
	as_color* color = new as_color(fn.get_player(), target);
	fn.result->set_as_object(color);
	as_value ctor;
	// The constructor is taken straight from the global member table, without going through
	// get_member.
	if (as_object* global = color->get_global())
		if (global->m_members.get("Color", &ctor))
			color->set_ctor(ctor);
}

} // namespace flash
