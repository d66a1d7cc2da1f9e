/*
 * Builds the tree of objects that script sees as the flash package. flash_init makes the root and
 * hangs the results of geom_init and event_init under it, and event_init in turn adds that of
 * mouse_event_init. Each function returns its finished branch for the caller to store.
 */
#include "flash/flash_as_classes/as_event.h"

#include "flash/as_function.h"
#include "flash/flash_as_classes/as_color_transform.h"
#include "flash/flash_as_classes/as_matrix.h"
#include "flash/flash_as_classes/as_point.h"
#include "flash/flash_as_classes/as_transform.h"

namespace flash
{

as_event::as_event(player* owner) : as_object(owner) {}

as_mouse_event::as_mouse_event(player* owner) : as_event(owner) {}

as_object* event_init(player* owner)
{
	as_event* events = new as_event(owner);
	// MouseEvent is a ready object, not a constructor function, so script can read
	// MouseEvent.CLICK directly.
	events->builtin_member("MouseEvent", as_value(mouse_event_init(owner)));
	return events;
}

as_object* mouse_event_init(player* owner)
{
	as_mouse_event* mouse_event = new as_mouse_event(owner);
	mouse_event->builtin_member("CLICK", as_value("click"));
	return mouse_event;
}

as_object* flash_init(player* owner)
{
	as_object* flash = new as_object(owner);
	flash->builtin_member("geom", as_value(geom_init(owner)));
	// as_3_function::operator() looks this member up by the name "Events" for its scope chain, so
	// the two must agree.
	flash->builtin_member("Events", as_value(event_init(owner)));
	return flash;
}

as_object* geom_init(player* owner)
{
	as_object* geom = new as_object(owner);
	geom->builtin_member("Point", as_value(new as_c_function(owner, as_global_point_ctor)));
	geom->builtin_member("Matrix", as_value(new as_c_function(owner, as_global_matrix_ctor)));
	geom->builtin_member("Transform", as_value(new as_c_function(owner, as_global_transform_ctor)));
	geom->builtin_member("ColorTransform", as_value(new as_c_function(owner, as_global_color_transform_ctor)));
	return geom;
}

} // namespace flash
