// The interpreter's movie-control actions: frames, play state, targets,
// dragging, clips and properties (no fast paths: none of them is hot).
#include "dispatch.h"

#include "flash/as_standard_member.h"
#include "flash/character.h"

#include <cmath>

namespace flash
{
namespace actions
{

namespace
{

// The frame value is popped before the target is looked up, so the stack ends one value shorter
// even when there is no target to move. The play state changes only after a jump was requested: an
// unknown label that is not a number either, or a value that is neither string nor number, leaves
// the target as it was.
void do_goto_frame2(run& r, bool play)
{
	as_environment* env = r.env;
	env->ensure_stack(1);
	const as_value frame = env->pop();
	character* target = env->get_target();
	if (!target)
		return;
	bool jumped = false;
	if (frame.is_string()) {
		const fl_string label = frame.to_tu_string();
		if (target->goto_labeled_frame(label.c_str()))
			jumped = true;
		else {
			// A string is tried as a label first, so a label that looks like a number wins over
			// the frame of that number. Failing that, the fraction is cut off before the
			// conversion: 7.9 asks for frame 7.
			double number;
			if (string_to_number(&number, label.c_str())) {
				target->goto_frame(as_value(std::trunc(number)).to_int());
				jumped = true;
			}
		}
	} else if (frame.is_number()) {
		target->goto_frame(frame.to_int());
		jumped = true;
	}
	if (jumped)
		target->set_play_state(play ? character::PLAY : character::STOP);
}

// From the top the stack holds the path, the lock flag and the constrain flag, then, only when
// constrain is true, y1, x1, y0 and x0. So the action takes 3 values or 7, and the third decides
// which.
void do_start_drag(run& r)
{
	as_environment* env = r.env;
	env->ensure_stack(3);
	const as_value path = env->top(0);
	// Converted through a copy, because converting a value that is not a plain number or boolean
	// can run script, which may move the stack under a reference.
	const bool lock = as_value(env->top(1)).to_bool();
	const bool constrain = as_value(env->top(2)).to_bool();
	drag_state state;
	state.m_lock_center = lock;
	state.m_bound = constrain;
	int pops = 3;
	if (constrain) {
		env->ensure_stack(7);
		state.m_bound_x0 = as_value(env->top(6)).to_float();
		state.m_bound_y0 = as_value(env->top(5)).to_float();
		state.m_bound_x1 = as_value(env->top(4)).to_float();
		state.m_bound_y1 = as_value(env->top(3)).to_float();
		pops = 7;
	}
	character* ch = cast_to<character>(env->find_target(path));
	if (!ch)
		log_error("error: start_drag of invalid target '%s'.\n", path.to_string());
	// Dropped before the checks below, so a bad path or a missing root still leaves the stack
	// balanced.
	env->drop(pops);
	character* target = env->get_target();
	character* root = target ? target->get_root_movie() : nullptr;
	if (ch && root) {
		// The drag is kept on the root movie of the current target, not on the dragged character;
		// EndDrag stops it through the root in the same way.
		state.m_character = ch;
		root->set_drag_state(state);
	}
}

} // namespace

// Frames, play state, targets, dragging, clips and properties.
GROUP(movie_control)
{
	constexpr action_group here = action_group::movie_control;
	as_environment* env = r.env;
	// Shared by the cases with operands. Each must call reset before reading, since the fields
	// hold no value until then.
	action_data d;
	switch (action) {
		ACTION(04) // NextFrame
		if (character* t = env->get_target())
			t->goto_frame(t->get_current_frame() + 1);
		break;
		ACTION(05) // PrevFrame
		if (character* t = env->get_target())
			t->goto_frame(t->get_current_frame() - 1);
		break;
		ACTION(06) // Play
		if (character* t = env->get_target())
			t->set_play_state(character::PLAY);
		break;
		ACTION(07) // Stop
		if (character* t = env->get_target())
			t->set_play_state(character::STOP);
		break;
		ACTION(08) // ToggleQuality
		// PENDING(render): one render quality only; the toggle is logged and ignored.
		todo(action);
		break;
		ACTION(09) // StopSounds
		// PENDING(sound): no sound handler is installed, so no movie sound plays to stop.
		break;
		ACTION(81) // GotoFrame
		{
			d.reset(s.operands, s.operand_length);
			const int frame = d.u16();
			if (d.bad())
				return then::bad_operands;
			if (character* t = env->get_target())
				t->goto_frame(frame);
			break;
		}
		ACTION(8C) // GotoLabel
		{
			d.reset(s.operands, s.operand_length);
			const char* label = d.str();
			if (d.bad())
				return then::bad_operands;
			if (character* t = env->get_target())
				t->goto_labeled_frame(label);
			break;
		}
		// The frame is taken off and not looked at, and no actions are skipped: the script runs on
		// as if the frame had loaded.
		ACTION(8D) // WaitForFrame2
		env->ensure_stack(1);
		env->drop(1);
		break;
		ACTION(9E) // Call
		{
			env->ensure_stack(1);
			const as_value frame = env->pop();
			if (character* t = env->get_target())
				t->call_frame_actions(frame);
			break;
		}
		ACTION(9F) // GotoFrame2
		{
			d.reset(s.operands, s.operand_length);
			const uint8_t play = d.u8();
			if (d.bad())
				return then::bad_operands;
			do_goto_frame2(r, play != 0);
			break;
		}
		ACTION(8B) // SetTarget
		{
			d.reset(s.operands, s.operand_length);
			const char* path = d.str();
			if (d.bad())
				return then::bad_operands;
			env->set_target(as_value(path), r.entry_target.get_ptr());
			break;
		}
		// Differs from SetTarget only in where the path comes from: the stack here, the operands
		// there.
		ACTION(20) // SetTarget2
		{
			env->ensure_stack(1);
			const as_value path = env->pop();
			env->set_target(path, r.entry_target.get_ptr());
			break;
		}
		ACTION(27) // StartDrag
		do_start_drag(r);
		break;
		ACTION(28) // EndDrag
		if (character* t = env->get_target())
			if (character* root = t->get_root_movie())
				root->stop_drag();
		break;
		ACTION(24) // CloneSprite
		{
			// Source, name and depth lie in that order with depth on top. All three are copied out
			// before the drop, so the variable lookup below can't disturb them.
			env->ensure_stack(3);
			const as_value source = env->top(2);
			const fl_string name = as_value(env->top(1)).to_tu_string();
			const int depth = as_value(env->top(0)).to_int();
			env->drop(3);
			character* ch = cast_to<character>(source.to_object());
			// A source that is not itself a character is taken as text and looked up as a
			// variable, through the with stack too.
			if (!ch)
				ch = cast_to<character>(env->get_variable(source.to_tu_string(), r.with_stack).to_object());
			if (ch)
				ch->clone_display_object(name, depth);
			break;
		}
		ACTION(25) // RemoveSprite
		{
			env->ensure_stack(1);
			const as_value path = env->pop();
			character* ch = cast_to<character>(env->find_target(path));
			// Removal goes through the parent's display list, so a character with no parent, or
			// whose parent is no sprite, stays.
			character* parent = ch ? ch->get_parent() : nullptr;
			if (parent && parent->is(AS_SPRITE))
				parent->remove_display_object(ch);
			break;
		}
		ACTION(22) // GetProperty
		{
			env->ensure_stack(2);
			character* ch = cast_to<character>(env->find_target(as_value(env->top(1))));
			const as_value val = ch ? get_property(ch, as_value(env->top(0)).to_int()) : as_value();
			// Two values become one: the property number is dropped and the result overwrites the
			// target path. A path that finds no character gives undefined.
			env->drop(1);
			env->top(0) = val;
			break;
		}
		ACTION(23) // SetProperty
		{
			env->ensure_stack(3);
			const as_value val = env->top(0);
			const int property = as_value(env->top(1)).to_int();
			character* ch = cast_to<character>(env->find_target(as_value(env->top(2))));
			env->drop(3);
			if (ch)
				set_property(ch, property, val);
			break;
		}
	}
	return then::check;
}

} // namespace actions
} // namespace flash
