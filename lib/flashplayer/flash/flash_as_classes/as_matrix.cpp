/*
 * Gives script a Matrix object around a 2D matrix. translate, rotate, scale and concat each supply
 * a second matrix to apply_after, which makes it act after what the object already does. invert
 * also changes the object in place, while clone and transformPoint leave it alone and return new
 * objects. A call on an object of another type does nothing.
 */
#include "flash/flash_as_classes/as_matrix.h"

#include "flash/as_function.h"
#include "flash/flash_as_classes/as_point.h"
#include "flash/flash_as_classes/native_members.h"

namespace flash
{

namespace
{
as_matrix* this_matrix(const fn_call& fn) { return cast_to<as_matrix>(fn.this_ptr); }

// M becomes first · M: M applies first, then first.
void apply_after(as_matrix* m, matrix first)
{
	// The parameter is a copy, so a matrix can be concatenated with itself although m_matrix is
	// replaced here.
	first.concatenate(m->m_matrix);
	m->m_matrix = first;
}

void matrix_translate(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || fn.nargs < 2)
		return;
	// The shift acts last and isn't scaled by earlier steps: after a scale by 2, a translate by 10
	// takes x = 1 to 12, not 22.
	matrix t;
	t.m_[0][2] = fn.arg(0).to_float();
	t.m_[1][2] = fn.arg(1).to_float();
	apply_after(m, t);
}

void matrix_rotate(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || fn.nargs < 1)
		return;
	matrix r;
	r.set_scale_rotation(1.0f, 1.0f, fn.arg(0).to_float());
	apply_after(m, r);
}

void matrix_scale(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || fn.nargs < 2)
		return;
	matrix s;
	s.set_scale_rotation(fn.arg(0).to_float(), fn.arg(1).to_float(), 0.0f);
	apply_after(m, s);
}

void matrix_concat(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || fn.nargs < 1)
		return;
	if (as_matrix* n = cast_to<as_matrix>(fn.arg(0).to_object()))
		apply_after(m, n->m_matrix);
}

void matrix_clone(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || !fn.result)
		return;
	as_matrix* copy = new as_matrix(fn.get_player());
	copy->m_matrix = m->m_matrix;
	fn.result->set_as_object(copy);
}

void matrix_invert(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m)
		return;
	// The inverse is worked out from a copy, so set_inverse doesn't read the matrix it is writing.
	const matrix original = m->m_matrix;
	m->m_matrix.set_inverse(original);
}

void matrix_transform_point(const fn_call& fn)
{
	as_matrix* m = this_matrix(fn);
	if (!m || fn.nargs < 1 || !fn.result)
		return;
	// An argument that isn't a Point leaves the result untouched.
	as_point* p = cast_to<as_point>(fn.arg(0).to_object());
	if (!p)
		return;
	point result;
	m->m_matrix.transform(&result, point(p->m_x, p->m_y));
	fn.result->set_as_object(new as_point(fn.get_player(), result.m_x, result.m_y));
}
} // namespace

as_matrix::as_matrix(player* owner) : as_object(owner)
{
	static const native_member methods[] = {
	    {"translate", matrix_translate},
	    {"rotate", matrix_rotate},
	    {"scale", matrix_scale},
	    {"concat", matrix_concat},
	    {"clone", matrix_clone},
	    {"invert", matrix_invert},
	    {"transformPoint", matrix_transform_point},
	};
	add_native_members(this, owner, methods);
}

void as_global_matrix_ctor(const fn_call& fn)
{
	as_matrix* m = new as_matrix(fn.get_player());
	const as_value made(m);
	// a, b, c, d, tx, ty over the identity.
	fl_float* const entries[6] = {&m->m_matrix.m_[0][0], &m->m_matrix.m_[0][1], &m->m_matrix.m_[1][0],
	                              &m->m_matrix.m_[1][1], &m->m_matrix.m_[0][2], &m->m_matrix.m_[1][2]};
	// Missing arguments leave their identity entries, and those after the sixth are ignored.
	for (int i = 0; i < fn.nargs && i < 6; ++i)
		*entries[i] = fn.arg(i).to_float();
	if (fn.result)
		*fn.result = made;
}

} // namespace flash
