/*
 * Creates a TextFormat object for scripts by pairing the constructor's arguments, in order, with a
 * fixed list of property names; a call with two arguments sets only font and size and leaves the
 * other names untouched.
 */
#include "flash/flash_as_classes/as_textformat.h"

#include "flash/as_function.h"

namespace flash
{

void as_global_textformat_ctor(const fn_call& fn)
{
	static const char* const names[] = {
	    "font",   "size",  "color",      "bold",        "italic", "underline", "url",
	    "target", "align", "leftMargin", "rightMargin", "indent", "leading",
	};
	const int count = int(sizeof(names) / sizeof(names[0]));
	as_textformat* format = new as_textformat(fn.get_player());
	const as_value made(format);
	// Arguments past the last name are ignored.
	for (int i = 0; i < fn.nargs && i < count; ++i)
		format->set_member(names[i], fn.arg(i));
	if (fn.result)
		*fn.result = made;
}

} // namespace flash
