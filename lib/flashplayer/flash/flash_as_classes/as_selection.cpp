/*
 * Provides an object whose setFocus method looks up a character through the call's environment,
 * sends it the SETFOCUS event and answers whether one was found.
 */
#include "flash/flash_as_classes/as_selection.h"

#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/event_id.h"

namespace flash
{

namespace
{
void as_selection_setfocus(const fn_call& fn)
{
	bool focused = false;
	if (cast_to<as_selection>(fn.this_ptr) && fn.nargs >= 1 && fn.env) {
		// Keeps the character alive while it handles the event, even if other references to it go
		// away meanwhile.
		smart_ptr<character> target(cast_to<character>(fn.env->find_target(fn.arg(0))));
		if (target) {
			target->on_event(event_id(event_id::SETFOCUS));
			focused = true;
		}
	}
	if (fn.result)
		fn.result->set_bool(focused);
}
} // namespace

as_selection::as_selection(player* owner) : as_object(owner) {}

as_object* selection_init(player* owner)
{
	as_selection* selection = new as_selection(owner);
	selection->builtin_member("setFocus", as_value(new as_c_function(owner, as_selection_setfocus)));
	return selection;
}

} // namespace flash
