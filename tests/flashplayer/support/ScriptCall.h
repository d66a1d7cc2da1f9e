#pragma once
// Calls a function value from C++ as a script calls it: the arguments go on
// the environment's stack last to first and are dropped after the call.
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_value.h"

#include <vector>

namespace flashtest
{

inline flash::as_value callFunction(flash::as_environment& env, const flash::as_value& function,
                                    const flash::as_value& self, const std::vector<flash::as_value>& args)
{
	for (auto it = args.rbegin(); it != args.rend(); ++it)
		env.push(*it);
	flash::as_value result = flash::call_method(function, &env, self, int(args.size()), env.get_top_index());
	env.drop(int(args.size()));
	return result;
}

} // namespace flashtest
