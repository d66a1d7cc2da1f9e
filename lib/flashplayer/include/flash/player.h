#pragma once
// One running player: it owns the script world (the global object, every script
// object made since, and the garbage collector over them), the shared prototype
// object of script functions, its start time and its work directory. Every
// script object registers itself in its player's heap, so objects live at least
// until a collection pass finds them unreachable or the player goes.
// Player-wide settings and callbacks are process globals.
// PENDING(flash): the movie cache and loading (create_movie, load_file), the
// player context, the current root, flash vars and the key objects.
#include "base/array.h"
#include "base/fl_string.h"
#include "base/smart_ptr.h"
#include "flash/as_value.h"

#include <cstdint>

namespace flash
{

class as_object;
class character;

class player : public ref_counted
{
public:
	player();
	~player() override;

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
	// Marks from the global object, then drops every unmarked object from the heap,
	// breaking its reference cycles first when something else still holds it. The
	// cycle-breaking walks of one pass visit at most MAX_GARBAGE_VISITS objects;
	// past that, unreachable objects leave the heap as they are.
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
	array<smart_ptr<as_object>> m_heap;
	int m_alive_generation;
	smart_ptr<as_object> m_global;
	uint64_t m_start_time;
	fl_string m_workdir;
	as_value m_shared_prototype;
};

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
