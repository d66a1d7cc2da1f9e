// The interpreter's variables: locals, delete, with. GetVariable and
// SetVariable run in the loop (fast_paths.h).
#include "dispatch.h"

#include "flash/character.h"

namespace flash
{
namespace actions
{

namespace
{

// Takes the name on top and the object below it, and pushes whether the object had that member. A
// found member is set to undefined through set_member, not taken out of the object. When to_object
// gives null, the result is false.
void do_delete(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(2);
	const as_value object_value = env->top(1);
	const fl_stringi name = as_value(env->top(0)).to_tu_stringi();
	bool done = false;
	if (as_object* object = object_value.to_object()) {
		as_value member;
		if (object->get_member(name, &member)) {
			object->set_member(name, as_value());
			done = true;
		}
	}
	env->drop(2);
	env->push(as_value(done));
}

// A variable that holds undefined counts as absent and gives false. The name's stack slot is
// reused for the result, so nothing is popped or pushed.
void do_delete2(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const fl_string name = as_value(env->top(0)).to_tu_string();
	bool done = false;
	if (!env->get_variable_raw(name, r.with_stack).is_undefined()) {
		const int local = env->find_local(name, true);
		if (local >= 0) {
			env->get_local_frame(local).m_value.set_undefined();
			done = true;
		} else if (as_object* target = env->get_target_object()) {
			target->set_member(fl_stringi(name), as_value());
			done = true;
		}
	}
	env->top(0).set_bool(done);
}

} // namespace

// Get, set, locals, delete, with.
GROUP(variables)
{
	constexpr action_group here = action_group::variables;
	as_environment* env = r.env;
	switch (action) {
		ACTION(3C) // DefineLocal
		{
			env->ensure_stack(2);
			// Name and value are copied before the drop gives up their slots; set_local then looks
			// in the current call's frame alone.
			const fl_string name = as_value(env->top(1)).to_tu_string();
			const as_value val = env->top(0);
			env->drop(2);
			env->set_local(name, val);
			break;
		}
		ACTION(41) // DefineLocal2
		{
			env->ensure_stack(1);
			const fl_string name = as_value(env->top(0)).to_tu_string();
			env->drop(1);
			env->declare_local(name);
			break;
		}
		ACTION(3A) // Delete
		do_delete(r);
		break;
		ACTION(3B) // Delete2
		do_delete2(r);
		break;
		ACTION(94) // With
		{
			action_data d(s.operands, s.operand_length);
			// The block's length is counted from the next action: with next_pc at 120 and a length
			// of 30, the entry ends at 150.
			const int block = d.u16();
			if (d.bad())
				return then::bad_operands;
			env->ensure_stack(1);
			const as_value val = env->pop();
			// The loop sees the block open in the with stack.
			if (r.with_stack.size() < 8)
				r.with_stack.push_back(with_stack_entry(val.to_object(), s.next_pc + block));
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
