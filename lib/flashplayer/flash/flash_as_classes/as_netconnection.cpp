/*
 * Gives scripts a connection object whose connect method opens nothing and only answers: true for
 * exactly one argument that is null, false otherwise. The stream constructor creates no object and
 * just logs an error.
 */
#include "flash/flash_as_classes/as_netconnection.h"

#include "base/log.h"
#include "flash/as_function.h"

namespace flash
{

namespace
{
void as_netconnection_connect(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_bool(fn.nargs == 1 && fn.arg(0).is_null());
}
} // namespace

as_netconnection::as_netconnection(player* owner) : as_object(owner)
{
	set_member("connect", as_value(new as_c_function(owner, as_netconnection_connect)));
}

void as_global_netconnection_ctor(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_as_object(new as_netconnection(fn.get_player()));
}

void as_global_netstream_ctor(const fn_call& fn) { log_error("video requires FFMPEG library\n"); }

} // namespace flash
