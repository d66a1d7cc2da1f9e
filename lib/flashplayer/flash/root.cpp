/*
 * Runs one movie: turns elapsed time into frames, draws the result, and carries input, variables
 * and method calls from the host to it. advance() collects time in m_time_remainder and plays a
 * frame once m_frame_time is covered; display() draws between begin_display() and end_display(),
 * with the buffered text last. m_def must be valid from construction on, since sizes and rates are
 * read from it unchecked. m_movie may be null, and the calls that need it then do nothing or
 * answer a default.
 */
#include "flash/root.h"

#include "base/fl_random.h"
#include "flash/event_id.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/render.h"
#include "flash/sprite_instance.h"

#include <cmath>
#include <cstring>

namespace flash
{

namespace
{
// A call with catch-up plays at most this many frames; a longer delay (a host
// that was suspended) is dropped rather than played out.
const int MAX_CATCH_UP_FRAMES = 100;
const float GARBAGE_COLLECTION_PERIOD = 2.0f;

// Copies the bits with memcpy, since reading a float through an integer pointer is undefined.
// Among positive floats a larger value gives a larger integer, which the range tests on these bits
// rely on.
uint32_t float_bits(float value)
{
	uint32_t bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return bits;
}
} // namespace

// m_time_remainder starts at a full second and m_frame_time is at most one, so the first advance()
// that has a movie plays a frame at once, whatever its delta_time.
root::root(player* owner, movie_def_impl* def)
    : m_viewport_x0(0),
      m_viewport_y0(0),
      m_viewport_width(1),
      m_viewport_height(1),
      m_display_x0(0),
      m_display_y0(0),
      m_display_width(1),
      m_display_height(1),
      m_def(def),
      m_pixel_scale(1.0f),
      m_background_color(0, 0, 0, 255),
      m_mouse_x(0),
      m_mouse_y(0),
      m_mouse_buttons(0),
      m_userdata(nullptr),
      m_on_event_load_called(false),
      m_text_buffering(false),
      m_flushing_text(false),
      m_time_remainder(1.0f),
      m_frame_time(1.0f / 30.0f),
      m_collection_timer(0.0f),
      m_player(owner)
{
	set_display_viewport(0, 0, def->get_width_pixels(), def->get_height_pixels());
	const float rate = def->get_frame_rate();
	// A movie without a usable rate (0) plays at the slowest accepted one.
	m_frame_time = rate >= 1.0f ? 1.0f / rate : 1.0f;
	if (owner)
		owner->set_root(this);
}

// Releases the movie while the other members still exist; they are destroyed after this body.
root::~root() { m_movie = nullptr; }

// With catch_up, plays the frames that are due, each given the movie's own frame time; without it,
// plays one at most, given the real delta_time. At 10 frames a second with 0.35 s collected, that
// is three frames or one, and about 0.05 s stays either way.
void root::advance(float delta_time, bool catch_up)
{
	// A NaN or infinity added to m_time_remainder would never leave it again, so such a delta
	// counts as no time.
	if (!std::isfinite(delta_time) || delta_time < 0.0f)
		delta_time = 0.0f;
	// Code run from here may drop the last outside reference to this root; the hold keeps the
	// members valid until the return.
	smart_ptr<root> hold(this);
	m_advance_listener.advance(delta_time);
	m_time_remainder += delta_time;
	m_collection_timer -= delta_time;
	if (m_time_remainder < m_frame_time || !m_movie)
		return;

	fl_random::next_random();
	// The variables go in ahead of the first frame, so its scripts can already read them. The flag
	// is set after that frame, which ends the repeats.
	if (!m_on_event_load_called)
		if (player* owner = get_player())
			set_flash_vars(owner->get_flash_vars());

	// The loop and the collection use this reference, so the movie outlives them even if m_movie
	// is changed by a script.
	smart_ptr<character> movie(m_movie);
	for (int frames = 0; m_time_remainder >= m_frame_time; ++frames) {
		// Ten seconds at 30 frames a second makes 300 frames due: 100 are played and the rest of
		// the time is forgotten.
		if (frames >= MAX_CATCH_UP_FRAMES) {
			m_time_remainder = 0.0f;
			break;
		}
		movie->advance(catch_up ? m_frame_time : delta_time);
		if (!m_on_event_load_called) {
			m_on_event_load_called = true;
			movie->on_event(event_id(event_id::LOAD));
		}
		m_time_remainder -= m_frame_time;
		if (!catch_up)
			break;
	}

	// True for zero, for any value with the sign bit set (negative as an integer) and for positive
	// values too small to be normal floats. The timer starts at zero, so the first played frame
	// collects as well.
	if (int32_t(float_bits(m_collection_timer)) < 0x800000) {
		if (player* owner = get_player()) {
			// The order matters: everything is marked first, then alive() clears what the movie
			// still reaches, and only then may the rest be freed.
			owner->set_as_garbage();
			movie->alive();
			owner->clear_garbage();
		}
		m_collection_timer = GARBAGE_COLLECTION_PERIOD;
	}
	// Without catch-up several whole frames may still be left; only the fraction is carried over,
	// so they are not played late.
	m_time_remainder = std::fmod(m_time_remainder, m_frame_time);
}

void root::display()
{
	// A hidden movie skips begin_display() too, so not even the background is drawn.
	if (!m_movie || !m_movie->get_visible())
		return;
	smart_ptr<root> hold(this);
	if (player* owner = get_player())
		owner->begin_decode_frame();
	begin_display();
	m_movie->display();
	flush_buffered_text();
	end_display();
}

// Widens the frame rectangle, in twips (20 to a pixel), by the margins between display and
// viewport. With equal sizes and a display origin of 0 the margins vanish and the edges are those
// of the frame.
void root::begin_display()
{
	const rect& frame = m_def->get_frame_size();
	const float sx = m_display_width != 0 ? float(m_viewport_width) / float(m_display_width) : 1.0f;
	const float sy = m_display_height != 0 ? float(m_viewport_height) / float(m_display_height) : 1.0f;
	const float left = frame.m_x_min - float(m_display_x0) * 20.0f * sx;
	const float right = frame.m_x_max + float(m_viewport_width - m_display_width - m_display_x0) * 20.0f * sx;
	const float top = frame.m_y_min - float(m_display_y0) * 20.0f * sy;
	const float bottom = frame.m_y_max + float(m_viewport_height - m_display_height - m_display_y0) * 20.0f * sy;
	if (s_render_handler)
		s_render_handler->set_blend_mode(0);
	// The context is set before the handler's begin_display and cleared after its end_display, so
	// both run with it.
	player* owner = get_player();
	render::set_context(owner ? owner->get_context() : nullptr);
	if (s_render_handler)
		s_render_handler->begin_display(m_background_color, m_viewport_x0, m_viewport_y0, m_viewport_width,
		                                m_viewport_height, left, right, top, bottom);
}

void root::end_display()
{
	if (s_render_handler)
		s_render_handler->end_display();
	render::set_context(nullptr);
}

void root::flush_buffered_text()
{
	if (m_buffered_text.size() == 0)
		return;
	m_flushing_text = true;
	// Works on a copy and empties the member first: text buffered while these fields draw cannot
	// disturb the loop and waits for the next flush. The copy also keeps the fields alive.
	const array<smart_ptr<character>> fields = m_buffered_text;
	m_buffered_text.clear();
	for (int i = 0; i < fields.size(); ++i)
		fields[i]->display();
	m_flushing_text = false;
}

void root::set_display_viewport(int x, int y, int width, int height)
{
	m_viewport_x0 = x;
	m_viewport_y0 = y;
	m_viewport_width = width;
	m_viewport_height = height;
	set_display_bounds(x, y, width, height);
}

// Changes the display area alone and leaves the viewport as it is. The larger ratio becomes the
// pixel scale: a 550 by 400 pixel movie shown at 1100 by 1200 has ratios 2 and 3, so 3 is kept.
void root::set_display_bounds(int x, int y, int width, int height)
{
	m_display_x0 = x;
	m_display_y0 = y;
	m_display_width = width;
	m_display_height = height;
	const rect& frame = m_def->get_frame_size();
	const float movie_width = frame.width() / 20.0f;
	const float movie_height = frame.height() / 20.0f;
	// A movie without a frame size keeps the scale it has.
	if (movie_width > 0.0f && movie_height > 0.0f) {
		const float scale_x = float(width) / movie_width;
		const float scale_y = float(height) / movie_height;
		m_pixel_scale = scale_x > scale_y ? scale_x : scale_y;
	}
}

float root::get_frame_rate() const { return m_def->get_frame_rate(); }

void root::set_frame_rate(float rate)
{
	// Accepts 1 to 120: 120.0f has bits 0x42F00000, which is 0x3700000 above those of 1.0f. A
	// smaller rate wraps round to a huge unsigned difference, and negative rates and NaN also land
	// above the limit, so one comparison rejects them all.
	if (float_bits(rate) - float_bits(1.0f) > 0x3700000u)
		return;
	m_frame_time = 1.0f / rate;
	m_def->set_frame_rate(rate);
}

void root::notify_mouse_state(int x, int y, int buttons)
{
	m_mouse_x = x;
	m_mouse_y = y;
	m_mouse_buttons = buttons;
}

void root::get_mouse_state(int* x, int* y, int* buttons) const
{
	*x = m_mouse_x;
	*y = m_mouse_y;
	*buttons = m_mouse_buttons;
}

void root::start_drag(character* ch)
{
	stop_drag();
	m_drag_state.m_character = ch;
	m_drag_state.m_lock_center = true;
}

void root::stop_drag() { m_drag_state.m_character = nullptr; }

void root::notify_key_event(player* p, int key, bool down)
{
	smart_ptr<root> hold(this);
	if (p)
		p->notify_key_object(key, down);
	// Both directions reach the key object, but only a press reaches the listeners, with the key
	// cut to its low 8 bits.
	if (down)
		m_keypress_listener.notify(event_id(event_id::KEY_PRESS, uint8_t(key)));
}

// Reads "name=value" pairs parted by commas and sets each as a string member: "lang=en,mode=2"
// sets lang to "en" and mode to "2". A value may hold '=' but no comma, and text without a further
// '=' ends the reading.
void root::set_flash_vars(const fl_string& vars)
{
	if (!m_movie)
		return;
	const char* p = vars.c_str();
	while (*p) {
		const char* equals = std::strchr(p, '=');
		if (!equals)
			break;
		const char* comma = std::strchr(equals + 1, ',');
		const char* end = comma ? comma : equals + 1 + std::strlen(equals + 1);
		m_movie->set_member(fl_stringi(fl_string(p, int(equals - p))),
		                    as_value(fl_string(equals + 1, int(end - equals - 1))));
		if (!comma)
			break;
		p = comma + 1;
	}
}

void root::set_background_alpha(float alpha)
{
	// Rounds to the nearest step, so 0.5 gives 128. The clamp comes before the cast because
	// converting an out-of-range float to uint8_t is undefined.
	const float a = alpha * 255.0f + 0.5f;
	m_background_color.m_a = a <= 0.0f ? 0 : (a >= 255.0f ? 255 : uint8_t(a));
}

void root::set_visible(bool visible)
{
	if (m_movie)
		m_movie->set_visible(visible);
}

bool root::get_visible() const { return m_movie && m_movie->get_visible(); }

void root::goto_frame(int target_frame)
{
	if (m_movie)
		m_movie->goto_frame(target_frame);
}

// The label is looked up in the definition, so true means that it exists, even when there is no
// movie to move.
bool root::goto_labeled_frame(const char* label)
{
	int frame = -1;
	if (!m_def->get_labeled_frame(label, &frame))
		return false;
	goto_frame(frame);
	return true;
}

bool root::has_looped() const { return m_movie && m_movie->has_looped(); }

int root::get_current_frame() const { return m_movie ? m_movie->get_current_frame() : -1; }

void root::set_play_state(character::play_state state)
{
	if (m_movie)
		m_movie->set_play_state(state);
}

character::play_state root::get_play_state() const { return m_movie ? m_movie->get_play_state() : character::STOP; }

namespace
{
// Variables, method calls and display callbacks need a sprite_instance; for another kind of
// character the callers below skip the work or answer an empty string.
sprite_instance* timeline_of(const smart_ptr<character>& movie) { return cast_to<sprite_instance>(movie.get_ptr()); }
} // namespace

void root::set_variable(const char* path, const char* value)
{
	if (sprite_instance* timeline = timeline_of(m_movie))
		timeline->set_variable(path, value);
}

void root::set_variable(const char* path, const char16_t* value)
{
	if (sprite_instance* timeline = timeline_of(m_movie))
		timeline->set_variable(path, value);
}

const char* root::get_variable(const char* path) const
{
	sprite_instance* timeline = timeline_of(m_movie);
	return timeline ? timeline->get_variable(path) : "";
}

fl_string root::call_method(const char* name, const as_value* args, int nargs)
{
	sprite_instance* timeline = timeline_of(m_movie);
	return timeline ? timeline->call_method(name, args, nargs) : fl_string();
}

void root::attach_display_callback(const char* path, display_callback callback, void* user)
{
	if (sprite_instance* timeline = timeline_of(m_movie))
		timeline->attach_display_callback(path, callback, user);
}

int root::get_movie_version() const { return m_def->get_version(); }

int root::get_movie_width() const { return m_def->get_width_pixels(); }

int root::get_movie_height() const { return m_def->get_height_pixels(); }

float root::get_movie_fps() const { return m_def->get_frame_rate(); }

} // namespace flash
