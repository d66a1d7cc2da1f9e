#pragma once
// Built-in objects give themselves their methods from a table of names and
// natives: each becomes a hidden member holding a new native function of the
// object's player.
#include "flash/as_function.h"

namespace flash
{

struct native_member
{
	const char* name;
	as_c_function_ptr code;
};

template <int N>
void add_native_members(as_object* object, player* owner, const native_member (&members)[N])
{
	for (const native_member& m : members)
		object->builtin_member(m.name, as_value(new as_c_function(owner, m.code)));
}

} // namespace flash
