// A movie clip's instance: its timeline, display list and script side.
// Sections, in order: limits of goto passes and nested blends; construction and
// references; members; playback (frames, gotos, actions, the frame's advance);
// display list; clip operations (duplicate, remove, attach, depths); mouse and hit
// tests; bounds and drawing; through the root (the movie's own services); script
// variables.
#include "flash/sprite_instance.h"

#include "base/log.h"
#include "base/player_hooks.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/as_standard_member.h"
#include "flash/event_id.h"
#include "flash/execute_tag.h"
#include "flash/movie_def_impl.h"
#include "flash/place_object.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/root.h"
#include "flash/sprite_definition.h"
#include "render/canvas.h"
#include "script_state.h"
#include "text/edit_text.h"

#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace flash
{

// --- limits of goto passes and nested blends ---------------------------------
namespace
{
// Gotos queued by goto actions run in at most this many passes per advance.
const int MAX_GOTO_PASSES = 12;

// Clips nested in one drawing pass that set a blend mode; only the outermost
// applies.
int s_blend_mode_depth = 0;

// Native code that runs script again from inside script (a clip advanced as it
// is attached, frame actions called by script) counts as a call, so such
// re-entries nest no deeper than script-function calls may.
class nested_script
{
public:
	// Entering may be refused, so callers must test entered() and skip the script when it is
	// false. The destructor gives a level back only if one was taken, which keeps the count
	// balanced.
	nested_script() : m_entered(script_state::enter_call()) {}
	~nested_script()
	{
		if (m_entered)
			script_state::leave_call();
	}
	nested_script(const nested_script&) = delete;
	nested_script& operator=(const nested_script&) = delete;
	bool entered() const { return m_entered; }

private:
	bool m_entered;
};

} // namespace

// --- construction and references ---------------------------------------------
sprite_instance::sprite_instance(player* owner, movie_definition_sub* def, root* r, character* parent, int id)
    : character(owner, parent, id),
      m_def(def),
      m_root(r),
      m_init_actions_executed(nullptr),
      m_as_environment(nullptr),
      m_frame_scripts(nullptr),
      m_current_frame(0),
      m_play_state(PLAY),
      m_has_enter_frame_handler(false),
      m_enabled(true),
      m_first_advance_done(false)
{
	// The flags exist only for a definition with init actions, one per frame; execute_frame_tags
	// takes a null array as nothing to do.
	if (def->has_init_actions()) {
		m_init_actions_executed = new array<bool>;
		m_init_actions_executed->resize(def->get_frame_count());
		for (int i = 0; i < m_init_actions_executed->size(); ++i)
			(*m_init_actions_executed)[i] = false;
	}
	if (owner) {
		owner->set_alive(this);
		set_ctor(owner->get_movieclip_ctor());
	}
}

sprite_instance::~sprite_instance()
{
	delete m_frame_scripts;
	delete m_init_actions_executed;
	delete m_as_environment;
}

as_environment* sprite_instance::get_environment()
{
	if (!m_as_environment) {
		m_as_environment = new as_environment(get_player());
		m_as_environment->set_target(this);
	}
	return m_as_environment;
}

// Empties the clip without destroying it: children, drawing layer, frame scripts and queued
// actions go, while the environment object stays with its contents cleared.
void sprite_instance::drop_references()
{
	if (m_as_environment)
		m_as_environment->clear_all();
	m_display_list.release_all();
	m_canvas = nullptr;
	m_frame_script = nullptr;
	if (m_frame_scripts)
		m_frame_scripts->clear();
	m_action_list.clear();
	m_goto_action_list.clear();
	character::drop_references();
}

// Pushes the script objects this clip refers to onto work without following them further. A new
// field that holds such a reference belongs here and in drop_references, or the walk misses it.
void sprite_instance::reachable_objects(array<as_object*>* work)
{
	m_display_list.add_children(work);
	if (m_as_environment)
		m_as_environment->reachable_objects(work);
	if (m_canvas)
		work->push_back(m_canvas.get_ptr());
	if (m_frame_script)
		work->push_back(m_frame_script.get_ptr());
	if (m_frame_scripts)
		for (hash<int, smart_ptr<as_function>>::iterator it = m_frame_scripts->begin(); !it.is_end(); ++it)
			if (it->second)
				work->push_back(it->second.get_ptr());
	character::reachable_objects(work);
}

void sprite_instance::clear_own_refs(as_object* target, array<as_object*>* work)
{
	// Children stay in the list; only their own references to target go.
	m_display_list.add_children(work);
	if (m_as_environment)
		m_as_environment->clear_own_refs(target, work);
	if (m_canvas.get_ptr() == target)
		m_canvas = nullptr;
	if (m_frame_script.get_ptr() == target)
		m_frame_script = nullptr;
	character::clear_own_refs(target, work);
}

// Asked before a child is created. The child would sit one level below this clip, hence the plus
// one: with a limit of 10, a clip at level 8 may take children and one at level 9 may not. Without
// a player only this depth limit applies.
bool sprite_instance::may_hold_children() const
{
	if (get_nesting_level() + 1 >= MAX_DISPLAY_NESTING) {
		log_warning("display tree deeper than %d characters: placement refused\n", MAX_DISPLAY_NESTING);
		return false;
	}
	player* owner = get_player();
	return !owner || owner->may_add_character();
}

// --- members -----------------------------------------------------------------

bool sprite_instance::get_member(const fl_stringi& name, as_value* val)
{
	// The order decides who wins: a child hides a base class member of the same name, which hides
	// a builtin method, which hides the frame properties.
	if (character* child = m_display_list.get_character_by_name_i(name)) {
		val->set_as_object(child);
		return true;
	}
	if (character::get_member(name, val))
		return true;
	if (get_builtin(BUILTIN_SPRITE_METHOD, name, val))
		return true;
	int frame_value;
	switch (get_standard_member(name)) {
	// Script counts frames from 1, so index 0 reads as 1.
	case M_CURRENTFRAME: frame_value = m_current_frame + 1; break;
	case M_TOTALFRAMES: frame_value = get_frame_count(); break;
	case M_FRAMESLOADED: frame_value = get_loading_frame(); break;
	case M_ENABLED: val->set_bool(m_enabled); return true;
	default: return false;
	}
	if (frame_value < 0)
		val->set_undefined();
	else
		val->set_int(frame_value);
	return true;
}

bool sprite_instance::set_member(const fl_stringi& name, const as_value& val)
{
	if (get_standard_member(name) == M_ENABLED) {
		m_enabled = val.to_bool();
		return true;
	}
	return character::set_member(name, val);
}

void sprite_instance::enumerate(as_environment* env)
{
	character::enumerate(env);
	for (int i = 0; i < m_display_list.size(); ++i) {
		const fl_string& name = m_display_list.get_character(i)->get_name();
		if (name.length() > 0)
			env->push(as_value(name));
	}
}

// Goes by the member's name alone. The onEnterFrame flag only makes advance try the event, since
// on_event looks the handler up again; the mouse flag lets can_handle_mouse_event accept the clip.
void sprite_instance::notify_set_member(const fl_stringi& name, const as_value&)
{
	const char* text = name.c_str();
	if (std::strcmp(text, "onEnterFrame") == 0) {
		m_has_enter_frame_handler = true;
		// A clip that had gone quiet must run its new handler.
		notify_need_advance();
		return;
	}
	if (text[0] != 'o' || text[1] != 'n')
		return;
	static const char* const mouse_handlers[] = {"onKeyPress", "onRelease",        "onDragOver", "onDragOut",
	                                             "onPress",    "onReleaseOutside", "onRollout",  "onRollover"};
	for (const char* handler : mouse_handlers)
		if (fl_string::stricmp(text, handler) == 0) {
			set_has_mouse_handler(true);
			return;
		}
}

bool sprite_instance::on_event(const event_id& id)
{
	smart_ptr<sprite_instance> hold(this);
	as_value method;
	// Goes past this class's own get_member, so a child or builtin method that bears the handler's
	// name is not taken for a handler.
	if (!as_object::get_member(id.get_function_name(), &method))
		return false;
	as_environment* env = get_environment();
	int nargs = 0;
	if (id.m_args) {
		nargs = id.m_args->size();
		// Pushed from last to first, so that the first argument lies on top, where the index
		// passed below points: a, b, c are pushed as c, b, a. The same number must be dropped
		// after the call, or the stack would grow with each event.
		for (int i = nargs - 1; i >= 0; --i)
			env->push((*id.m_args)[i]);
	}
	flash::call_method(method, env, as_value(this), nargs, env->get_top_index());
	env->drop(nargs);
	return true;
}

// --- playback ----------------------------------------------------------------

void sprite_instance::run_action_list(as_environment* env, array<const action_buffer*>* list)
{
	// The queue is copied and emptied before it runs, so a script that queues more actions or goes
	// to another frame does not change the array being walked.
	const array<const action_buffer*> running = *list;
	list->clear();
	execute_actions(env, running);
}

void sprite_instance::run_goto_actions()
{
	// Each pass may fill the queue again, as when a goto's actions hold another goto. Two frames
	// that send the clip to each other would never finish, so the passes are limited; what is left
	// waits for the next advance.
	for (int pass = 0; m_goto_action_list.size() > 0; ++pass) {
		if (pass >= MAX_GOTO_PASSES) {
			log_warning("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)\n");
			break;
		}
		run_action_list(get_environment(), &m_goto_action_list);
	}
}

// One step of the clip, in a fixed order: on the first call class registration and the load event,
// then dragging, waiting goto actions, the next frame's tags, the enter-frame event, queued
// actions, and last the children. A script at one stage can change the frame or play state that
// later stages see. A clip with nothing left to do is not announced again and goes quiet until
// notify_need_advance is called.
void sprite_instance::advance(float delta_time)
{
	smart_ptr<sprite_instance> hold(this);
	if (!m_first_advance_done) {
		m_def->instanciate_registered_class(this);
		on_event(event_id(event_id::LOAD));
	} else if (!get_visible())
		return;

	bool need_advance = m_goto_action_list.size() > 0;
	do_mouse_drag();
	run_goto_actions();

	if (m_play_state == PLAY) {
		const int frame_count = get_frame_count();
		if (frame_count > 1)
			need_advance = true;
		const int previous = m_current_frame;
		// The first advance stays on the current frame. With 3 frames, index 2 steps to 3 and
		// wraps to 0. With a single frame, 0 steps to 1 and wraps to 0, which equals previous, so
		// its tags are not run again.
		if (m_first_advance_done && ++m_current_frame >= frame_count)
			m_current_frame = 0;
		if (m_current_frame != previous) {
			if (m_current_frame == 0 && frame_count > 1) {
				// Back at the start: what frame 0 does not place goes.
				array<int> depths;
				const array<execute_tag*>& playlist = m_def->get_playlist(0);
				for (int i = 0; i < playlist.size(); ++i) {
					// The depth sits in the upper 16 bits, so a key of 196615 gives depth 3. The
					// unsigned cast keeps depths from 32768 up from turning negative.
					const int key = playlist[i]->get_depth_id_of_replace_or_add_tag();
					if (key != -1)
						depths.push_back(int(uint32_t(key) >> 16));
				}
				if (depths.size() == 0)
					m_display_list.clear();
				else
					m_display_list.clear_unaffected(depths);
			}
			execute_frame_tags(m_current_frame, false);
			need_advance = true;
		}
	}

	if (m_has_enter_frame_handler && m_first_advance_done) {
		on_event(event_id(event_id::ENTER_FRAME));
		need_advance = true;
	}

	// Checked before do_actions, which empties both.
	if (m_action_list.size() > 0 || m_frame_script)
		need_advance = true;
	do_actions();

	if (m_display_list.advance(delta_time))
		need_advance = true;
	m_first_advance_done = true;
	character::advance(delta_time);
	if (need_advance)
		notify_need_advance();
}

void sprite_instance::do_actions()
{
	if (m_action_list.size() > 0) {
		smart_ptr<sprite_instance> hold(this);
		run_action_list(get_environment(), &m_action_list);
	}
	if (m_frame_script) {
		const as_value script(m_frame_script.get_ptr());
		// Cleared before the call, so it runs once, and a script that a goto inside the call sets
		// is kept for the next run.
		m_frame_script = nullptr;
		as_environment* env = get_environment();
		flash::call_method(script, env, as_value(this), 0, env->get_top_index());
	}
}

void sprite_instance::do_actions(const array<const action_buffer*>& buffers)
{
	smart_ptr<sprite_instance> hold(this);
	execute_actions(get_environment(), buffers);
}

// The queue keeps the bare pointer, so the buffer must outlive its stay there.
void sprite_instance::add_action_buffer(const action_buffer* buffer) { m_action_list.push_back(buffer); }

// Runs a frame's init actions the first time the frame comes up, then its tags, then arms its
// registered script. With state_only the tags only apply their state, but init actions run even
// then. m_current_frame is left alone; callers set it.
void sprite_instance::execute_frame_tags(int frame, bool state_only)
{
	smart_ptr<sprite_instance> hold(this);
	if (m_init_actions_executed && frame >= 0 && frame < m_init_actions_executed->size() &&
	    !(*m_init_actions_executed)[frame])
	{
		const array<execute_tag*>* init_actions = m_def->get_init_actions(frame);
		if (init_actions && init_actions->size() > 0) {
			for (int i = 0; i < init_actions->size(); ++i)
				(*init_actions)[i]->execute(this);
			(*m_init_actions_executed)[frame] = true;
		}
	}
	const array<execute_tag*>& playlist = m_def->get_playlist(frame);
	for (int i = 0; i < playlist.size(); ++i) {
		if (state_only)
			playlist[i]->execute_state(this);
		else
			playlist[i]->execute(this);
	}
	set_frame_script(frame);
}

// Undoes a frame from its last tag to its first, so that each tag meets the display list as it had
// left it.
void sprite_instance::execute_frame_tags_reverse(int frame)
{
	smart_ptr<sprite_instance> hold(this);
	const array<execute_tag*>& playlist = m_def->get_playlist(frame);
	for (int i = playlist.size() - 1; i >= 0; --i)
		playlist[i]->execute_state_reverse(this, frame);
}

void sprite_instance::execute_remove_tags(int frame)
{
	const array<execute_tag*>& playlist = m_def->get_playlist(frame);
	for (int i = 0; i < playlist.size(); ++i)
		if (playlist[i]->is_remove_tag())
			playlist[i]->execute_state(this);
}

// Searches back from the frame before the given one, and within a frame from the last tag, so the
// most recent placement wins. Null means there was no earlier one.
execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int id)
{
	// Must be packed like the tags' own keys: depth 3 and id 7 give 3 * 65536 + 7 = 196615.
	// Masking the id keeps a negative one from spilling into the depth bits.
	const int key = int((uint32_t(depth) << 16) | (uint32_t(id) & 0xFFFFu));
	for (int f = frame - 1; f >= 0; --f) {
		const array<execute_tag*>& playlist = m_def->get_playlist(f);
		for (int i = playlist.size() - 1; i >= 0; --i)
			if (playlist[i]->is_place_tag() && playlist[i]->get_depth_id_of_replace_or_add_tag() == key)
				return playlist[i];
	}
	return nullptr;
}

// Brings the display list to another frame without playing through. Going from 2 to 5 applies
// frames 3 and 4 as state only and runs 5 in full; going from 5 to 2 reverses 5, 4 and 3, then
// runs 2 in full. The clip ends stopped, even when the target is out of range or already current,
// so a caller that wants it to play must set PLAY afterwards.
void sprite_instance::goto_frame(int target_frame)
{
	if (target_frame < 0 || target_frame >= get_frame_count() || target_frame == m_current_frame) {
		m_play_state = STOP;
		return;
	}
	smart_ptr<sprite_instance> hold(this);
	// Waiting actions of the frame being left still run, ahead of the target's, when an advance
	// empties this queue. The assignment replaces what an earlier goto left in it.
	m_goto_action_list = m_action_list;
	m_action_list.clear();
	if (target_frame < m_current_frame) {
		for (int f = m_current_frame; f > target_frame; --f)
			execute_frame_tags_reverse(f);
	} else {
		for (int f = m_current_frame + 1; f < target_frame; ++f)
			execute_frame_tags(f, true);
	}
	// Drops whatever the passed frames queued, so that only the target frame's actions follow.
	m_action_list.clear();
	execute_frame_tags(target_frame, false);
	m_current_frame = target_frame;
	m_play_state = STOP;
	for (int i = 0; i < m_action_list.size(); ++i)
		m_goto_action_list.push_back(m_action_list[i]);
	m_action_list.clear();
	notify_need_advance();
}

namespace
{
// The frame index of a frame number (from 1); the bottom of the integer range
// stays there instead of overflowing.
int frame_index(double number)
{
	// A fraction is cut off first: 3.7 becomes 3 and then index 2. Number 0 gives -1, which the
	// callers treat as out of range.
	const int n = as_value(std::trunc(number)).to_int();
	return n == INT_MIN ? n : n - 1;
}
} // namespace

void sprite_instance::goto_frame(const fl_string& target_frame)
{
	double number;
	// Text that reads as a number is taken as a frame number even if a label is spelled the same:
	// "3" goes to index 2. An unknown label changes nothing, while a number out of range stops the
	// clip.
	if (string_to_number(&number, target_frame.c_str()))
		goto_frame(frame_index(number));
	else
		goto_labeled_frame(target_frame.c_str());
}

bool sprite_instance::goto_labeled_frame(const char* label)
{
	const int frame = get_frameid_from_label(label);
	if (frame < 0)
		return false;
	goto_frame(frame);
	return true;
}

int sprite_instance::get_frameid_from_label(const char* label)
{
	int frame = -1;
	return m_def->get_labeled_frame(label, &frame) ? frame : -1;
}

// Announces the clip as well, since a stopped one may have gone quiet and would not start moving
// by itself.
void sprite_instance::set_play_state(play_state state)
{
	m_play_state = uint8_t(state);
	notify_need_advance();
}

// Runs another frame's actions at once without going there; its other tags are left out. A string
// is tried as a label first and as a number second, the reverse of goto_frame.
void sprite_instance::call_frame_actions(const as_value& frame_spec)
{
	int frame = -1;
	if (!frame_spec.is_string() || !m_def->get_labeled_frame(frame_spec.to_string(), &frame))
		frame = frame_index(frame_spec.to_number());
	if (frame < 0 || frame >= get_frame_count()) {
		log_error("error: call_frame('%s') -- unknown frame\n", frame_spec.to_string());
		return;
	}
	nested_script nesting;
	if (!nesting.entered())
		return;
	smart_ptr<sprite_instance> hold(this);
	// Actions already waiting stay in front, untouched. With 2 waiting and 3 added, first is 2,
	// and slot 2 is taken out and run three times. Each buffer leaves the list before it runs, so
	// a nested call does not run it again.
	const int first = m_action_list.size();
	const array<execute_tag*>& playlist = m_def->get_playlist(frame);
	for (int i = 0; i < playlist.size(); ++i)
		if (playlist[i]->is_action_tag())
			playlist[i]->execute(this);
	while (m_action_list.size() > first && !script_state::is_stopped()) {
		const action_buffer* buffer = m_action_list[first];
		m_action_list.remove(first);
		buffer->execute(get_environment());
	}
	// When script was stopped, buffers not yet run are dropped. A goto may have emptied the list
	// meanwhile, so the size is never raised above what is there.
	m_action_list.resize(first < m_action_list.size() ? first : m_action_list.size());
}

// A script for the frame the clip stands on is armed at once and runs with the next do_actions,
// not only on the next visit.
void sprite_instance::add_script(int frame, as_function* func)
{
	if (frame < 0 || frame >= get_frame_count())
		return;
	if (!m_frame_scripts)
		m_frame_scripts = new hash<int, smart_ptr<as_function>>;
	m_frame_scripts->set(frame, func);
	if (frame == m_current_frame)
		set_frame_script(frame);
}

void sprite_instance::set_frame_script(int frame)
{
	smart_ptr<as_function> script;
	if (m_frame_scripts)
		m_frame_scripts->get(frame, &script);
	m_frame_script = script;
}

// --- display list ------------------------------------------------------------

character* sprite_instance::add_display_object(uint16_t character_id, const fl_string& name,
                                               const array<swf_event*>* event_handlers, uint16_t depth,
                                               bool replace_if_depth_is_occupied, const cxform* color_transform,
                                               const matrix* m, const effect* e, float ratio, uint16_t clip_depth)
{
	// A null result can mean an unknown id, a refused placement, or a character already at this
	// depth that was merely moved, so callers cannot read it as failure.
	character_def* def = m_def->get_character_def(character_id);
	if (!def) {
		log_error("sprite::add_display_object(): unknown cid = %d\n", character_id);
		return nullptr;
	}
	// The same id and name at this depth means the character is there already: it keeps its state
	// and only its placement is updated. No child is added, so this comes before the limit check.
	character* existing = m_display_list.get_character_at_depth(depth);
	if (existing && existing->get_id() == character_id && existing->get_name() == name) {
		move_display_object(depth, color_transform, m, e, ratio, clip_depth);
		return nullptr;
	}
	if (!may_hold_children())
		return nullptr;
	smart_ptr<character> ch(def->create_character_instance(this, character_id));
	ch->set_name(name);
	// Handlers are set before the construct event is sent below, or its handler would not be
	// found.
	if (event_handlers)
		for (int i = 0; i < event_handlers->size(); ++i) {
			const swf_event* ev = (*event_handlers)[i];
			ch->set_member(ev->m_event.get_function_name(), ev->m_method);
		}
	m_display_list.add_display_object(ch.get_ptr(), depth, replace_if_depth_is_occupied, color_transform, m, e, ratio,
	                                  clip_depth);
	ch->on_event(event_id(event_id::CONSTRUCT));
	return ch.get_ptr();
}

void sprite_instance::move_display_object(uint16_t depth, const cxform* color_transform, const matrix* m,
                                          const effect* e, float ratio, uint16_t clip_depth)
{
	m_display_list.move_display_object(depth, color_transform, m, e, ratio, clip_depth);
}

void sprite_instance::replace_display_object(uint16_t character_id, const fl_string& name, uint16_t depth,
                                             const cxform* color_transform, const matrix* m, const effect* e,
                                             float ratio, uint16_t clip_depth)
{
	// Both refusals return before the list is touched, so the old character stays in place.
	character_def* def = m_def->get_character_def(character_id);
	if (!def) {
		log_error("sprite::replace_display_object(): unknown cid = %d\n", character_id);
		return;
	}
	if (!may_hold_children())
		return;
	smart_ptr<character> ch(def->create_character_instance(this, character_id));
	replace_display_object(ch.get_ptr(), name, depth, color_transform, m, e, ratio, clip_depth);
}

void sprite_instance::replace_display_object(character* ch, const fl_string& name, uint16_t depth,
                                             const cxform* color_transform, const matrix* m, const effect* e,
                                             float ratio, uint16_t clip_depth)
{
	smart_ptr<character> hold(ch);
	if (name.length() > 0)
		ch->set_name(name);
	m_display_list.replace_display_object(ch, depth, color_transform, m, e, ratio, clip_depth);
}

void sprite_instance::remove_display_object(uint16_t depth, int id) { m_display_list.remove_display_object(depth, id); }

void sprite_instance::remove_display_object(character* ch) { m_display_list.remove_display_object(ch); }

void sprite_instance::remove_display_object(const fl_string& name)
{
	if (character* ch = m_display_list.get_character_by_name(name))
		remove_display_object(ch->get_depth(), ch->get_id());
}

void sprite_instance::clear_display_objects() { m_display_list.clear(); }

// An empty depth gives -1, but attached clips carry that id too, so the result alone does not
// prove the depth free.
int sprite_instance::get_id_at_depth(int depth) const
{
	character* ch = m_display_list.get_character_at_depth(depth);
	return ch ? ch->get_id() : -1;
}

// --- clip operations ---------------------------------------------------------

sprite_instance* sprite_instance::add_empty_movieclip(const char* name, int depth)
{
	if (!may_hold_children())
		return nullptr;
	// With a null movie the definition's constructor supplies the single empty frame. The new clip
	// keeps the definition after this pointer goes.
	smart_ptr<sprite_definition> def(new sprite_definition(get_player(), nullptr));
	smart_ptr<sprite_instance> clip(new sprite_instance(get_player(), def.get_ptr(), get_root(), this, 0));
	clip->set_name(name);
	m_display_list.add_display_object(clip.get_ptr(), uint16_t(depth), true, nullptr, nullptr, nullptr, 0.0f, 0);
	return clip.get_ptr();
}

character* sprite_instance::create_text_field(const char* name, int depth, int x, int y, int width, int height)
{
	if (!may_hold_children())
		return nullptr;
	smart_ptr<edit_text_character_def> def(new edit_text_character_def(get_player(), width, height));
	smart_ptr<character> field(def->create_character_instance(this, 0));
	field->set_name(name);
	m_display_list.add_display_object(field.get_ptr(), uint16_t(depth), true, nullptr, nullptr, nullptr, 0.0f, 0);
	matrix m;
	// Positions come in pixels and are stored in twips, 20 to the pixel: x = 10 moves the field by
	// 200.
	m.concatenate_translation(float(x) * 20.0f, float(y) * 20.0f);
	field->set_matrix(m);
	return field.get_ptr();
}

sprite_instance* sprite_instance::attach_movie(const char* symbol, const char* name, int depth)
{
	sprite_definition* def = cast_to<sprite_definition>(find_exported_resource(symbol));
	if (!def || !may_hold_children())
		return nullptr;
	smart_ptr<sprite_instance> clip(new sprite_instance(get_player(), def, get_root(), this, -1));
	clip->set_name(name);
	m_display_list.add_display_object(clip.get_ptr(), uint16_t(depth), true, nullptr, nullptr, nullptr, 0.0f, 0);
	// The new clip starts with this clip's own transforms, as copies (this clip's
	// may change or go).
	clip->set_cxform(get_cxform());
	clip->set_matrix(get_matrix());
	clip->set_effect(get_effect());
	// The first advance runs here, so the registered class and load event are dealt with before
	// the caller gets the clip. A load handler that attaches clips comes back through here; at the
	// call limit this advance is left out, and the clip catches up later, for example in display.
	nested_script nesting;
	if (nesting.entered())
		clip->advance(1.0f);
	return clip.get_ptr();
}

character* sprite_instance::clone_display_object(const fl_string& newname, int depth)
{
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	if (!parent) {
		log_error("can't clone _root\n");
		return nullptr;
	}
	if (!parent->may_hold_children())
		return nullptr;
	// The -1 of an attached clip carries over to its copy; other ids become 0.
	const int id = get_id() == -1 ? -1 : 0;
	smart_ptr<sprite_instance> clip(new sprite_instance(get_player(), m_def.get_ptr(), get_root(), parent, id));
	// The drawing is copied by value into the clone's own canvas, so later drawing in one clip
	// leaves the other alone. Testing m_canvas first avoids creating a canvas just to copy it.
	if (m_canvas)
		if (canvas* source = cast_to<canvas>(m_canvas->get_character_def()))
			if (canvas* copy = clip->get_canvas())
				*copy = *source;
	clip->set_name(newname);
	parent->m_display_list.add_display_object(clip.get_ptr(), uint16_t(depth), true, nullptr, nullptr, nullptr,
	                                          get_ratio(), get_clip_depth());
	clip->set_cxform(get_cxform());
	clip->set_matrix(get_matrix());
	clip->set_effect(get_effect());
	copy_to(clip.get_ptr());
	return clip.get_ptr();
}

canvas* sprite_instance::get_canvas()
{
	// Made on first use and then held twice, by the display list and by m_canvas, so clear_canvas
	// has to undo both. The result is the definition, which takes the drawing, not the placed
	// character.
	if (!m_canvas) {
		smart_ptr<canvas> def(new canvas(get_player()));
		smart_ptr<character> ch(def->create_character_instance(this, -1));
		// The drawing layer draws in this clip's own space: its transforms stay
		// the identities (this clip's own would apply twice).
		m_display_list.add_display_object(ch.get_ptr(), uint16_t(get_highest_depth()), true, nullptr, nullptr, nullptr,
		                                  0.0f, 0);
		m_canvas = ch;
	}
	return cast_to<canvas>(m_canvas->get_character_def());
}

void sprite_instance::clear_canvas()
{
	if (m_canvas)
		remove_display_object(m_canvas.get_ptr());
	m_canvas = nullptr;
}

// The newcomer takes over name, depth, ratio and clip depth. A root movie has no parent clip and
// is refused here; the overload for whole movies has the player adopt a new root instead.
character* sprite_instance::replace_me(character_def* def)
{
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	if (!parent) {
		log_error("character can't replace _root\n");
		return nullptr;
	}
	smart_ptr<character> ch(def->create_character_instance(parent, 0));
	ch->set_name(get_name());
	parent->m_display_list.replace_display_object(ch.get_ptr(), get_depth(), nullptr, nullptr, nullptr, get_ratio(),
	                                              get_clip_depth());
	return ch.get_ptr();
}

character* sprite_instance::replace_me(movie_definition* def)
{
	movie_definition_sub* movie = cast_to<movie_definition_sub>(def);
	if (!movie)
		return nullptr;
	sprite_instance* parent = cast_to<sprite_instance>(get_parent());
	if (!parent) {
		smart_ptr<root> new_root = def->create_instance();
		if (!new_root)
			return nullptr;
		if (player* owner = get_player())
			owner->adopt_root(new_root.get_ptr());
		return new_root->get_root_movie();
	}
	smart_ptr<sprite_instance> clip(new sprite_instance(get_player(), movie, get_root(), parent, -1));
	clip->set_name(get_name());
	parent->m_display_list.replace_display_object(clip.get_ptr(), get_depth(), nullptr, nullptr, nullptr, get_ratio(),
	                                              get_clip_depth());
	return clip.get_ptr();
}

// --- mouse and hit tests -----------------------------------------------------

character* sprite_instance::get_topmost_mouse_entity(float x, float y)
{
	if (!get_visible())
		return nullptr;
	point local;
	// The point comes in the parent's space, while children expect it in this clip's, hence the
	// inverse.
	get_matrix().transform_by_inverse(&local, point(x, y));
	bool found = false;
	character* latest = nullptr;
	character* handling = nullptr;
	for (int i = m_display_list.size() - 1; i >= 0; --i) {
		character* ch = m_display_list.get_character(i);
		if (!ch || !ch->get_visible())
			continue;
		character* entity = ch->get_topmost_mouse_entity(local.m_x, local.m_y);
		latest = entity;
		if (entity) {
			found = true;
			if (entity->can_handle_mouse_event()) {
				handling = entity;
				break;
			}
		}
		// A child named hitzone ends the search: children before it in the list are not asked.
		if (ch->get_name() == "hitzone")
			break;
	}
	if (!found)
		return nullptr;
	// A clip that handles the mouse itself answers in place of its children, even those with
	// handlers, but only once the point has hit one of them.
	if (can_handle_mouse_event())
		return this;
	return handling ? handling : latest;
}

namespace
{
bool is_empty_bound(const rect& r) { return r.m_x_min > r.m_x_max || r.m_y_min > r.m_y_max; }

// The character's bound in world coordinates (through its parent's world
// matrix); false when it has none.
bool world_bound(character* ch, rect* bound)
{
	*bound = rect::empty();
	// The bound comes back in the parent's space, so the parent's world matrix is the one to
	// apply; the character's own would count its matrix twice.
	ch->get_bound(bound);
	if (is_empty_bound(*bound))
		return false;
	if (character* parent = ch->get_parent())
		parent->get_world_matrix().transform(bound);
	return true;
}
} // namespace

// Makes one of two tests. Without shape_flag the point is held against the world box, edges
// included and visibility ignored. With it, an invisible clip is missed, and the point is taken
// through the inverse matrix to the visible children until one reports a hit.
bool sprite_instance::hit_test(float x, float y, bool shape_flag)
{
	if (!shape_flag) {
		rect bound;
		return world_bound(this, &bound) && x >= bound.m_x_min && x <= bound.m_x_max && y >= bound.m_y_min &&
		       y <= bound.m_y_max;
	}
	if (!get_visible())
		return false;
	point local;
	get_matrix().transform_by_inverse(&local, point(x, y));
	for (int i = 0; i < m_display_list.size(); ++i) {
		character* ch = m_display_list.get_character(i);
		if (ch->get_visible() && ch->hit_test(local.m_x, local.m_y))
			return true;
	}
	return false;
}

// Boxes that only touch count as a hit: if one ends at 10 and the other starts at 10, 10 < 10 is
// false and they are not apart. A character without a bound hits nothing.
bool sprite_instance::hit_test(character* other)
{
	rect a, b;
	if (!other || !world_bound(this, &a) || !world_bound(other, &b))
		return false;
	return !(a.m_x_max < b.m_x_min || b.m_x_max < a.m_x_min || a.m_y_max < b.m_y_min || b.m_y_max < a.m_y_min);
}

bool sprite_instance::can_handle_mouse_event()
{
	return is_enabled() && (has_mouse_handler() || sprite_can_handle_mouse_event_callback(this));
}

bool sprite_instance::has_keypress_event()
{
	as_value handler;
	return get_member("onKeyPress", &handler);
}

bool sprite_instance::is_enabled() const
{
	if (!m_enabled)
		return false;
	// Asks up the tree, so one disabled ancestor disables the clips below it.
	character* parent = get_parent();
	return parent ? parent->is_enabled() : true;
}

// --- bounds and drawing ------------------------------------------------------

void sprite_instance::get_bound(rect* bound)
{
	*bound = rect::empty();
	for (int i = 0; i < m_display_list.size(); ++i) {
		rect child = rect::empty();
		m_display_list.get_character(i)->get_bound(&child);
		// Skips children with no area, such as empty clips and flat lines; the inverted corners of
		// an empty bound would spoil the union. The negated form skips NaN sizes as well.
		if (!(child.width() >= FLT_MIN && child.height() >= FLT_MIN))
			continue;
		get_matrix().transform(&child);
		bound->expand_to_point(child.m_x_min, child.m_y_min);
		bound->expand_to_point(child.m_x_max, child.m_y_max);
	}
}

// This clip goes first, because children build their world matrices on their parent's and would
// otherwise use the outdated one.
void sprite_instance::update_world_matrix()
{
	character::update_world_matrix();
	for (int i = 0; i < m_display_list.size(); ++i)
		m_display_list.get_character(i)->update_world_matrix();
}

void sprite_instance::update_world_cxform()
{
	character::update_world_cxform();
	for (int i = 0; i < m_display_list.size(); ++i)
		m_display_list.get_character(i)->update_world_cxform();
}

void sprite_instance::display()
{
	if (!get_visible())
		return;
	smart_ptr<sprite_instance> hold(this);
	// A clip can be drawn before its first advance; it catches up here, so that the load event
	// comes before the first drawing. That runs script which may remove the clip, hence the
	// reference above.
	if (!m_first_advance_done)
		advance(1.0f);
	if (m_display_list.size() > 0) {
		const int mode = get_effect().m_blend_mode;
		// Only the outermost clip with a mode sets it and resets it to 0. If an inner clip did the
		// same, its reset would end the outer mode while siblings are still to be drawn.
		const bool blending = mode != 0 && s_blend_mode_depth == 0;
		if (blending) {
			++s_blend_mode_depth;
			render::set_blend_mode(mode);
		}
		m_display_list.display();
		if (blending) {
			--s_blend_mode_depth;
			render::set_blend_mode(0);
		}
	}
	do_display_callback();
}

// --- through the root --------------------------------------------------------

root* sprite_instance::get_root() { return m_root.get_ptr(); }

character* sprite_instance::get_root_movie()
{
	if (root* r = get_root())
		return r->get_root_movie();
	return character::get_root_movie();
}

character_def* sprite_instance::find_exported_resource(const fl_string& symbol)
{
	if (character_def* def = m_def->get_exported_resource(symbol))
		return def;
	return character::find_exported_resource(symbol);
}

void sprite_instance::get_mouse_state(int* x, int* y, int* buttons)
{
	if (root* r = get_root())
		r->get_mouse_state(x, y, buttons);
	else
		character::get_mouse_state(x, y, buttons);
}

// Without a root the caller's state is left as it was, so it has to be initialized beforehand.
void sprite_instance::get_drag_state(drag_state* state)
{
	if (root* r = get_root())
		*state = r->get_drag_state();
}

void sprite_instance::set_drag_state(const drag_state& state)
{
	if (root* r = get_root())
		r->set_drag_state(state);
}

void sprite_instance::stop_drag()
{
	if (root* r = get_root())
		r->stop_drag();
}

float sprite_instance::get_pixel_scale()
{
	root* r = get_root();
	return r ? r->get_pixel_scale() : 1.0f;
}

void sprite_instance::set_background_color(const rgba& color)
{
	if (root* r = get_root())
		r->set_background_color(color);
}

float sprite_instance::get_background_alpha() const
{
	root* r = const_cast<sprite_instance*>(this)->get_root();
	return r ? r->get_background_alpha() : 1.0f;
}

void sprite_instance::set_fps(float rate)
{
	if (root* r = get_root())
		r->set_frame_rate(rate);
}

int sprite_instance::get_movie_version()
{
	root* r = get_root();
	return r ? r->get_movie_version() : m_def->get_version();
}

int sprite_instance::get_movie_width()
{
	root* r = get_root();
	return r ? r->get_movie_width() : 0;
}

int sprite_instance::get_movie_height()
{
	root* r = get_root();
	return r ? r->get_movie_height() : 0;
}

float sprite_instance::get_movie_fps()
{
	root* r = get_root();
	return r ? r->get_movie_fps() : 0.0f;
}

namespace
{
// Byte counts belong to a whole movie. A clip made directly from one, as replace_me can do,
// reports that movie; a clip with a sprite definition reports its root's.
movie_def_impl* movie_of(movie_definition_sub* def, root* r)
{
	if (movie_def_impl* movie = cast_to<movie_def_impl>(def))
		return movie;
	return r ? r->get_movie_definition() : nullptr;
}
} // namespace

int sprite_instance::get_loaded_bytes() const
{
	movie_def_impl* movie = movie_of(m_def.get_ptr(), m_root.get_ptr());
	return movie ? movie->get_loaded_bytes() : 0;
}

int sprite_instance::get_file_bytes() const
{
	movie_def_impl* movie = movie_of(m_def.get_ptr(), m_root.get_ptr());
	return movie ? movie->get_file_bytes() : 0;
}

// --- script variables --------------------------------------------------------

namespace
{
// Shared by the narrow and UTF-16 overloads. A null path or value is logged and leaves the
// variable as it was, instead of setting it to undefined.
template <class text>
void set_variable_text(as_environment* env, const char* path, const text* value)
{
	if (!path) {
		log_error("error: NULL path_to_var passed to set_variable()\n");
		return;
	}
	if (!value) {
		log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
		return;
	}
	env->set_variable(path, as_value(value));
}
} // namespace

void sprite_instance::set_variable(const char* path, const char* value)
{
	set_variable_text(get_environment(), path, value);
}

void sprite_instance::set_variable(const char* path, const char16_t* value)
{
	set_variable_text(get_environment(), path, value);
}

// The text lives in one buffer shared by all clips. The next call, on whichever clip, overwrites
// it, so a caller that needs it longer must copy it.
const char* sprite_instance::get_variable(const char* path)
{
	static fl_string s_result;
	s_result = get_environment()->get_variable(path).to_tu_string();
	return s_result.c_str();
}

fl_string sprite_instance::call_method(const char* name, const as_value* args, int nargs)
{
	return flash::call_method(get_environment(), this, name, args, nargs);
}

// A path that does not lead to a character is passed over without a message.
void sprite_instance::attach_display_callback(const char* path, display_callback callback, void* user)
{
	if (character* target = cast_to<character>(get_environment()->get_variable(path).to_object()))
		target->set_display_callback(callback, user);
}

} // namespace flash
