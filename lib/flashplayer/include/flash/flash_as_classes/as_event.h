#pragma once
// The events package in the global "flash" object and its MouseEvent constants
// (CLICK is "click"). Nothing else in the player reads them.
#include "flash/as_object.h"

namespace flash
{

class as_event : public as_object
{
public:
	static const int class_number = AS_EVENT;

	explicit as_event(player* owner);
	bool is(int n) const override { return n == AS_EVENT || as_object::is(n); }
};

class as_mouse_event : public as_event
{
public:
	static const int class_number = AS_MOUSE_EVENT;

	explicit as_mouse_event(player* owner);
	// Not an as_event for is(): only its own number and the plain object's.
	bool is(int n) const override { return n == AS_MOUSE_EVENT || as_object::is(n); }
};

as_object* event_init(player* owner);
as_object* mouse_event_init(player* owner);

// The global "flash" object: the packages "geom" and "Events".
as_object* flash_init(player* owner);
// Point, Matrix, Transform and ColorTransform constructors.
as_object* geom_init(player* owner);

} // namespace flash
