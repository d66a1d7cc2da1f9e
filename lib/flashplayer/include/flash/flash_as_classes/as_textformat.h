#pragma once
// TextFormat: a plain object with a class number; the constructor stores its
// arguments, unconverted, as font, size, color, bold, italic, underline, url,
// target, align, leftMargin, rightMargin, indent and leading.
#include "flash/as_object.h"

namespace flash
{

struct fn_call;

class as_textformat : public as_object
{
public:
	static const int class_number = AS_TEXTFORMAT;

	explicit as_textformat(player* owner) : as_object(owner) {}
	bool is(int n) const override { return n == AS_TEXTFORMAT || as_object::is(n); }
};

void as_global_textformat_ctor(const fn_call& fn);

} // namespace flash
