#pragma once
// flash.geom.Transform: a character's colour transform as a ColorTransform
// object. Writing colorTransform copies its values into the character; the
// matrix and bounds members read undefined and ignore writes.
#include "base/smart_ptr.h"
#include "flash/as_object.h"

namespace flash
{

class as_color_transform;
class character;
struct fn_call;

class as_transform : public as_object
{
public:
	static const int class_number = AS_TRANSFORM;

	as_transform(player* owner, character* target);
	bool is(int n) const override { return n == AS_TRANSFORM || as_object::is(n); }
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;
	void drop_references() override;

protected:
	void reachable_objects(array<as_object*>* work) override;
	void clear_own_refs(as_object* target, array<as_object*>* work) override;

private:
	smart_ptr<as_color_transform> m_color_transform;
	smart_ptr<character> m_target;
};

void as_global_transform_ctor(const fn_call& fn);

} // namespace flash
