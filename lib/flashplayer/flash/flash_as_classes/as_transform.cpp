/*
 * Gives scripts an object that ties a colour transform to one character. Member names are first
 * turned into numbers, and reading and writing switch on those: colorTransform carries a value,
 * the other four known names read as undefined and swallow writes, and unknown names go to
 * as_object. The two references held here are also reported, cut or dropped on request, so that
 * garbage passes can follow and break cycles through them.
 */
#include "flash/flash_as_classes/as_transform.h"

#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/flash_as_classes/as_color_transform.h"

namespace flash
{

namespace
{
enum member
{
	COLOR_TRANSFORM = 1,
	CONCATENATED_COLOR_TRANSFORM,
	MATRIX,
	CONCATENATED_MATRIX,
	PIXEL_BOUNDS,
	OTHER_MEMBER,
};

// The index in names plus one must equal the enum value, so both lists keep the same order:
// "matrix" sits at index 2 and returns 3, which is MATRIX.
int member_number(const fl_stringi& name)
{
	static const char* const names[] = {"colorTransform", "concatenatedColorTransform", "matrix", "concatenatedMatrix",
	                                    "pixelBounds"};
	for (int i = 0; i < 5; ++i)
		if (name == names[i])
			return i + 1;
	return OTHER_MEMBER;
}
} // namespace

as_transform::as_transform(player* owner, character* target) : as_object(owner), m_target(target) {}

bool as_transform::get_member(const fl_stringi& name, as_value* val)
{
	switch (member_number(name)) {
	case COLOR_TRANSFORM: val->set_as_object(m_color_transform.get_ptr()); return true;
	case OTHER_MEMBER: return as_object::get_member(name, val);
	default: val->set_undefined(); return true;
	}
}

bool as_transform::set_member(const fl_stringi& name, const as_value& val)
{
	switch (member_number(name)) {
	case COLOR_TRANSFORM:
		// A value that is no ColorTransform is ignored: the character keeps its
		// transform.
		if (as_color_transform* ct = cast_to<as_color_transform>(val.to_object())) {
			// The reference is kept even when the target is gone, so the member still reads back
			// what was assigned.
			m_color_transform = ct;
			if (m_target)
				m_target->set_cxform(ct->get_cxform());
		}
		return true;
	case OTHER_MEMBER: return as_object::set_member(name, val);
	default: return true;
	}
}

void as_transform::reachable_objects(array<as_object*>* work)
{
	if (m_color_transform)
		work->push_back(m_color_transform.get_ptr());
	if (m_target)
		work->push_back(m_target.get_ptr());
	as_object::reachable_objects(work);
}

// A reference to target is cut here, while a different one is queued on work so that the walk
// continues through it.
void as_transform::clear_own_refs(as_object* target, array<as_object*>* work)
{
	if (m_color_transform.get_ptr() == target)
		m_color_transform = nullptr;
	else if (m_color_transform)
		work->push_back(m_color_transform.get_ptr());
	if (m_target.get_ptr() == target)
		m_target = nullptr;
	else if (m_target)
		work->push_back(m_target.get_ptr());
	as_object::clear_own_refs(target, work);
}

// player::clear_heap uses this to break every cycle at once, so the base class has to let go of
// its references too.
void as_transform::drop_references()
{
	m_color_transform = nullptr;
	m_target = nullptr;
	as_object::drop_references();
}

// Any argument count but one leaves the result as it was; a single argument that is no character
// yields a null object.
void as_global_transform_ctor(const fn_call& fn)
{
	if (fn.nargs != 1 || !fn.result)
		return;
	character* target = cast_to<character>(fn.arg(0).to_object());
	fn.result->set_as_object(target ? new as_transform(fn.get_player(), target) : nullptr);
}

} // namespace flash
