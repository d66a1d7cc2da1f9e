/*
 * Script-callable functions that log a value or convert one to a boolean, number or string, taking
 * arguments from the call and, for conversions, writing to its result.
 */
#include "flash/builtins.h"

#include "base/log.h"
#include "flash/as_function.h"

namespace flash
{

void as_global_trace(const fn_call& fn)
{
	const as_value& v = fn.arg(0);
	log_msg("%s\n", v.is_undefined() ? "undefined" : v.to_string());
}

void as_global_boolean_ctor(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_bool(fn.nargs == 1 ? fn.arg(0).to_bool() : false);
}

void as_global_number_ctor(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_double(fn.nargs == 1 ? fn.arg(0).to_number() : 0.0);
}

void as_global_string_ctor(const fn_call& fn)
{
	// Nothing is converted when the caller wants no result.
	if (fn.result) {
		if (fn.nargs == 1)
			fn.result->set_tu_string(fn.arg(0).to_tu_string());
		else
			fn.result->set_string("");
	}
}

} // namespace flash
