#pragma once
// One running player: it owns the script world (the global object, every script
// object made since, and the garbage collector over them), the shared prototype
// object of script functions, its start time, its work directory and the cache
// of the movie definitions it has read (one read per name, any letter case; the
// definitions live as long as the player). Every script object registers itself
// in its player's heap, so objects live at least until a collection pass finds
// them unreachable or the player goes. The player links to the root it plays
// weakly. Player-wide settings and callbacks are process globals.
//
// Movies name other movies (imports, loadMovie): such names must stay inside
// the working directory the game's file hooks read from (no absolute path, no
// ".." step), and a name already being read (an import cycle) is refused; both
// fail as a missing file does.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/hash.h"
#include "base/smart_ptr.h"
#include "flash/as_value.h"

#include <cstdint>

namespace flash
{

class as_object;
class character;
class fl_file;
class movie_definition;
class player;
class root;

class bitmap_glyph_provider;
class glyph_provider;

// What the players of one menu layer share: the glyph providers, which the context
// owns (null: none; text falls back to the fonts' own shapes).
class player_context : public ref_counted
{
public:
	player_context() = default;
	~player_context() override;
	player_context(const player_context&) = delete;
	player_context& operator=(const player_context&) = delete;

	array<player*> m_players;
	glyph_provider* m_glyph_provider = nullptr;
	bitmap_glyph_provider* m_bitmap_glyph_provider = nullptr;
};

class player : public ref_counted
{
public:
	explicit player(player_context* context = nullptr);
	~player() override;

	// The movie definition read from the file of that name (or the cached one);
	// null when the name is refused or the file cannot be opened.
	movie_definition* create_movie(const char* name);
	// The same for a name a movie gave: refused unless confined, then read
	// relative to the work directory.
	movie_definition* create_movie_in_workdir(const char* url);
	// create_movie, then a new root playing it with frame 0 run; null on failure.
	smart_ptr<root> load_file(const char* name);
	// Relative, and no step leads out through "..".
	static bool is_confined_path(const char* path);
	stringi_hash<smart_ptr<movie_definition>>& get_chardef_library() { return m_chardef_library; }
	// Releases every cached definition.
	void clear_library();

	root* get_root() const { return m_current_root.get_ptr(); }
	void set_root(root* r);
	// A root the player made itself (a movie loaded into level 0): it becomes the
	// current root and the player keeps it, since the embedding code holds only
	// the root it loaded.
	void adopt_root(root* r);
	void notify_key_event(int code, bool down);
	void notify_key_object(int code, bool down);
	void set_flash_vars(const fl_string& vars) { m_flash_vars = vars; }
	const fl_string& get_flash_vars() const { return m_flash_vars; }
	// The MovieClip class constructor value every movie clip takes.
	const as_value& get_movieclip_ctor() const { return m_movieclip_ctor; }
	void set_movieclip_ctor(const as_value& ctor) { m_movieclip_ctor = ctor; }
	player_context* get_context() const { return m_context; }
	// Text fields record their glyph quads once and replay them while the glyph
	// atlases keep their generations.
	void set_render_caching(bool on) { m_render_caching = on; }
	bool get_render_caching() const { return m_render_caching; }
	// Characters alive in this player; past MAX_CHARACTERS no more are placed (a
	// movie's definitions may nest into each other many times over).
	void count_character(int change) { m_character_count += change; }
	int get_character_count() const { return m_character_count; }
	// False, with one warning until the count drops again, when the stage is full.
	bool may_add_character();
	// Pictures read from movies are decoded when first drawn (bitmap_character):
	// one frame (a root's display) decodes pictures of at most
	// DECODE_PIXELS_PER_FRAME pixels in all, but always its first one; a picture
	// past that draws as nothing until a later frame has room. Answers whether a
	// picture of that many pixels may decode now, and counts it if so.
	bool take_decode_budget(int64_t pixels);
	// A new frame's budget (root::display).
	void begin_decode_frame();
	// The next frame decodes every picture it draws, whatever the budget: the
	// first frame of a new screen shows all of it (the menu layer asks).
	void decode_all_next_frame() { m_decode_all_next = true; }
	bool decodes_all_next_frame() const { return m_decode_all_next; }
	// Pictures this frame drew as nothing for want of budget.
	int get_decode_refusals() const { return m_decode_refusals; }
	static void verbose_action(bool on);
	static void verbose_parse(bool on);

	as_object* get_global() const { return m_global.get_ptr(); }
	// The object every script function gets as its "prototype".
	as_object* get_shared_prototype() const { return m_shared_prototype.to_object(); }
	uint64_t get_start_ticks() const { return m_start_time; }

	void set_workdir(const char* dir);
	const char* get_workdir() const { return m_workdir.c_str(); }

	// Garbage collection over the heap of registered objects.
	void register_object(as_object* object);
	void set_alive(as_object* object);
	// True when the object is marked in the current pass.
	bool is_garbage(as_object* object) const;
	// Starts a pass: every object counts as unreached.
	void set_as_garbage();
	// Marks from the global object and from the timelines of the roots the player
	// plays (the current and the adopted one), then drops every unmarked object
	// from the heap, breaking its reference cycles first when something else still
	// holds it. The cycle-breaking walks of one pass visit at most
	// MAX_GARBAGE_VISITS objects; past that, unreachable objects leave the heap as
	// they are.
	void clear_garbage();
	// Empties the heap; objects still held elsewhere first let go of everything
	// they reference, so no cycle outlives the player.
	void clear_heap();
	int get_heap_size() const { return m_heap.size(); }
	as_object* get_heap_object(int i) const { return m_heap[i].get_ptr(); }
	int get_current_generation() const { return m_alive_generation; }

	// Fills the global object.
	void action_init();

	void* m_user_ptr;

private:
	movie_definition* read_movie(const char* name);

	array<smart_ptr<as_object>> m_heap;
	int m_alive_generation;
	smart_ptr<as_object> m_global;
	uint64_t m_start_time;
	weak_ptr<root> m_current_root;
	smart_ptr<root> m_adopted_root;
	fl_string m_workdir;
	bool m_render_caching = false;
	stringi_hash<smart_ptr<movie_definition>> m_chardef_library;
	// Names being read, innermost last (imports read while their movie is read).
	array<fl_stringi> m_loading;
	fl_string m_flash_vars;
	as_value m_shared_prototype;
	as_value m_movieclip_ctor;
	player_context* m_context;
	int m_character_count;
	bool m_warned_full;
	// Pixels decoded this frame; -1 before its first picture.
	int64_t m_decode_pixels = -1;
	bool m_decode_all = false;
	bool m_decode_all_next = false;
	int m_decode_refusals = 0;
};

const int MAX_CHARACTERS = 10000;

// Three of the front end's mission cards (360 x 203), about 9 ms of decoding
// here: a frame entering a screen of many pictures stays short on a phone too.
const int64_t DECODE_PIXELS_PER_FRAME = int64_t(1) << 18;

// Imports nest at most this deep.
const int MAX_IMPORT_NESTING = 16;

// The game's way to open a file by name; the player deletes the file.
typedef fl_file* (*file_opener_callback)(const char* path);
void register_file_opener_callback(file_opener_callback opener);
file_opener_callback get_file_opener_callback();

// GetURL requests whose URL starts with "FSCommand:" go to this handler with the
// target's root movie, the command (the text after the prefix) and its argument.
typedef void (*fscommand_callback)(character* movie, const char* command, const char* args);
void register_fscommand_callback(fscommand_callback handler);
fscommand_callback get_fscommand_callback();

// The action budget of one script: actions an outermost execute (with everything
// it calls) may run before it is stopped. Native work done for the script and the
// bytes of the texts it joins count too, which bounds the memory one script can
// claim.
const int DEFAULT_ACTION_LIMIT = 1000000;
void set_action_limit(int actions);
int get_action_limit();
// The actions the running (or the last) script has run.
long long get_script_actions();
// Script functions a call chain may nest.
const int MAX_CALL_DEPTH = 256;
const int MAX_GARBAGE_VISITS = 1000000;

} // namespace flash
