/*
 * The base of whatever stands on the display tree: placement, colour, bounds, dragging and the
 * built-in script properties. A character points at shared identity values or at a caller's
 * constants until it is given values of its own, which live in a block allocated on first use.
 * Changing the matrix or colour transform sets a dirty flag, and the world versions are computed
 * when next asked for. Questions a character cannot answer, such as its root or the mouse state,
 * climb through its parents. Script reads and writes arrive by name and are turned into changes
 * through the same setters.
 */
#include "flash/character.h"

#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/generic_character.h"
#include "flash/player.h"
#include "flash/render.h"

#include <cmath>

namespace flash
{

namespace
{
// Only ever counted up, so two equal readings mean that no change was noted between them.
uint64_t s_display_tree_version = 0;
} // namespace

uint64_t display_tree_version() { return s_display_tree_version; }

void note_display_tree_change() { ++s_display_tree_version; }

character_def::character_def(player* owner) : m_id(-1), m_player(owner) {}

character* character_def::create_character_instance(character* parent, int id)
{
	return new generic_character(get_player(), this, parent, id);
}

void character_def::set_registered_class_constructor(as_function* ctor) { m_registered_class_constructor = ctor; }

as_function* character_def::get_registered_class_constructor() const
{
	return m_registered_class_constructor.get_ptr();
}

// The constructor is resolved through the first instance that needs it and kept for later ones.
// When there is none, the instance stays as it is.
void character_def::instanciate_registered_class(character* instance)
{
	if (!m_registered_class_constructor.get_ptr())
		m_registered_class_constructor = instanciate_class(instance);
	smart_ptr<as_function> ctor(m_registered_class_constructor.get_ptr());
	if (!ctor || !instance)
		return;
	// The constructor is script and may drop the instance from the tree; this reference keeps it
	// alive through the call. The this pointer and prototype are set first so that the constructor
	// finds them in place.
	smart_ptr<character> hold(instance);
	const as_value ctor_value(ctor.get_ptr());
	instance->set_this_ptr(instance);
	instance->create_proto(ctor_value);
	as_environment env(instance->get_player());
	call_method(ctor_value, &env, as_value(instance), 0, env.get_top_index());
}

character::character(player* owner, character* parent, int id)
    : as_object(owner),
      m_parent(parent),
      m_id(id),
      m_cxform(&cxform::identity),
      m_matrix(&matrix::identity),
      m_effect(&effect::identity),
      m_custom(nullptr),
      m_ratio(0.0f),
      m_depth(0),
      m_clip_depth(0),
      m_world_matrix_dirty(true),
      m_world_cxform_dirty(true),
      m_visible(true),
      m_has_mouse_handler(false),
      m_need_advance(true)
{
	// Balanced by the destructor. This count belongs to the player, so an instance without one is
	// not counted.
	if (owner)
		owner->count_character(1);
}

character::~character()
{
	if (player* owner = get_player())
		owner->count_character(-1);
	delete m_custom;
}

// Only clears the flag that notify_need_advance() sets on this character and all its ancestors.
void character::advance(float) { m_need_advance = false; }

void character::notify_need_advance()
{
	// Parents are held weakly; the walk holds nothing and only sets flags.
	for (character* ch = this; ch; ch = ch->get_parent())
		ch->m_need_advance = true;
}

// This and the lookups below pass the question to the parent; the end of the chain answers null.
character* character::get_root_movie()
{
	character* parent = get_parent();
	return parent ? parent->get_root_movie() : nullptr;
}

root* character::get_root()
{
	character* parent = get_parent();
	return parent ? parent->get_root() : nullptr;
}

movie_definition* character::get_movie_definition()
{
	character* parent = get_parent();
	return parent ? parent->get_movie_definition() : nullptr;
}

character_def* character::find_exported_resource(const fl_string& symbol)
{
	character* parent = get_parent();
	return parent ? parent->find_exported_resource(symbol) : nullptr;
}

void character::get_mouse_state(int* x, int* y, int* buttons)
{
	if (character* parent = get_parent()) {
		parent->get_mouse_state(x, y, buttons);
		return;
	}
	*x = 0;
	*y = 0;
	*buttons = 0;
}

// Without a parent the state is left as the caller made it.
void character::get_drag_state(drag_state* state)
{
	if (character* parent = get_parent())
		parent->get_drag_state(state);
}

fl_string character::get_target_path() const
{
	// Built from the top down, without recursion.
	const character* chain[MAX_DISPLAY_NESTING + 1];
	int count = 0;
	// The bound keeps count within the array, which has one more entry than the nesting limit.
	for (const character* ch = this; ch && count <= MAX_DISPLAY_NESTING; ch = ch->get_parent())
		chain[count++] = ch;
	if (count == 1)
		return fl_string("/");
	fl_string path;
	// Starts at count - 2 because the topmost character is not named in the path. For a root
	// holding a, which holds b, count is 3 and the result is "/a/b"; the root alone gives "/".
	for (int i = count - 2; i >= 0; --i) {
		path += "/";
		path += chain[i]->m_name.length() > 0 ? chain[i]->m_name : fl_string("noname");
	}
	return path;
}

// Counts the ancestors: 0 for a character without a parent, 1 for its children.
int character::get_nesting_level() const
{
	int level = 0;
	for (const character* ch = get_parent(); ch; ch = ch->get_parent())
		++level;
	return level;
}

// The block is freed only by the destructor, so m_matrix, m_cxform and m_effect may point into it
// for the character's whole life.
character::custom* character::get_custom()
{
	if (!m_custom)
		m_custom = new custom;
	return m_custom;
}

void character::set_matrix(const matrix& m)
{
	custom* c = get_custom();
	c->m_matrix = m;
	m_matrix = &c->m_matrix;
	m_world_matrix_dirty = true;
}

void character::set_cxform(const cxform& cx)
{
	custom* c = get_custom();
	c->m_cxform = cx;
	m_cxform = &c->m_cxform;
	m_world_cxform_dirty = true;
}

void character::set_effect(const effect& e)
{
	custom* c = get_custom();
	c->m_effect = e;
	m_effect = &c->m_effect;
}

// Keeps the pointer and copies nothing, so the matrix must outlive its use here. Only the address
// is compared: changing the values behind the same pointer does not mark the world matrix dirty.
// Null selects identity.
void character::set_const_matrix(const matrix* m)
{
	if (!m)
		m = &matrix::identity;
	if (m != m_matrix) {
		m_matrix = m;
		m_world_matrix_dirty = true;
	}
}

void character::set_const_cxform(const cxform* cx)
{
	if (!cx)
		cx = &cxform::identity;
	if (cx != m_cxform) {
		m_cxform = cx;
		m_world_cxform_dirty = true;
	}
}

void character::set_const_effect(const effect* e) { m_effect = e ? e : &effect::identity; }

const matrix& character::get_world_matrix()
{
	character* topmost = nullptr;
	// The walk goes on past the first dirty character, so topmost ends as the one nearest the
	// root. With none dirty, the stored matrix is returned as it is.
	for (character* ch = this; ch; ch = ch->get_parent())
		if (ch->m_world_matrix_dirty)
			topmost = ch;
	if (topmost)
		topmost->update_world_matrix();
	return m_world_matrix;
}

const cxform& character::get_world_cxform()
{
	character* topmost = nullptr;
	for (character* ch = this; ch; ch = ch->get_parent())
		if (ch->m_world_cxform_dirty)
			topmost = ch;
	if (topmost)
		topmost->update_world_cxform();
	return m_world_cxform;
}

void character::update_world_matrix()
{
	character* parent = get_parent();
	// The parent's matrix comes first and this one is concatenated to it; the other order would
	// place the character wrongly. Asking through get_world_matrix() brings the parent up to date
	// before its value is used.
	m_world_matrix = parent ? parent->get_world_matrix() : matrix::identity;
	m_world_matrix.concatenate(*m_matrix);
	m_world_matrix_dirty = false;
}

void character::update_world_cxform()
{
	character* parent = get_parent();
	m_world_cxform = parent ? parent->get_world_cxform() : cxform::identity;
	// Comparing addresses saves the multiplication for the common case of no colour change.
	if (m_cxform != &cxform::identity)
		m_world_cxform.concatenate(*m_cxform);
	m_world_cxform_dirty = false;
}

// The result is in the parent's space, since the definition's bound is passed through this
// character's own matrix.
void character::get_bound(rect* bound)
{
	character_def* def = get_character_def();
	if (!def)
		return;
	rect local = rect::empty();
	def->get_bound(&local);
	// A definition without a bound leaves the rectangle as it was.
	if (local.m_x_min > local.m_x_max || local.m_y_min > local.m_y_max)
		return;
	m_matrix->transform(&local);
	*bound = local;
}

float character::get_width()
{
	rect bound = rect::empty();
	get_bound(&bound);
	const float w = bound.m_x_max - bound.m_x_min;
	// When get_bound() leaves the empty rectangle, its minimum exceeds its maximum and the
	// difference is negative; that counts as zero width.
	return w > 0.0f ? w : 0.0f;
}

float character::get_height()
{
	rect bound = rect::empty();
	get_bound(&bound);
	const float h = bound.m_y_max - bound.m_y_min;
	return h > 0.0f ? h : 0.0f;
}

void character::set_display_callback(display_callback callback, void* user)
{
	custom* c = get_custom();
	c->m_display_callback = callback;
	c->m_display_callback_user = user;
}

void character::do_display_callback()
{
	if (!m_custom || !m_custom->m_display_callback)
		return;
	// The renderer's begin and end calls must stay paired around the callback, so nothing may
	// return between them.
	if (s_render_handler)
		s_render_handler->begin_display_callback();
	render_state state;
	state.m_character = this;
	state.m_world_matrix = &get_world_matrix();
	state.m_world_cxform = &get_world_cxform();
	m_custom->m_display_callback(state, m_custom->m_display_callback_user);
	if (s_render_handler)
		s_render_handler->end_display_callback();
}

void character::do_mouse_drag()
{
	drag_state state;
	get_drag_state(&state);
	// Goes on only for the character being dragged, and only when the drag is locked to its
	// centre.
	if (state.m_character.get_ptr() != this || !state.m_lock_center)
		return;
	int x = 0, y = 0, buttons = 0;
	get_mouse_state(&x, &y, &buttons);
	matrix parent_inverse;
	// The mouse is in stage pixels but a position is stored in the parent's space, so the point
	// goes through the inverse of the parent's world matrix. There are 20 units to a pixel: a
	// mouse x of 100 enters as 2000.
	if (character* parent = get_parent())
		parent_inverse.set_inverse(parent->get_world_matrix());
	point local;
	parent_inverse.transform(&local, point(float(x) * 20.0f, float(y) * 20.0f));
	// Works on a copy because m_matrix may point at a shared constant; set_matrix() then stores it
	// and marks it dirty.
	matrix m = *m_matrix;
	m.m_[0][2] = local.m_x;
	m.m_[1][2] = local.m_y;
	set_matrix(m);
}

// A member on the object hides a built-in property of the same name when read. Writing goes the
// other way: set_member() tries the built-in property first.
bool character::get_member(const fl_stringi& name, as_value* val)
{
	if (get_object_member(name, val))
		return true;
	return read_standard_member(flash::get_standard_member(name), val);
}

bool character::read_standard_member(int member, as_value* val)
{
	switch (member) {
	case M_X: val->set_double(m_matrix->m_[0][2] / 20.0); return true;
	case M_Y: val->set_double(m_matrix->m_[1][2] / 20.0); return true;
	case M_XSCALE: val->set_double(m_matrix->get_x_scale() * 100.0); return true;
	case M_YSCALE: val->set_double(m_matrix->get_y_scale() * 100.0); return true;
	case M_ALPHA: val->set_double(m_cxform->m_[3][0] * 100.0); return true;
	case M_VISIBLE: val->set_bool(m_visible); return true;
	// Width and height lose their fraction: a bound 250 units wide is 12.5 pixels and reads as 12.
	case M_WIDTH: val->set_int(truncate_to_int(get_width() / 20.0f)); return true;
	case M_HEIGHT: val->set_int(truncate_to_int(get_height() / 20.0f)); return true;
	case M_ROTATION: val->set_double(m_matrix->get_rotation() * 57.295776f); return true;
	case M_TARGET: val->set_tu_string(get_target_path()); return true;
	case M_NAME: val->set_tu_string(m_name); return true;
	case M_DROPTARGET: val->set_string("/_root"); return true;
	case M_URL: val->set_string("flash"); return true;
	case M_HIGHQUALITY: val->set_bool(true); return true;
	case M_FOCUSRECT: val->set_bool(false); return true;
	case M_SOUNDBUFTIME: val->set_double(0.0); return true;
	case M_XMOUSE:
	case M_YMOUSE: {
		int x = 0, y = 0, buttons = 0;
		get_mouse_state(&x, &y, &buttons);
		point local;
		// Gives the mouse in this character's own space, so the value depends on its scale and
		// rotation as well as its position.
		get_world_matrix().transform_by_inverse(&local, point(float(x) * 20.0f, float(y) * 20.0f));
		val->set_double((member == M_XMOUSE ? local.m_x : local.m_y) / 20.0);
		return true;
	}
	case M_PARENT:
	case MDOT2: val->set_as_object(get_parent()); return true;
	case M_THIS:
	case MDOT: val->set_as_object(this); return true;
	case M_ROOT:
	case M_LEVEL0: val->set_as_object(get_root_movie()); return true;
	case M_GLOBAL: val->set_as_object(get_global()); return true;
	default: return false;
	}
}

bool character::set_member(const fl_stringi& name, const as_value& val)
{
	if (write_standard_member(flash::get_standard_member(name), val))
		return true;
	return as_object::set_member(name, val);
}

// True means the name was taken, not that something changed. Values that are refused or ignored
// also answer true, which keeps set_member() from storing them as ordinary members.
bool character::write_standard_member(int member, const as_value& val)
{
	switch (member) {
	case M_X:
	case M_Y: {
		matrix m = *m_matrix;
		m.m_[member == M_X ? 0 : 1][2] = float(val.to_number() * 20.0);
		set_matrix(m);
		return true;
	}
	case M_XSCALE:
	case M_YSCALE: {
		matrix m = *m_matrix;
		const float scale = float(val.to_number() / 100.0);
		const float x_scale = member == M_XSCALE ? scale : m.get_x_scale();
		const float y_scale = member == M_YSCALE ? scale : m.get_y_scale();
		// The matrix holds scale and rotation together, so the parts that should stay are read
		// back and written again with the new one.
		m.set_scale_rotation(x_scale, y_scale, m.get_rotation());
		set_matrix(m);
		return true;
	}
	case M_ALPHA: {
		cxform cx = *m_cxform;
		cx.m_[3][0] = float(val.to_number() / 100.0);
		set_cxform(cx);
		return true;
	}
	case M_VISIBLE: m_visible = val.to_bool(); return true;
	case M_WIDTH:
	case M_HEIGHT: {
		const float target = val.to_float();
		// Turns away NaN, infinities, zero, subnormal and negative sizes before they can reach the
		// division below.
		if (!std::isnormal(target) || target <= 0.0f)
			return true;
		const float current = (member == M_WIDTH ? get_width() : get_height()) / 20.0f;
		// An empty character has no size to scale.
		if (current <= 0.0f)
			return true;
		matrix m = *m_matrix;
		float x_scale = m.get_x_scale();
		float y_scale = m.get_y_scale();
		// Scales by target over current: a width of 50 set to 100 divides x_scale by 0.5 and so
		// doubles it.
		if (member == M_WIDTH)
			x_scale = x_scale / (current / target);
		else
			y_scale = y_scale / (current / target);
		m.set_scale_rotation(x_scale, y_scale, m.get_rotation());
		set_matrix(m);
		return true;
	}
	case M_ROTATION: {
		matrix m = *m_matrix;
		// Script gives degrees and the matrix takes radians: 90 becomes about 1.5708.
		m.set_scale_rotation(m.get_x_scale(), m.get_y_scale(), float(val.to_number() * 3.1415927 / 180.0));
		set_matrix(m);
		return true;
	}
	case M_NAME: set_name(val.to_tu_string()); return true;
	// Accepted and dropped; reading them back gives the fixed answers of read_standard_member().
	case M_HIGHQUALITY:
	case M_FOCUSRECT:
	case M_SOUNDBUFTIME: return true;
	default: return false;
	}
}

} // namespace flash
