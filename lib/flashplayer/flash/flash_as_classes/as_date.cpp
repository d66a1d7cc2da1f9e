/*
 * Gives script a Date object with getters only. The as_date constructor stores the system time and
 * adds one native function per clock field, and as_global_date_ctor returns such an object to the
 * caller. A getter called on an object of another type leaves the result alone.
 */
#include "flash/flash_as_classes/as_date.h"

#include "base/fl_timer.h"
#include "base/log.h"
#include "flash/as_function.h"
#include "flash/flash_as_classes/native_members.h"

namespace flash
{

namespace
{
as_date* this_date(const fn_call& fn) { return cast_to<as_date>(fn.this_ptr); }

// Each getter hands the stored time to the clock function, which reads the
// platform clock now instead.
template <int (*field)(int)>
void date_getter(const fn_call& fn)
{
	as_date* date = this_date(fn);
	if (date && fn.result)
		fn.result->set_int(field(int(date->get_time())));
}
} // namespace

as_date::as_date(player* owner) : as_object(owner), m_time(fl_timer::get_systime())
{
	// The clock function is a template argument, so each entry is a plain function of its own that
	// fits the table.
	static const native_member getters[] = {
	    {"getDate", date_getter<fl_timer::get_date>},          {"getDay", date_getter<fl_timer::get_day>},
	    {"getFullYear", date_getter<fl_timer::get_fullyear>},  {"getHours", date_getter<fl_timer::get_hours>},
	    {"getMilliseconds", date_getter<fl_timer::get_milli>}, {"getMinutes", date_getter<fl_timer::get_minutes>},
	    {"getMonth", date_getter<fl_timer::get_month>},        {"getSeconds", date_getter<fl_timer::get_seconds>},
	    {"getTime", date_getter<fl_timer::get_time>},          {"getYear", date_getter<fl_timer::get_year>},
	};
	add_native_members(this, owner, getters);
}

void as_global_date_ctor(const fn_call& fn)
{
	// Arguments are logged and otherwise ignored; the object still gets the current time.
	if (fn.nargs > 0)
		log_error("Additional parameters are not supported yet\n");
	if (fn.result)
		fn.result->set_as_object(new as_date(fn.get_player()));
}

} // namespace flash
