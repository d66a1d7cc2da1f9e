#pragma once
// flash.geom.Matrix over the player's affine matrix: a point (x, y) maps to
// (a·x + b·y + tx, c·x + d·y + ty). The entries are not script members.
#include "flash/as_object.h"
#include "flash/types.h"

namespace flash
{

struct fn_call;

class as_matrix : public as_object
{
public:
	static const int class_number = AS_MATRIX;

	explicit as_matrix(player* owner);
	bool is(int n) const override { return n == AS_MATRIX || as_object::is(n); }

	matrix m_matrix;
};

void as_global_matrix_ctor(const fn_call& fn);

} // namespace flash
