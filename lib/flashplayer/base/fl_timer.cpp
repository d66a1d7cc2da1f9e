/*
 * Reads the platform's tick counter and wall clock, converting ticks to seconds and splitting the
 * date into fields. The field getters that consult the clock take a new reading per call, so two
 * fields may come from different moments.
 */
#include "base/fl_timer.h"

#include "osp/System.h"

namespace flash
{
namespace fl_timer
{

namespace
{
Osp::Base::DateTime now()
{
	Osp::Base::DateTime date;
	Osp::System::SystemTime::GetCurrentTime(Osp::System::WALL_TIME, date);
	return date;
}
} // namespace

uint64_t get_ticks()
{
	long long ticks = 0;
	Osp::System::SystemTime::GetTicks(ticks);
	// Keeping the low 32 bits makes the count wrap to 0 after 4294967295.
	return uint64_t(ticks) & 0xFFFFFFFFu;
}

float ticks_to_seconds(uint64_t ticks) { return float(ticks) * 0.001f; }

float ticks_to_seconds() { return ticks_to_seconds(get_ticks()); }

int get_systime() { return now().GetTime().GetSeconds(); }

int get_time(int) { return now().GetTime().GetMilliseconds(); }

int get_date(int) { return now().GetDay(); }
int get_hours(int) { return now().GetHour(); }
int get_minutes(int) { return now().GetMinute(); }
int get_seconds(int) { return now().GetSecond(); }
int get_month(int) { return now().GetMonth(); }
int get_fullyear(int) { return now().GetYear(); }
// Counts years from 1900, so 2012 gives 112.
int get_year(int) { return now().GetYear() - 1900; }
int get_day(int) { return 0; }
int get_milli(int) { return 0; }

uint64_t get_profile_ticks() { return 1; }

double profile_ticks_to_seconds(uint64_t) { return 1.0; }

} // namespace fl_timer
} // namespace flash
