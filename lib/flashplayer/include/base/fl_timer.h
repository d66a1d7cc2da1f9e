#pragma once
// The player's clock over the platform's system time: ticks in milliseconds
// (low 32 bits only, so they wrap after about 49.7 days) and the date fields the
// script's Date object reads. On the headless host both follow its virtual clock.
#include <cstdint>

namespace flash
{
namespace fl_timer
{

uint64_t get_ticks();
float ticks_to_seconds(uint64_t ticks);
float ticks_to_seconds();

// The seconds (0..59) and milliseconds (0..999) fields of the current local time.
int get_systime();
int get_time(int unused = 0);

// Fields of the current local date; each ignores its argument.
int get_date(int unused = 0); // day of the month
int get_hours(int unused = 0);
int get_minutes(int unused = 0);
int get_seconds(int unused = 0);
int get_month(int unused = 0); // 1..12
int get_fullyear(int unused = 0);
int get_year(int unused = 0);  // year - 1900
int get_day(int unused = 0);   // always 0
int get_milli(int unused = 0); // always 0

// Profiling is off.
uint64_t get_profile_ticks();
double profile_ticks_to_seconds(uint64_t ticks);

} // namespace fl_timer
} // namespace flash
