#pragma once
// flash.geom.Point: x and y as members, length, and add, subtract, normalize.
#include "flash/as_object.h"

namespace flash
{

struct fn_call;

class as_point : public as_object
{
public:
	static const int class_number = AS_POINT;

	as_point(player* owner, float x, float y);
	bool is(int n) const override { return n == AS_POINT || as_object::is(n); }
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;

	float m_x;
	float m_y;
};

void as_global_point_ctor(const fn_call& fn);

} // namespace flash
