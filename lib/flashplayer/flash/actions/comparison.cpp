// The interpreter's comparisons: equality, order, instanceof and casts. Two
// numbers are compared by the fast paths (fast_paths.h), folded into an If that
// follows.
#include "dispatch.h"

#include "flash/as_function.h"

#include <cstring>

namespace flash
{
namespace actions
{

// Equality, order, instanceof and casts.
GROUP(comparison)
{
	constexpr action_group here = action_group::comparison;
	as_environment* env = r.env;
	switch (action) {
		ACTION(0E) // Equals
		ACTION(49) // Equals2
		ACTION(66) // StrictEquals
		{
			as_value x, y;
			take_two(env, &x, &y);
			env->push(as_value(x == y));
			break;
		}
		ACTION(0F) // Less
		{
			as_value x, y;
			take_two(env, &x, &y);
			const double b = y.to_number();
			env->push(as_value(x.to_number() < b));
			break;
		}
		ACTION(48) // Less2
		ACTION(67) // Greater
		{
			as_value x, y;
			take_two(env, &x, &y);
			bool v;
			if (is_string(x)) {
				const fl_string a = x.to_tu_string();
				const int order = std::strcmp(a.c_str(), y.to_string());
				v = action == 0x48 ? order < 0 : order > 0;
			} else {
				const double b = y.to_number();
				const double a = x.to_number();
				v = action == 0x48 ? a < b : a > b;
			}
			env->push(as_value(v));
			break;
		}
		ACTION(13) // StringEquals
		ACTION(29) // StringLess
		ACTION(68) // StringGreater
		{
			as_value x, y;
			take_two(env, &x, &y);
			const fl_string a = x.to_tu_string();
			const int order = std::strcmp(a.c_str(), y.to_string());
			env->push(as_value(action == 0x13 ? order == 0 : action == 0x29 ? order < 0 : order > 0));
			break;
		}
		ACTION(54) // InstanceOf
		{
			as_value x, y;
			take_two(env, &x, &y);
			const as_function* ctor = y.to_function();
			env->push(as_value(ctor && x.is_instance_of(ctor)));
			break;
		}
		ACTION(2B) // CastOp
		{
			as_value x, y;
			take_two(env, &x, &y);
			const as_function* ctor = x.to_function();
			as_object* object = ctor && y.to_object() && y.is_instance_of(ctor) ? y.to_object() : nullptr;
			env->push(as_value(object));
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
