#pragma once
// The common base of everything on the stage and of the shared definitions they
// are built from, as far as the interpreter reaches them: a character has a
// parent, a name and a depth, and answers the timeline, display-list and drag
// operations that actions call. The base answers each one inertly (nothing
// happens, -1, null); movie clips, buttons and text fields override them.
// PENDING(flash): transforms, world transforms, bounds and the drawing state
// of a character, and the standard members that read them (_x, _alpha, ...).
#include "base/smart_ptr.h"
#include "flash/as_object.h"

namespace flash
{

class character;

// A shared, read-only definition (a movie's dictionary entry).
class character_def : public as_object_interface
{
public:
	static const int class_number = AS_CHARACTER_DEF;

	explicit character_def(player* owner);
	bool is(int n) const override { return n == AS_CHARACTER_DEF; }

	void set_registered_class_constructor(as_function* ctor);
	as_function* get_registered_class_constructor() const;
	player* get_player() const { return m_player.get_ptr(); }

	int m_id;

private:
	weak_ptr<as_function> m_registered_class_constructor;
	weak_ptr<player> m_player;
};

// What StartDrag hands the root movie.
struct drag_state
{
	drag_state() : m_lock_center(false), m_bound(false), m_bound_x0(0), m_bound_y0(0), m_bound_x1(1), m_bound_y1(1) {}

	smart_ptr<character> m_character;
	bool m_lock_center;
	bool m_bound;
	float m_bound_x0;
	float m_bound_y0;
	float m_bound_x1;
	float m_bound_y1;
};

class character : public as_object
{
public:
	static const int class_number = AS_CHARACTER;

	enum play_state
	{
		PLAY = 0,
		STOP = 1,
	};

	character(player* owner, character* parent, int id);
	bool is(int n) const override { return n == AS_CHARACTER || as_object::is(n); }

	// Own members first, then the standard names a character answers.
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;

	character* get_parent() const { return m_parent.get_ptr(); }
	void set_parent(character* parent) { m_parent = parent; }
	const fl_string& get_name() const { return m_name; }
	void set_name(const fl_string& name) { m_name = name; }
	int get_id() const { return m_id; }
	uint16_t get_depth() const { return m_depth; }
	void set_depth(uint16_t depth) { m_depth = depth; }
	bool has_mouse_handler() const { return m_has_mouse_handler; }
	void set_has_mouse_handler(bool on) { m_has_mouse_handler = on; }
	bool get_visible() const { return m_visible; }
	void set_visible(bool on) { m_visible = on; }
	// "/" for a main timeline, else the parent's path and the name ("noname"
	// when unnamed).
	fl_string get_target_path() const;

	// Asked of the parent; none without one.
	virtual character* get_root_movie();
	virtual character_def* find_exported_resource(const fl_string& symbol);

	virtual bool is_enabled() const { return true; }
	virtual int get_current_frame() const { return -1; }
	virtual int get_frame_count() const { return -1; }
	virtual void goto_frame(int target_frame) {}
	virtual bool goto_labeled_frame(const char* label) { return false; }
	virtual void set_play_state(play_state state) {}
	virtual play_state get_play_state() const { return STOP; }
	virtual void call_frame_actions(const as_value& frame_spec) {}
	virtual void clone_display_object(const fl_string& newname, int depth) {}
	virtual void remove_display_object(character* ch) {}
	virtual void clear_display_objects() {}
	virtual void set_drag_state(const drag_state& state) {}
	virtual void stop_drag() {}

private:
	weak_ptr<character> m_parent;
	fl_string m_name;
	int m_id;
	uint16_t m_depth;
	bool m_visible;
	bool m_has_mouse_handler;
};

} // namespace flash
