#pragma once
// The top of one loaded movie: it counts the movie definition and the main
// timeline, turns the caller's elapsed time into whole frames at the movie's
// frame rate (with or without catching up), runs the script garbage collector
// every two seconds of play, maps the movie onto the screen (viewport, display
// bounds, pixel scale) and brackets each drawing pass with the render handler.
// It also keeps the mouse position scripts read, the drag state, the focused
// character, the key-press listeners, the objects advanced with every frame and
// the text fields whose drawing is deferred. The player links to its current
// root weakly; the embedding code holds it.
#include "base/array.h"
#include "base/smart_ptr.h"
#include "flash/character.h"
#include "flash/listener.h"
#include "flash/types.h"

namespace flash
{

class movie_def_impl;
class player;

class root : public ref_counted
{
public:
	// Sets the viewport to the movie's size and becomes the player's root.
	root(player* owner, movie_def_impl* def);
	~root() override;
	root(const root&) = delete;
	root& operator=(const root&) = delete;

	// dt in seconds.
	void advance(float delta_time, bool catch_up = false);
	void display();
	void begin_display();
	void end_display();
	void flush_buffered_text();

	void set_display_viewport(int x, int y, int width, int height);
	void set_display_bounds(int x, int y, int width, int height);
	float get_pixel_scale() const { return m_pixel_scale; }
	float get_frame_rate() const;
	// Accepted for 1 <= rate <= 120 only.
	void set_frame_rate(float rate);
	float get_frame_time() const { return m_frame_time; }
	float get_time_remainder() const { return m_time_remainder; }

	void notify_mouse_state(int x, int y, int buttons);
	void get_mouse_state(int* x, int* y, int* buttons) const;
	void start_drag(character* ch);
	void stop_drag();
	const drag_state& get_drag_state() const { return m_drag_state; }
	void set_drag_state(const drag_state& state) { m_drag_state = state; }
	void set_active_entity(character* ch) { m_active_entity = ch; }
	character* get_active_entity() const { return m_active_entity.get_ptr(); }
	// Tells the Key object; on key down, the key-press listeners.
	void notify_key_event(player* p, int key, bool down);
	listener& get_keypress_listeners() { return m_keypress_listener; }
	listener& get_advance_listeners() { return m_advance_listener; }
	// name=value pairs separated by ",", set on the main timeline.
	void set_flash_vars(const fl_string& vars);

	void set_background_color(const rgba& color) { m_background_color = color; }
	const rgba& get_background_color() const { return m_background_color; }
	void set_background_alpha(float alpha);
	float get_background_alpha() const { return m_background_color.m_a / 255.0f; }
	void set_visible(bool visible);
	bool get_visible() const;

	// Forwarded to the main timeline.
	void goto_frame(int target_frame);
	bool goto_labeled_frame(const char* label);
	bool has_looped() const;
	int get_current_frame() const;
	void set_play_state(character::play_state state);
	character::play_state get_play_state() const;
	void set_variable(const char* path, const char* value);
	void set_variable(const char* path, const char16_t* value);
	const char* get_variable(const char* path) const;
	fl_string call_method(const char* name, const as_value* args, int nargs);
	void attach_display_callback(const char* path, display_callback callback, void* user);

	// Forwarded to the definition.
	int get_movie_version() const;
	int get_movie_width() const;
	int get_movie_height() const;
	float get_movie_fps() const;

	character* get_root_movie() const { return m_movie.get_ptr(); }
	void set_root_movie(character* movie) { m_movie = movie; }
	movie_def_impl* get_movie_definition() const { return m_def.get_ptr(); }
	player* get_player() const { return m_player.get_ptr(); }
	void* get_userdata() const { return m_userdata; }
	void set_userdata(void* data) { m_userdata = data; }

	void set_text_buffering(bool on) { m_text_buffering = on; }
	bool get_text_buffering() const { return m_text_buffering; }
	bool is_flushing_text() const { return m_flushing_text; }
	void add_buffered_text(character* field) { m_buffered_text.push_back(field); }

	int m_viewport_x0;
	int m_viewport_y0;
	int m_viewport_width;
	int m_viewport_height;
	int m_display_x0;
	int m_display_y0;
	int m_display_width;
	int m_display_height;

private:
	smart_ptr<movie_def_impl> m_def;
	smart_ptr<character> m_movie;
	float m_pixel_scale;
	rgba m_background_color;
	int m_mouse_x;
	int m_mouse_y;
	int m_mouse_buttons;
	void* m_userdata;
	drag_state m_drag_state;
	bool m_on_event_load_called;
	bool m_text_buffering;
	bool m_flushing_text;
	smart_ptr<character> m_active_entity;
	float m_time_remainder;
	float m_frame_time;
	float m_collection_timer;
	array<smart_ptr<character>> m_buffered_text;
	listener m_keypress_listener;
	listener m_advance_listener;
	weak_ptr<player> m_player;
};

} // namespace flash
