#pragma once
// The Date class. A Date keeps the platform's seconds at its making, but every
// getter reads the platform clock at the moment of the call (local time through
// the player's clock, fl_timer; on the headless host the virtual clock in UTC).
// Arguments to the constructor are not supported.
#include "flash/as_object.h"

#include <cstdint>

namespace flash
{

struct fn_call;

class as_date : public as_object
{
public:
	static const int class_number = AS_DATE;

	explicit as_date(player* owner);
	bool is(int n) const override { return n == AS_DATE || as_object::is(n); }
	int64_t get_time() const { return m_time; }

private:
	int64_t m_time;
};

void as_global_date_ctor(const fn_call& fn);

} // namespace flash
