#pragma once
// flash.geom.ColorTransform: four multipliers (1 at first) and four offsets (0),
// read and written as members; writing "rgb" sets a solid colour.
#include "flash/as_object.h"
#include "flash/types.h"

namespace flash
{

struct fn_call;

class as_color_transform : public as_object
{
public:
	static const int class_number = AS_COLOR_TRANSFORM;

	explicit as_color_transform(player* owner);
	bool is(int n) const override { return n == AS_COLOR_TRANSFORM || as_object::is(n); }
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;
	// The values as the player's colour transform.
	cxform get_cxform() const;

	// Red, green, blue, alpha multipliers, then their offsets.
	float m_values[8];
};

void as_global_color_transform_ctor(const fn_call& fn);

} // namespace flash
