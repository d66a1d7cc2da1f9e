#pragma once
// The functions that live in the global object itself (getVersion, parseFloat,
// parseInt, isNaN, ASSetPropFlags, setInterval, clearInterval) and the interval
// timer that setInterval makes. Trace and the primitive constructors are in
// flash/builtins.h; player::action_init puts all of them in the global object.
#include "base/array.h"
#include "flash/as_object.h"

namespace flash
{

struct fn_call;
class listener;
class player;

// The player's platform name, "WIN": what getVersion answers and what the root
// movie's "$version" holds.
const char* get_flash_version();

// The current root's list of objects advanced every frame (timers, loaders), or
// null while the player has no root.
listener* root_advance_listeners(player* p);

void as_global_getversion(const fn_call& fn);
void as_global_parsefloat(const fn_call& fn);
void as_global_parseint(const fn_call& fn);
void as_global_isnan(const fn_call& fn);
void as_global_assetpropflags(const fn_call& fn);
void as_global_setinterval(const fn_call& fn);
void as_global_clearinterval(const fn_call& fn);

// What setInterval makes: the function, its interval and extra arguments. Its
// advance does nothing, so an interval function is never called; the timer
// lives while a script value keeps it.
class as_timer : public as_object
{
public:
	static const int class_number = AS_TIMER;

	as_timer(const as_value& func, double interval_ms, const fn_call& fn);
	bool is(int n) const override { return n == AS_TIMER || as_object::is(n); }
	void advance(float delta_time) override {}
	void clear();
	void drop_references() override;

	float get_interval() const { return m_interval; }
	const as_value& get_function() const { return m_func; }
	const array<as_value>& get_extra_args() const { return m_args; }

protected:
	void reachable_objects(array<as_object*>* work) override;
	void clear_own_refs(as_object* target, array<as_object*>* work) override;

private:
	float m_interval; // seconds
	as_value m_func;
	array<as_value> m_args;
};

} // namespace flash
