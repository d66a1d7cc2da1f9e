#pragma once
// The Selection object, one per player: setFocus sends a character onSetFocus
// and records no focus anywhere.
#include "flash/as_object.h"

namespace flash
{

class as_selection : public as_object
{
public:
	static const int class_number = AS_SELECTION;

	explicit as_selection(player* owner);
	bool is(int n) const override { return n == AS_SELECTION || as_object::is(n); }
};

as_object* selection_init(player* owner);

} // namespace flash
