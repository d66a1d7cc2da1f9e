#pragma once
// Color: changes a character's colour transform. It keeps a weak reference to
// the character and the transform the character had when the Color was made;
// setTransform always starts from that base, so calls do not accumulate. Once
// the character is gone every method does nothing.
#include "base/smart_ptr.h"
#include "flash/as_object.h"
#include "flash/types.h"

namespace flash
{

class character;
struct fn_call;

class as_color : public as_object
{
public:
	static const int class_number = AS_COLOR;

	as_color(player* owner, character* target);
	bool is(int n) const override { return n == AS_COLOR || as_object::is(n); }

	character* get_target() const { return m_target.get_ptr(); }
	const cxform& get_base() const { return m_base; }

private:
	weak_ptr<character> m_target;
	cxform m_base;
};

void as_global_color_ctor(const fn_call& fn);

} // namespace flash
