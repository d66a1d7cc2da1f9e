/*
 * Sets up and runs what a player's movies share: the global script object with its built-in
 * constructors, the cache of loaded definitions, limits on decoding and on characters, and the
 * memory of script objects. Movie names are checked before the file opener sees them, and finished
 * definitions are cached by name. Script objects are registered on a heap and stamped with a
 * generation number when reached; a garbage pass raises the number, lets the live ones be stamped
 * again, then releases the rest. Teardown follows a strict order, because objects may point into
 * definitions.
 */
#include "flash/player.h"
#include "text/bitmap_glyph_provider.h"
#include "text/glyph_provider.h"

#include "base/fl_file.h"
#include "base/fl_random.h"
#include "base/fl_timer.h"
#include "base/log.h"
#include "flash/as_function.h"
#include "flash/as_object.h"
#include "flash/builtins.h"
#include "flash/as_array.h"
#include "flash/flash_as_classes/as_broadcaster.h"
#include "flash/flash_as_classes/as_color.h"
#include "flash/flash_as_classes/as_date.h"
#include "flash/flash_as_classes/as_event.h"
#include "flash/flash_as_classes/as_global.h"
#include "flash/flash_as_classes/as_key.h"
#include "flash/flash_as_classes/as_math.h"
#include "flash/flash_as_classes/as_mcloader.h"
#include "flash/flash_as_classes/as_netconnection.h"
#include "flash/flash_as_classes/as_selection.h"
#include "flash/flash_as_classes/as_sound.h"
#include "flash/flash_as_classes/as_sprite.h"
#include "flash/flash_as_classes/as_textformat.h"
#include "text/edit_text.h"
#include "flash/movie_def_impl.h"
#include "flash/root.h"
#include "flash/tag_loaders.h"

#include <cstring>

namespace flash
{

namespace
{
// These belong to the program, not to one player: a change applies to all players at once.
fscommand_callback s_fscommand_handler = nullptr;
file_opener_callback s_opener_function = nullptr;
int s_action_limit = DEFAULT_ACTION_LIMIT;
} // namespace

player_context::~player_context()
{
	delete m_glyph_provider;
	delete m_bitmap_glyph_provider;
}

// The global object, the shared prototype and the clip constructor must exist before
// action_init(), which stamps the first and enters the last among the globals. A context is
// optional; it gets a plain pointer, which the destructor removes again.
player::player(player_context* context)
    : m_user_ptr(nullptr),
      m_alive_generation(1),
      m_start_time(0),
      m_context(context),
      m_character_count(0),
      m_warned_full(false)
{
	m_global = new as_object(this);
	m_shared_prototype.set_as_object(new as_object(this));
	// One function object for the clips' constructor and the global entry, so
	// that instanceof MovieClip holds for clips.
	m_movieclip_ctor.set_as_object(new as_c_function(this, as_global_movieclip_ctor));
	action_init();
	if (m_context)
		m_context->m_players.push_back(this);

	// Stir the shared generator by the current second.
	const int stir = fl_timer::get_systime() & 0xFF;
	for (int i = 0; i < stir; ++i)
		fl_random::next_random();
}

// Roots and the global object are released first so that the heap is the main holder left, then
// the heap is emptied, then the remaining script values, and the definitions last.
player::~player()
{
	m_current_root = nullptr;
	m_adopted_root = nullptr;
	m_global = nullptr;
	if (m_context) {
		array<player*>& players = m_context->m_players;
		for (int i = 0; i < players.size(); ++i)
			if (players[i] == this) {
				// The players behind this one move up, so the others keep their order in the
				// context.
				for (int j = i + 1; j < players.size(); ++j)
					players[j - 1] = players[j];
				players.pop_back();
				break;
			}
	}
	clear_heap();
	m_movieclip_ctor.set_undefined();
	m_shared_prototype.set_undefined();
	// Objects go before the definitions whose action buffers their strings point into.
	clear_library();
}

// Accepts a relative path that does not climb. Both kinds of slash separate steps, and each step
// is compared as a whole: "a/../b" is refused, while "a/..b" passes because that step has three
// characters. Null, empty, rooted and drive or scheme names are refused too.
bool player::is_confined_path(const char* path)
{
	if (!path || !path[0] || path[0] == '/' || path[0] == '\\')
		return false;
	// A drive or scheme name ("c:", "file:") before any separator.
	for (const char* p = path; *p && *p != '/' && *p != '\\'; ++p)
		if (*p == ':')
			return false;
	// No step is "..".
	const char* step = path;
	while (true) {
		const char* end = step;
		while (*end && *end != '/' && *end != '\\')
			++end;
		if (end - step == 2 && step[0] == '.' && step[1] == '.')
			return false;
		if (!*end)
			return true;
		step = end + 1;
	}
}

// The name goes to the opener just as given; create_movie_in_workdir() puts m_workdir in front
// instead.
movie_definition* player::create_movie(const char* name)
{
	if (!is_confined_path(name)) {
		log_warning("movie name '%s' refused: not inside the working directory\n", name ? name : "");
		return nullptr;
	}
	return read_movie(name);
}

movie_definition* player::create_movie_in_workdir(const char* url)
{
	if (!is_confined_path(url)) {
		log_warning("movie name '%s' refused: not inside the working directory\n", url ? url : "");
		return nullptr;
	}
	// Only the url was checked, so m_workdir itself may be absolute. The two are joined without a
	// separator, which must therefore be part of m_workdir.
	fl_string path = m_workdir;
	path += url;
	return read_movie(path.c_str());
}

// Returns the cached definition or reads a new one. The cache holds the reference, so the plain
// pointer lasts as long as the entry does unless the caller takes a reference too. Names that
// differ only in case share an entry.
movie_definition* player::read_movie(const char* name)
{
	const fl_stringi key(name);
	smart_ptr<movie_definition> cached;
	if (m_chardef_library.get(key, &cached))
		return cached.get_ptr();
	if (!s_opener_function)
		return nullptr;
	// A movie enters the cache only after it is read, so a cycle would not be noticed there. If A
	// imports B and B imports A, the second request for A finds it in m_loading and gets null.
	for (int i = 0; i < m_loading.size(); ++i)
		if (m_loading[i] == key) {
			log_warning("movie '%s' refused: it is already being read (import cycle)\n", name);
			return nullptr;
		}
	if (m_loading.size() >= MAX_IMPORT_NESTING) {
		log_warning("movie '%s' refused: imports nest deeper than %d\n", name, MAX_IMPORT_NESTING);
		return nullptr;
	}
	fl_file* file = s_opener_function(name);
	if (!file)
		return nullptr;
	// A file that reports an error is deleted here; from the call of read() on, the definition
	// deletes it.
	if (file->get_error() != fl_file::FL_NO_ERROR) {
		delete file;
		return nullptr;
	}
	// The tag loop looks loaders up by type, so they must be registered before the first movie is
	// read.
	ensure_loaders_registered();
	smart_ptr<movie_def_impl> m(new movie_def_impl(this, 0, 0));
	// The name stays on m_loading exactly while its tags are read, since that is when imports can
	// lead back here.
	m_loading.push_back(key);
	m->read(file);
	m_loading.pop_back();
	m_chardef_library.set(key, m.get_ptr());
	return m.get_ptr();
}

// Loads a movie and starts an instance of it; null means the name was refused or nothing could be
// opened.
smart_ptr<root> player::load_file(const char* name)
{
	smart_ptr<movie_definition> m(create_movie(name));
	if (!m) {
		// A refused name has said why; imports try a second place quietly.
		if (is_confined_path(name))
			log_warning("movie '%s' cannot be opened\n", name);
		return nullptr;
	}
	return smart_ptr<root>(m->create_instance());
}

void player::clear_library()
{
	// A definition still held elsewhere (a root the game keeps) stays alive with
	// its holder; only the cache's references go.
	m_chardef_library.clear();
}

// Call once per frame, before drawing. A value of -1 marks that nothing has been decoded in this
// frame yet. The wish to decode everything holds for one frame and is then used up.
void player::begin_decode_frame()
{
	m_decode_pixels = -1;
	m_decode_all = m_decode_all_next;
	m_decode_all_next = false;
	m_decode_refusals = 0;
}

// Grants or refuses one picture. The first of a frame is granted whatever its size, or a picture
// above the limit would never be decoded. With a limit of 1000, say, a first picture of 1500
// pixels passes and a following one of 10 is refused and counted.
bool player::take_decode_budget(int64_t pixels)
{
	if (!m_decode_all && m_decode_pixels >= 0 && m_decode_pixels + pixels > DECODE_PIXELS_PER_FRAME) {
		++m_decode_refusals;
		return false;
	}
	m_decode_pixels = (m_decode_pixels < 0 ? 0 : m_decode_pixels) + pixels;
	return true;
}

// The warning appears once while the stage is full, and is armed again as soon as there is room
// for another character.
bool player::may_add_character()
{
	if (m_character_count < MAX_CHARACTERS) {
		m_warned_full = false;
		return true;
	}
	if (!m_warned_full)
		log_warning("%d characters alive: no more are placed\n", m_character_count);
	m_warned_full = true;
	return false;
}

void player::set_root(root* r) { m_current_root = r; }

// Unlike set_root(), this also remembers the root as the adopted one. A later set_root() changes
// only the current root, and clear_garbage() keeps the timelines of both alive.
void player::adopt_root(root* r)
{
	m_current_root = r;
	m_adopted_root = r;
}

void player::notify_key_event(int code, bool down)
{
	if (root* r = get_root())
		r->notify_key_event(this, code, down);
}

// The Key object is looked up on every event, and the cast ignores the event if the global member
// holds some other kind of object.
void player::notify_key_object(int code, bool down)
{
	as_value key;
	if (!m_global || !m_global->get_member("Key", &key))
		return;
	if (as_key* k = cast_to<as_key>(key.to_object())) {
		if (down)
			k->set_key_down(code);
		else
			k->set_key_up(code);
	}
}

void player::verbose_action(bool on) { set_verbose_action(on); }

void player::verbose_parse(bool on) { set_verbose_parse(on); }

// A null dir leaves the directory as it was.
void player::set_workdir(const char* dir)
{
	if (dir)
		m_workdir = dir;
}

// Fills the global object. Functions are wrapped in new function objects, and ready-made objects
// such as Key come from their own init functions. MovieClip uses the constructor object made
// earlier, so the order in the player's constructor matters.
void player::action_init()
{
	m_start_time = fl_timer::get_ticks();
	// A new generation has not reached anything yet, so the global object is stamped by hand.
	set_alive(m_global.get_ptr());
	m_global->m_members.set_raw_capacity(32);
	as_object* g = m_global.get_ptr();
	const auto native = [this](as_c_function_ptr code) { return as_value(new as_c_function(this, code)); };
	g->builtin_member("trace", native(as_global_trace));
	g->builtin_member("Object", native(as_global_object_ctor));
	g->builtin_member("Sound", native(as_global_sound_ctor));
	g->builtin_member("Array", native(as_global_array_ctor));
	g->builtin_member("MovieClip", m_movieclip_ctor);
	g->builtin_member("TextField", native(as_global_textfield_ctor));
	g->builtin_member("TextFormat", native(as_global_textformat_ctor));
	g->builtin_member("MovieClipLoader", native(as_global_mcloader_ctor));
	g->builtin_member("String", native(as_global_string_ctor));
	g->builtin_member("Number", native(as_global_number_ctor));
	g->builtin_member("Boolean", native(as_global_boolean_ctor));
	g->builtin_member("Color", native(as_global_color_ctor));
	g->builtin_member("Date", native(as_global_date_ctor));
	g->builtin_member("Selection", as_value(selection_init(this)));
	g->builtin_member("ASSetPropFlags", native(as_global_assetpropflags));
	g->builtin_member("NetStream", native(as_global_netstream_ctor));
	g->builtin_member("NetConnection", native(as_global_netconnection_ctor));
	g->builtin_member("math", as_value(math_init(this)));
	g->builtin_member("Key", as_value(key_init(this)));
	g->builtin_member("AsBroadcaster", as_value(broadcaster_init(this)));
	g->builtin_member("flash", as_value(flash_init(this)));
	g->builtin_member("setInterval", native(as_global_setinterval));
	g->builtin_member("clearInterval", native(as_global_clearinterval));
	g->builtin_member("getVersion", native(as_global_getversion));
	g->builtin_member("parseFloat", native(as_global_parsefloat));
	g->builtin_member("parseInt", native(as_global_parseint));
	g->builtin_member("isNaN", native(as_global_isnan));
	g->builtin_member("$version", as_value("flash"));
}

// The heap's reference keeps an object alive until a garbage pass or the player's end lets it go,
// even if nothing else holds it.
void player::register_object(as_object* object) { m_heap.push_back(object); }

void player::set_alive(as_object* object)
{
	if (object)
		object->set_alive_stamp(m_alive_generation);
}

bool player::is_garbage(as_object* object) const { return object && object->get_alive_stamp() == m_alive_generation; }

// Raising the number makes every existing stamp out of date in one step, without visiting the
// objects. Whatever is to survive must be stamped again before clear_garbage() runs.
void player::set_as_garbage() { ++m_alive_generation; }

// Second half of a garbage pass: marks what the player itself needs, then releases each heap
// object whose stamp is not of the current generation. Callers mark their own objects between
// set_as_garbage() and this call.
void player::clear_garbage()
{
	if (m_global)
		m_global->this_alive();
	// The shared prototype is the player's own, like the global object.
	if (as_object* prototype = m_shared_prototype.to_object())
		prototype->this_alive();
	// So are the timelines of the roots it plays: a pass run from the root that
	// just loaded a movie into level 0 does not reach the new root's.
	for (root* r : {m_current_root.get_ptr(), m_adopted_root.get_ptr()})
		if (character* movie = r ? r->get_root_movie() : nullptr)
			movie->this_alive();
	// Breaking cycles walks the objects reachable from each piece of garbage, so one allowance is
	// shared by the whole pass to bound its time.
	int visits_left = MAX_GARBAGE_VISITS;
	// Runs from the back because a released slot is filled with the last entry. In a heap of 5,
	// releasing slot 2 moves entry 4 there, which has already been looked at.
	for (int i = m_heap.size() - 1; i >= 0; --i) {
		as_object* object = m_heap[i].get_ptr();
		if (!object || object->get_alive_stamp() == m_alive_generation)
			continue;
		// Keeps the object alive while its cycles are cut and its heap slot is overwritten; it can
		// die only at the end of this turn.
		smart_ptr<as_object> hold(object);
		// Two references are the heap's and hold. More than that means something else still points
		// to the object, possibly a cycle, so references back to it are searched for and cut.
		if (object->get_ref_count() > 2 && visits_left > 0) {
			hash<as_object*, bool> seen;
			visits_left -= object->clear_refs(&seen, object, visits_left);
			if (visits_left <= 0)
				log_warning("garbage pass: cycle breaking stopped after %d objects\n", MAX_GARBAGE_VISITS);
		}
		m_heap[i] = m_heap.back();
		m_heap.pop_back();
	}
}

// Empties the heap when the player ends, in two steps: references between objects are cut first,
// then the objects are released.
void player::clear_heap()
{
	// Walking every object's reachable graph for its own cycles costs the square of
	// a long chain; the player is going, so every held object lets go of all its
	// references instead. Nothing dies during this loop: the heap holds them all.
	for (int i = 0; i < m_heap.size(); ++i) {
		as_object* object = m_heap[i].get_ptr();
		// An object held by the heap alone needs no such help: it dies when its entry is removed.
		if (object && object->get_ref_count() > 1)
			object->drop_references();
	}
	// Newest first: an object made later usually holds older ones, so each
	// release ends one object instead of a chain of them.
	while (m_heap.size() > 0)
		m_heap.pop_back();
	m_heap.release_buffer();
}

void register_file_opener_callback(file_opener_callback opener) { s_opener_function = opener; }

file_opener_callback get_file_opener_callback() { return s_opener_function; }

void register_fscommand_callback(fscommand_callback handler) { s_fscommand_handler = handler; }

fscommand_callback get_fscommand_callback() { return s_fscommand_handler; }

// At least one action is allowed, so 0 and negative numbers become 1.
void set_action_limit(int actions) { s_action_limit = actions > 0 ? actions : 1; }

int get_action_limit() { return s_action_limit; }

} // namespace flash
