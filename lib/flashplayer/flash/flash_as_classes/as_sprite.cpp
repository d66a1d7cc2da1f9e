/*
 * Holds the native methods that scripts call on movie clips, and the constructor that makes a new
 * clip. The methods find their clip through sprite_getptr, check and convert the arguments, and
 * hand the work to the sprite instance, its display list, its canvas or the root. Without a clip
 * they return quietly. Two conversions recur: script depths are shifted by DEPTH_OFFSET on the way
 * in and back on the way out, and pixels are multiplied by 20 to give twips.
 * sprite_method_map_init ties the script names to the functions.
 */
#include "flash/flash_as_classes/as_sprite.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/display_list.h"
#include "flash/player.h"
#include "flash/root.h"
#include "flash/sprite_definition.h"
#include "flash/sprite_instance.h"
#include "render/canvas.h"

namespace flash
{

namespace
{
const int DEPTH_OFFSET = sprite_instance::SCRIPT_DEPTH_OFFSET;

// The display-list depth of a script depth. Depths are 16-bit, so the sum wraps
// as they do; at the top of the integer range it must not overflow.
int list_depth(const as_value& script_depth) { return int(uint32_t(script_depth.to_int()) + uint32_t(DEPTH_OFFSET)); }

// The clip of the call: its this object, else the environment's target.
sprite_instance* sprite_getptr(const fn_call& fn)
{
	if (sprite_instance* s = cast_to<sprite_instance>(fn.this_ptr))
		return s;
	return fn.env ? cast_to<sprite_instance>(fn.env->get_target_object()) : nullptr;
}

// The call's clip when the argument count suits the method; otherwise null,
// with the method's message in the error log.
sprite_instance* sprite_with_args(const fn_call& fn, bool counted_right, const char* message)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (sprite && !counted_right) {
		log_error("%s", message);
		return nullptr;
	}
	return sprite;
}

// fn.result can be null, so answers are stored only after this check.
void set_result(const fn_call& fn, const as_value& v)
{
	if (fn.result)
		*fn.result = v;
}

// Shared body of gotoAndStop and gotoAndPlay; they differ in the state to set and in the message
// logged when the frame argument is absent.
void goto_and(const fn_call& fn, character::play_state state, const char* message)
{
	sprite_instance* sprite = sprite_with_args(fn, fn.nargs >= 1, message);
	if (!sprite)
		return;
	const as_value frame = fn.arg(0);
	// Other types, such as an object, leave both the frame and the play state untouched.
	if (!frame.is_string() && frame.get_type() != as_value::NUMBER)
		return;
	// A label, or a frame number (from 1) as text.
	sprite->goto_frame(frame.to_tu_string());
	// Set after the jump, so that the requested state holds whatever goto_frame did with it.
	sprite->set_play_state(state);
}

// Copies the init object's members onto the new clip.
void copy_init_object(const as_value& init, character* clip)
{
	// A value that gives no object is ignored, and so is a null clip, which lets callers pass on
	// the outcome of a creation unchecked.
	if (as_object* o = init.to_object())
		if (clip)
			o->copy_to(clip);
}
} // namespace

// The limit is asked for before anything is allocated. When there is no root, or the player
// refuses another character, the result is left untouched.
void as_global_movieclip_ctor(const fn_call& fn)
{
	player* owner = fn.get_player();
	root* r = owner ? owner->get_root() : nullptr;
	// Clips made by script count against the player's characters as placed ones do.
	if (!r || !owner->may_add_character())
		return;
	sprite_definition* def = new sprite_definition(owner, nullptr);
	sprite_instance* clip = new sprite_instance(owner, def, r, r->get_root_movie(), 0);
	set_result(fn, as_value(clip));
}

void sprite_play(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		sprite->set_play_state(character::PLAY);
}

void sprite_stop(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		sprite->set_play_state(character::STOP);
}

void sprite_goto_and_stop(const fn_call& fn)
{
	goto_and(fn, character::STOP, "error: sprite_goto_and_stop needs one arg\n");
}

void sprite_goto_and_play(const fn_call& fn)
{
	goto_and(fn, character::PLAY, "error: sprite_goto_and_play needs one arg\n");
}

void sprite_next_frame(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	if (sprite->get_current_frame() < sprite->get_frame_count())
		sprite->goto_frame(sprite->get_current_frame() + 1);
	sprite->set_play_state(character::STOP);
}

void sprite_prev_frame(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	if (sprite->get_current_frame() > 0)
		sprite->goto_frame(sprite->get_current_frame() - 1);
	// The clip stops even on frame 0, where there is nothing to go back to.
	sprite->set_play_state(character::STOP);
}

void sprite_get_bytes_loaded(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		set_result(fn, as_value(sprite->get_loaded_bytes()));
}

void sprite_get_bytes_total(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		set_result(fn, as_value(sprite->get_file_bytes()));
}

// Moves the clip to another depth or trades places with another character. A number names a depth:
// a free one just takes the clip, an occupied one makes its occupant the partner. An object is the
// partner itself. A trade needs the same parent on both sides, because depths have a meaning only
// within one display list.
void sprite_swap_depths(const fn_call& fn)
{
	sprite_instance* sprite = sprite_with_args(fn, fn.nargs == 1, "swapDepths needs one arg\n");
	if (!sprite)
		return;
	const as_value arg = fn.arg(0);
	smart_ptr<character> other;
	sprite_instance* parent = cast_to<sprite_instance>(sprite->get_parent());
	if (arg.get_type() == as_value::NUMBER) {
		const int depth = list_depth(arg);
		// Without this test the clip would find itself at that depth and become its own partner.
		if (depth == sprite->get_depth())
			return;
		// A clip whose parent is not a sprite has no display list to move in.
		if (!parent) {
			log_error("can't do _root.swapDepths\n");
			return;
		}
		other = parent->get_display_list().get_character_at_depth(depth);
		if (!other) {
			parent->get_display_list().change_character_depth(sprite, depth);
			return;
		}
	} else if (arg.is_object())
		other = cast_to<character>(arg.to_object());
	else {
		log_error("swapDepths has received invalid arg\n");
		return;
	}
	if (!other) {
		log_error("It is impossible to swap NULL character\n");
		return;
	}
	// The object branch arrives here without having checked the parent, so the null test is needed
	// again.
	if (!parent || other->get_parent() != sprite->get_parent()) {
		log_error("MovieClips should have the same parent\n");
		return;
	}
	// With this clip at depth 5 and the partner at 9, the saved 5 goes to the partner after the
	// clip has taken 9. The display list then swaps its entries, so that its order matches the
	// depths the two characters carry.
	const uint16_t depth = sprite->get_depth();
	sprite->set_depth(other->get_depth());
	other->set_depth(depth);
	parent->get_display_list().swap_characters(sprite, other.get_ptr());
}

void sprite_duplicate_movieclip(const fn_call& fn)
{
	sprite_instance* sprite = sprite_with_args(fn, fn.nargs >= 2, "duplicateMovieClip needs 2 or 3 args\n");
	if (!sprite)
		return;
	character* clip = sprite->clone_display_object(fn.arg(0).to_tu_string(), list_depth(fn.arg(1)));
	// The copy needs the finished clone to write to; it happens only with exactly three arguments.
	if (fn.nargs == 3)
		copy_init_object(fn.arg(2), clip);
	set_result(fn, as_value(clip));
}

// Undoes the shift of list_depth. The subtraction is done in int, so a depth below the offset
// comes out negative.
void sprite_get_depth(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		set_result(fn, as_value(int(sprite->get_depth()) - DEPTH_OFFSET));
}

void sprite_create_empty_movieclip(const fn_call& fn)
{
	sprite_instance* sprite = sprite_with_args(fn, fn.nargs == 2, "createEmptyMovieClip needs 2 args\n");
	if (!sprite)
		return;
	set_result(fn, as_value(sprite->add_empty_movieclip(fn.arg(0).to_string(), list_depth(fn.arg(1)))));
}

// The entry is in the parent's display list, so the parent does the removal. A clip whose parent
// is not a sprite stays where it is.
void sprite_remove_movieclip(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	if (sprite_instance* parent = cast_to<sprite_instance>(sprite->get_parent()))
		parent->remove_display_object(static_cast<character*>(sprite));
}

// Has two forms, chosen by the argument count: one argument names a character to test against, two
// or more give a point. The result is set to false first, so the error paths answer too.
void sprite_hit_test(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_bool(false);
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	if (fn.nargs == 1) {
		character* target = fn.env ? cast_to<character>(fn.env->find_target(fn.arg(0))) : nullptr;
		if (!target) {
			log_error("hitTest: can't find target\n");
			return;
		}
		if (fn.result)
			fn.result->set_bool(sprite->hit_test(target));
		return;
	}
	if (fn.nargs >= 2) {
		const as_value x = fn.arg(0);
		const as_value y = fn.arg(1);
		// A coordinate that is not a number counts as 0. The test works in twips, so an x of 10
		// becomes 200.
		const float px = x.get_type() == as_value::NUMBER ? float(x.to_number()) * 20.0f : 0.0f;
		const float py = y.get_type() == as_value::NUMBER ? float(y.to_number()) * 20.0f : 0.0f;
		// The shape flag counts only when there are exactly three arguments.
		const bool shape = fn.nargs == 3 ? fn.arg(2).to_bool() : false;
		if (fn.result)
			fn.result->set_bool(sprite->hit_test(px, py, shape));
		return;
	}
	log_error("hitTest() wrong parameters\n");
}

// The arguments of the call are not read; the root is given just the clip.
void sprite_start_drag(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (root* r = sprite ? sprite->get_root() : nullptr)
		r->start_drag(sprite);
}

void sprite_stop_drag(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	root* r = sprite ? sprite->get_root() : nullptr;
	// Only the clip being dragged can end the drag; a call on another clip leaves it running.
	if (r && r->get_drag_state().m_character.get_ptr() == sprite)
		r->stop_drag();
}

void sprite_loadmovie(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (sprite && fn.nargs >= 1 && fn.env)
		fn.env->load_file(fn.arg(0).to_string(), as_value(sprite));
}

void sprite_unloadmovie(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (sprite && fn.env)
		fn.env->load_file("", as_value(sprite));
}

void sprite_getnexthighestdepth(const fn_call& fn)
{
	// The display list answers its highest depth (16383 when empty) plus 1.
	if (sprite_instance* sprite = sprite_getptr(fn))
		set_result(fn, as_value(sprite->get_highest_depth() - DEPTH_OFFSET));
}

// With a free depth or no argument at all, the answer is a null character, not an untouched
// result.
void sprite_instance_at_depth(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	character* ch = nullptr;
	if (fn.nargs >= 1)
		ch = sprite->get_display_list().get_character_at_depth(list_depth(fn.arg(0)));
	set_result(fn, as_value(ch));
}

void sprite_create_text_field(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (!sprite)
		return;
	// The count must match exactly; otherwise the script receives a null object. The last four
	// arguments, position and size, pass through to_int and so lose their fractions.
	if (fn.nargs != 6) {
		log_error("createTextField: the number of arguments must be 6\n");
		set_result(fn, as_value(static_cast<as_object*>(nullptr)));
		return;
	}
	set_result(fn, as_value(sprite->create_text_field(fn.arg(0).to_string(), list_depth(fn.arg(1)), fn.arg(2).to_int(),
	                                                  fn.arg(3).to_int(), fn.arg(4).to_int(), fn.arg(5).to_int())));
}

void sprite_attach_movie(const fn_call& fn)
{
	sprite_instance* sprite = sprite_with_args(fn, fn.nargs >= 3, "attachMovie needs 3 or 4 args\n");
	if (!sprite)
		return;
	character* clip = sprite->attach_movie(fn.arg(0).to_string(), fn.arg(1).to_string(), list_depth(fn.arg(2)));
	// Runs after attaching, since the members are written onto the new clip; copy_init_object
	// copes with a null clip if attaching failed.
	if (fn.nargs >= 4)
		copy_init_object(fn.arg(3), clip);
	set_result(fn, as_value(clip));
}

// The drawing methods take pixels; the canvas works in twips.
canvas* canvas_of(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	return sprite ? sprite->get_canvas() : nullptr;
}

// Splits a color of the form 0xRRGGBB: 0xFF8000 gives 255, 128 and 0. The casts to uint8_t cut off
// higher bits, so whatever lies above the low 24 bits is ignored. Alpha is full; lineStyle may
// replace it afterwards.
rgba rgb_of(const as_value& value)
{
	const uint32_t rgb = uint32_t(value.to_int());
	return rgba(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
}

void sprite_begin_fill(const fn_call& fn)
{
	// A fill without a color argument is opaque black.
	if (canvas* c = canvas_of(fn))
		c->begin_fill(fn.nargs >= 1 ? rgb_of(fn.arg(0)) : rgba(0, 0, 0, 255));
}

void sprite_end_fill(const fn_call& fn)
{
	if (canvas* c = canvas_of(fn))
		c->end_fill();
}

void sprite_line_to(const fn_call& fn)
{
	// A call with too few arguments ends before the clip is even asked for its canvas.
	if (fn.nargs < 2)
		return;
	if (canvas* c = canvas_of(fn))
		c->line_to(fn.arg(0).to_float() * 20.0f, fn.arg(1).to_float() * 20.0f);
}

void sprite_move_to(const fn_call& fn)
{
	if (fn.nargs < 2)
		return;
	if (canvas* c = canvas_of(fn))
		c->move_to(fn.arg(0).to_float() * 20.0f, fn.arg(1).to_float() * 20.0f);
}

void sprite_curve_to(const fn_call& fn)
{
	if (fn.nargs < 4)
		return;
	// The control point comes first, then the end point of the curve.
	if (canvas* c = canvas_of(fn))
		c->curve_to(fn.arg(0).to_float() * 20.0f, fn.arg(1).to_float() * 20.0f, fn.arg(2).to_float() * 20.0f,
		            fn.arg(3).to_float() * 20.0f);
}

void sprite_line_style(const fn_call& fn)
{
	canvas* c = canvas_of(fn);
	if (!c)
		return;
	// A call without arguments takes the line style away, which is not the same as setting a
	// thickness of 0.
	if (fn.nargs == 0) {
		c->clear_line_style();
		return;
	}
	double thickness = fn.arg(0).to_number();
	// NaN fails the first comparison and becomes 0, so the conversion below stays defined. A
	// thickness of 2.5 gives 50 twips, and the upper limit of 255 gives 5100, which fits 16 bits.
	thickness = thickness > 0.0 ? (thickness < 255.0 ? thickness : 255.0) : 0.0;
	const uint16_t width = uint16_t(unsigned(thickness * 20.0));
	rgba color(0, 0, 0, 255);
	if (fn.nargs >= 2)
		color = rgb_of(fn.arg(1));
	if (fn.nargs >= 3) {
		double alpha = fn.arg(2).to_number();
		// Turns percent into a byte: 50 gives 127.5, cut to 127, and 100 gives 255. Negative
		// values and NaN end up as 0.
		alpha = alpha > 0.0 ? (alpha < 100.0 ? alpha : 100.0) : 0.0;
		color.m_a = uint8_t(alpha / 100.0 * 255.0);
	}
	c->set_line_style(width, color);
}

void sprite_clear(const fn_call& fn)
{
	if (sprite_instance* sprite = sprite_getptr(fn))
		sprite->clear_canvas();
}

void sprite_set_fps(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (sprite && fn.nargs == 1)
		sprite->set_fps(fn.arg(0).to_float());
}

void sprite_add_script(const fn_call& fn)
{
	sprite_instance* sprite = sprite_getptr(fn);
	if (sprite && fn.nargs == 2)
		sprite->add_script(fn.arg(0).to_int(), fn.arg(1).to_function());
}

// Enters the functions in the standard method table for sprites. A new native method needs a row
// in this array before it can be found there by name.
void sprite_method_map_init()
{
	static const struct
	{
		const char* name;
		as_c_function_ptr code;
	} methods[] = {
	    {"play", sprite_play},
	    {"stop", sprite_stop},
	    {"gotoAndStop", sprite_goto_and_stop},
	    {"gotoAndPlay", sprite_goto_and_play},
	    {"nextFrame", sprite_next_frame},
	    {"prevFrame", sprite_prev_frame},
	    {"getBytesLoaded", sprite_get_bytes_loaded},
	    {"getBytesTotal", sprite_get_bytes_total},
	    {"swapDepths", sprite_swap_depths},
	    {"duplicateMovieClip", sprite_duplicate_movieclip},
	    {"getDepth", sprite_get_depth},
	    {"createEmptyMovieClip", sprite_create_empty_movieclip},
	    {"removeMovieClip", sprite_remove_movieclip},
	    {"hitTest", sprite_hit_test},
	    {"startDrag", sprite_start_drag},
	    {"stopDrag", sprite_stop_drag},
	    {"loadMovie", sprite_loadmovie},
	    {"unloadMovie", sprite_unloadmovie},
	    {"getNextHighestDepth", sprite_getnexthighestdepth},
	    {"getInstanceAtDepth", sprite_instance_at_depth},
	    {"createTextField", sprite_create_text_field},
	    {"attachMovie", sprite_attach_movie},
	    {"beginFill", sprite_begin_fill},
	    {"endFill", sprite_end_fill},
	    {"lineTo", sprite_line_to},
	    {"moveTo", sprite_move_to},
	    {"curveTo", sprite_curve_to},
	    {"clear", sprite_clear},
	    {"lineStyle", sprite_line_style},
	    {"setFPS", sprite_set_fps},
	    {"addFrameScript", sprite_add_script},
	};
	method_map* table = new_standard_method_map(BUILTIN_SPRITE_METHOD);
	for (const auto& m : methods)
		table->add(m.name, as_value(m.code));
}

} // namespace flash
