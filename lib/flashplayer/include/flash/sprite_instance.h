#pragma once
// A movie clip: a character that plays a timeline (a sprite definition, or a
// whole movie for a main timeline or a loaded movie) and holds its children in
// a display list. Frame playback runs the frame's tags on the clip, queues the
// frame's actions and runs them at the end of advance; a goto runs the skipped
// frames' display state only (forwards) or undoes frames (backwards) and queues
// the target frame's actions for the start of the next advance, with a guard
// against gotos that call each other forever. The clip also answers script
// member reads (children by name, then members, the MovieClip methods, the frame
// counters), mouse searches and hit tests, and the clip operations scripts call
// (empty clips, text fields, exported symbols, duplicates, loaded movies).
//
// Ownership: the clip counts its definition and its children; its parent and
// root are held weakly. It owns its script environment, whose target is the
// clip itself; that cycle is ended by the garbage collector or by the player's
// teardown (drop_references), never by counting alone.
#include "base/array.h"
#include "base/hash.h"
#include "flash/character.h"
#include "flash/display_list.h"
#include "flash/movie_definition.h"

namespace flash
{

class as_environment;
class as_function;
class canvas;
class root;

class sprite_instance : public character
{
public:
	static const int class_number = AS_SPRITE;

	// Script depths are display-list depths less this.
	static const int SCRIPT_DEPTH_OFFSET = 16384;

	sprite_instance(player* owner, movie_definition_sub* def, root* r, character* parent, int id);
	~sprite_instance() override;
	bool is(int n) const override { return n == AS_SPRITE || character::is(n); }
	const char* _typeof() override { return "movieclip"; }

	// Members.
	bool get_member(const fl_stringi& name, as_value* val) override;
	bool set_member(const fl_stringi& name, const as_value& val) override;
	void enumerate(as_environment* env) override;
	void notify_set_member(const fl_stringi& name, const as_value& val) override;
	bool on_event(const event_id& id) override;
	as_environment* get_environment() override;
	void alive() override { this_alive(); }
	void drop_references() override;

	// Playback.
	void advance(float delta_time) override;
	void execute_frame_tags(int frame, bool state_only) override;
	void execute_frame_tags_reverse(int frame);
	// The latest place or replace record before frame that put (depth, id) there.
	execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;
	void goto_frame(int target_frame) override;
	// A number (1-based, as text) or a label.
	void goto_frame(const fl_string& target_frame);
	bool goto_labeled_frame(const char* label) override;
	int get_frameid_from_label(const char* label);
	void set_play_state(play_state state) override;
	play_state get_play_state() const override { return play_state(m_play_state); }
	void add_action_buffer(const action_buffer* buffer) override;
	void do_actions() override;
	// Runs the buffers at once on this clip's environment.
	void do_actions(const array<const action_buffer*>& buffers);
	void call_frame_actions(const as_value& frame_spec) override;
	void add_script(int frame, as_function* func);
	void set_frame_script(int frame);
	void execute_remove_tags(int frame);
	int get_current_frame() const override { return m_current_frame; }
	int get_frame_count() const override { return m_def->get_frame_count(); }
	int get_loading_frame() const override { return m_def->get_loading_frame(); }

	// Display list.
	character* add_display_object(uint16_t character_id, const fl_string& name, const array<swf_event*>* event_handlers,
	                              uint16_t depth, bool replace_if_depth_is_occupied, const cxform* color_transform,
	                              const matrix* m, const effect* e, float ratio, uint16_t clip_depth) override;
	void move_display_object(uint16_t depth, const cxform* color_transform, const matrix* m, const effect* e,
	                         float ratio, uint16_t clip_depth) override;
	void replace_display_object(uint16_t character_id, const fl_string& name, uint16_t depth,
	                            const cxform* color_transform, const matrix* m, const effect* e, float ratio,
	                            uint16_t clip_depth) override;
	void replace_display_object(character* ch, const fl_string& name, uint16_t depth, const cxform* color_transform,
	                            const matrix* m, const effect* e, float ratio, uint16_t clip_depth) override;
	void remove_display_object(uint16_t depth, int id) override;
	void remove_display_object(character* ch) override;
	void remove_display_object(const fl_string& name);
	void clear_display_objects() override;
	display_list& get_display_list() { return m_display_list; }
	int get_highest_depth() const { return m_display_list.get_highest_depth(); }
	// The character id at exactly that depth, or -1.
	int get_id_at_depth(int depth) const;

	// Clip operations of scripts; null when refused.
	sprite_instance* add_empty_movieclip(const char* name, int depth);
	character* create_text_field(const char* name, int depth, int x, int y, int width, int height);
	sprite_instance* attach_movie(const char* symbol, const char* name, int depth);
	character* clone_display_object(const fl_string& newname, int depth) override;
	// The drawing layer's character, made on first use (null without one).
	// The drawing-API shape, made with its drawing layer on first use.
	canvas* get_canvas();
	void clear_canvas();
	character* replace_me(character_def* def) override;
	character* replace_me(movie_definition* def) override;

	// Mouse and hit tests (twips).
	character* get_topmost_mouse_entity(float x, float y) override;
	bool hit_test(float x, float y) override { return hit_test(x, y, true); }
	bool hit_test(float x, float y, bool shape_flag);
	bool hit_test(character* other);
	bool can_handle_mouse_event() override;
	bool has_keypress_event() override;
	bool is_enabled() const override;

	// Bounds and drawing.
	void get_bound(rect* bound) override;
	void update_world_matrix() override;
	void update_world_cxform() override;
	void display() override;

	// Through the root.
	root* get_root() override;
	character* get_root_movie() override;
	movie_definition* get_movie_definition() override { return m_def.get_ptr(); }
	character_def* get_character_def() override { return m_def.get_ptr(); }
	character_def* find_exported_resource(const fl_string& symbol) override;
	void get_mouse_state(int* x, int* y, int* buttons) override;
	void get_drag_state(drag_state* state) override;
	void set_drag_state(const drag_state& state) override;
	void stop_drag() override;
	float get_pixel_scale() override;
	void set_background_color(const rgba& color) override;
	float get_background_alpha() const override;
	void set_fps(float rate);
	int get_movie_version() override;
	int get_movie_width() override;
	int get_movie_height() override;
	float get_movie_fps() override;
	int get_loaded_bytes() const;
	int get_file_bytes() const;

	// Script variables by path, through this clip's environment.
	void set_variable(const char* path, const char* value);
	void set_variable(const char* path, const char16_t* value);
	const char* get_variable(const char* path);
	fl_string call_method(const char* name, const as_value* args, int nargs);
	void attach_display_callback(const char* path, display_callback callback, void* user);

protected:
	void reachable_objects(array<as_object*>* work) override;
	void clear_own_refs(as_object* target, array<as_object*>* work) override;

private:
	// Whether a clip at this one's level may hold children.
	bool may_hold_children() const;
	void run_goto_actions();
	static void run_action_list(as_environment* env, array<const action_buffer*>* list);

	smart_ptr<movie_definition_sub> m_def;
	weak_ptr<root> m_root;
	display_list m_display_list;
	array<const action_buffer*> m_action_list;
	array<const action_buffer*> m_goto_action_list;
	array<bool>* m_init_actions_executed;
	as_environment* m_as_environment;
	smart_ptr<character> m_canvas;
	smart_ptr<as_function> m_frame_script;
	hash<int, smart_ptr<as_function>>* m_frame_scripts;
	int16_t m_current_frame;
	uint8_t m_play_state;
	bool m_has_enter_frame_handler;
	bool m_enabled;
	bool m_first_advance_done;
};

} // namespace flash
