#pragma once
// The common base of everything on the stage, and of the shared definitions
// they are built from. A character is a script object with a place in the
// display tree (a weak parent, a name, a depth), a local transform (matrix,
// colour transform, effect) that it may share with the place record that put it
// there, cached world transforms, and the script-visible standard members that
// read and write them (_x, _alpha, _name, ...). Transforms are shared read-only
// until changed: a change copies into the character's private block, never
// through a shared pointer. The base answers the timeline, display-list, drag
// and mouse operations inertly (nothing happens, -1, null); movie clips, buttons
// and text fields override them.
#include "base/smart_ptr.h"
#include "flash/as_object.h"
#include "flash/types.h"

namespace flash
{

class action_buffer;
class character;
class execute_tag;
class movie_definition;
class root;
class stream;
struct event_id;
struct swf_event;

// A display tree nests at most this many characters: deeper placements are
// refused, so walks over the tree (advancing, drawing, world transforms) stay
// within the native stack whatever a movie or a script builds.
const int MAX_DISPLAY_NESTING = 256;

// Counts the changes, in every movie, to the display lists' members and order
// and to the characters' names: what is kept about a display tree's shape (the
// menu layer's path index) holds while the count stands still.
uint64_t display_tree_version();
void note_display_tree_change();

// A shared, read-only definition: a dictionary entry of a movie.
class character_def : public as_object_interface
{
public:
	static const int class_number = AS_CHARACTER_DEF;

	explicit character_def(player* owner);
	bool is(int n) const override { return n == AS_CHARACTER_DEF; }

	virtual void display(character* instance) {}
	// A point in the definition's own coordinates (twips).
	virtual bool point_test_local(float x, float y) { return false; }
	virtual void get_bound(rect* bound) {}
	// A generic character of this definition.
	virtual character* create_character_instance(character* parent, int id);
	virtual void csm_textsetting(stream* in, int tag_type) {}
	// The class constructor the definition itself names for an instance (none).
	virtual as_function* instanciate_class(character* instance) { return nullptr; }

	void set_registered_class_constructor(as_function* ctor);
	as_function* get_registered_class_constructor() const;
	// Makes the instance an object of the registered class and runs the
	// constructor on it; nothing without a constructor.
	void instanciate_registered_class(character* instance);
	player* get_player() const { return m_player.get_ptr(); }
	int get_id() const { return m_id; }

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

// What a display callback gets: the character and its world transforms.
struct render_state
{
	character* m_character;
	const matrix* m_world_matrix;
	const cxform* m_world_cxform;
};
typedef void (*display_callback)(const render_state& state, void* user);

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
	~character() override;
	bool is(int n) const override { return n == AS_CHARACTER || as_object::is(n); }

	// Own members first, then the standard names a character answers.
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;
	// Clears the need-advance flag.
	void advance(float delta_time) override;

	character* get_parent() const { return m_parent.get_ptr(); }
	void set_parent(character* parent) { m_parent = parent; }
	const fl_string& get_name() const { return m_name; }
	void set_name(const fl_string& name)
	{
		m_name = name;
		note_display_tree_change();
	}
	int get_id() const { return m_id; }
	uint16_t get_depth() const { return m_depth; }
	void set_depth(uint16_t depth) { m_depth = depth; }
	uint16_t get_clip_depth() const { return m_clip_depth; }
	void set_clip_depth(uint16_t depth) { m_clip_depth = depth; }
	float get_ratio() const { return m_ratio; }
	void set_ratio(float ratio) { m_ratio = ratio; }
	bool has_mouse_handler() const { return m_has_mouse_handler; }
	void set_has_mouse_handler(bool on) { m_has_mouse_handler = on; }
	bool get_visible() const { return m_visible; }
	void set_visible(bool on) { m_visible = on; }
	bool get_need_advance() const { return m_need_advance; }
	// Sets the need-advance flag here and on every ancestor.
	void notify_need_advance();
	// "/" for a main timeline, else the parent's path and the name ("noname"
	// when unnamed).
	fl_string get_target_path() const;
	// The characters above this one (0 for a main timeline).
	int get_nesting_level() const;

	// Local transforms. The const forms share the given value (null: the
	// identity); the others copy it into the private block.
	const matrix& get_matrix() const { return *m_matrix; }
	const cxform& get_cxform() const { return *m_cxform; }
	const effect& get_effect() const { return *m_effect; }
	void set_matrix(const matrix& m);
	void set_cxform(const cxform& cx);
	void set_effect(const effect& e);
	void set_const_matrix(const matrix* m);
	void set_const_cxform(const cxform* cx);
	void set_const_effect(const effect* e);
	// Whether the transform lives in the private block (not shared).
	bool owns_matrix() const { return m_custom && m_matrix == &m_custom->m_matrix; }
	bool owns_cxform() const { return m_custom && m_cxform == &m_custom->m_cxform; }
	bool owns_effect() const { return m_custom && m_effect == &m_custom->m_effect; }

	// World transforms, brought up to date from the top-most changed ancestor.
	const matrix& get_world_matrix();
	const cxform& get_world_cxform();
	virtual void update_world_matrix();
	virtual void update_world_cxform();

	// In the parent's coordinates (twips): the definition's bound through the
	// local matrix.
	virtual void get_bound(rect* bound);
	// Twips; 0 for an empty bound.
	float get_width();
	float get_height();

	void set_display_callback(display_callback callback, void* user);
	void do_display_callback();
	virtual void display() {}

	// Mouse: coordinates in the parent's space, twips.
	virtual character* get_topmost_mouse_entity(float x, float y) { return nullptr; }
	virtual bool hit_test(float x, float y) { return false; }
	virtual bool can_handle_mouse_event() { return false; }
	virtual bool has_keypress_event() { return false; }
	virtual bool get_track_as_menu() const { return false; }
	// Asked of the parent (zeros without one).
	virtual void get_mouse_state(int* x, int* y, int* buttons);
	virtual void get_drag_state(drag_state* state);
	virtual void set_drag_state(const drag_state& state) {}
	virtual void stop_drag() {}
	// Moves the character under the mouse when the root drags it.
	void do_mouse_drag();

	virtual float get_pixel_scale() { return 1.0f; }
	virtual character_def* get_character_def() { return nullptr; }
	// Asked of the parent; none without one.
	virtual movie_definition* get_movie_definition();
	virtual character* get_root_movie();
	virtual root* get_root();
	virtual character_def* find_exported_resource(const fl_string& symbol);

	virtual bool is_enabled() const { return true; }
	virtual bool get_accept_anim_moves() const { return true; }
	virtual int get_current_frame() const { return -1; }
	virtual int get_frame_count() const { return -1; }
	virtual int get_loading_frame() const { return -1; }
	virtual bool has_looped() const { return false; }
	virtual void goto_frame(int target_frame) {}
	virtual bool goto_labeled_frame(const char* label) { return false; }
	virtual void set_play_state(play_state state) {}
	virtual play_state get_play_state() const { return STOP; }
	virtual void call_frame_actions(const as_value& frame_spec) {}
	virtual void execute_frame_tags(int frame, bool state_only) {}
	virtual execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) { return nullptr; }
	virtual void add_action_buffer(const action_buffer* buffer) {}
	virtual void do_actions() {}
	virtual character* clone_display_object(const fl_string& newname, int depth) { return nullptr; }

	// Display-list operations (place records, scripts); only movie clips hold a
	// display list.
	virtual character* add_display_object(uint16_t character_id, const fl_string& name,
	                                      const array<swf_event*>* event_handlers, uint16_t depth,
	                                      bool replace_if_depth_is_occupied, const cxform* color_transform,
	                                      const matrix* m, const effect* e, float ratio, uint16_t clip_depth)
	{
		return nullptr;
	}
	virtual void move_display_object(uint16_t depth, const cxform* color_transform, const matrix* m, const effect* e,
	                                 float ratio, uint16_t clip_depth)
	{
	}
	virtual void replace_display_object(uint16_t character_id, const fl_string& name, uint16_t depth,
	                                    const cxform* color_transform, const matrix* m, const effect* e, float ratio,
	                                    uint16_t clip_depth)
	{
	}
	virtual void replace_display_object(character* ch, const fl_string& name, uint16_t depth,
	                                    const cxform* color_transform, const matrix* m, const effect* e, float ratio,
	                                    uint16_t clip_depth)
	{
	}
	virtual void remove_display_object(uint16_t depth, int id) {}
	virtual void remove_display_object(character* ch) {}
	virtual void clear_display_objects() {}
	virtual character* replace_me(character_def* def) { return nullptr; }
	virtual character* replace_me(movie_definition* def) { return nullptr; }

	virtual void set_background_color(const rgba& color) {}
	virtual void set_background_alpha(float alpha) {}
	virtual float get_background_alpha() const { return 1.0f; }
	virtual int get_movie_version() { return 0; }
	virtual int get_movie_width() { return 0; }
	virtual int get_movie_height() { return 0; }
	virtual float get_movie_fps() { return 0.0f; }

private:
	struct custom
	{
		SWF_ALLOCATION_OPERATORS

		cxform m_cxform;
		matrix m_matrix;
		effect m_effect;
		display_callback m_display_callback = nullptr;
		void* m_display_callback_user = nullptr;
	};

	custom* get_custom();
	// Standard members.
	bool read_standard_member(int member, as_value* val);
	bool write_standard_member(int member, const as_value& val);

	weak_ptr<character> m_parent;
	fl_string m_name;
	int m_id;
	const cxform* m_cxform;
	const matrix* m_matrix;
	const effect* m_effect;
	custom* m_custom;
	cxform m_world_cxform;
	matrix m_world_matrix;
	float m_ratio;
	uint16_t m_depth;
	uint16_t m_clip_depth;
	bool m_world_matrix_dirty;
	bool m_world_cxform_dirty;
	bool m_visible;
	bool m_has_mouse_handler;
	bool m_need_advance;
};

} // namespace flash
