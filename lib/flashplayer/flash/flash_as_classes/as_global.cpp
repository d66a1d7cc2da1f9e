/*
 * Provides global script functions for the player version, number parsing, member flags and
 * interval timers. as_global_setinterval makes an as_timer, which adds itself to the advance
 * listeners of the player's root, and as_global_clearinterval takes it out again. The timer owns
 * copies of its function and arguments and shows them to the object walks through three overrides.
 */
#include "flash/flash_as_classes/as_global.h"

#include "base/log.h"
#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/listener.h"
#include "flash/player.h"
#include "flash/root.h"

#include <cmath>

namespace flash
{

namespace
{
const char s_flash_version[] = "WIN";

// The SWF version of the movie the call's script belongs to.
int root_movie_version(const fn_call& fn)
{
	character* movie = cast_to<character>(fn.get_root());
	return movie ? movie->get_movie_version() : 0;
}

// Clears before it sets, so a bit in both masks ends up set. Flags 3 with clear mask 3 and set
// mask 4 give 4.
uint8_t changed_flags(uint8_t flags, int set_mask, int clear_mask) { return uint8_t((flags & ~clear_mask) | set_mask); }
} // namespace

listener* root_advance_listeners(player* p)
{
	// Null when there is no player or no root; the timer then skips its registration.
	root* r = p ? p->get_root() : nullptr;
	return r ? &r->get_advance_listeners() : nullptr;
}

const char* get_flash_version() { return s_flash_version; }

void as_global_getversion(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_string(get_flash_version());
}

void as_global_parsefloat(const fn_call& fn)
{
	if (!fn.result)
		return;
	double value = 0.0;
	if (fn.nargs == 1 && string_to_number(&value, fn.arg(0).to_string()))
		fn.result->set_double(value);
	else
		fn.result->set_nan();
}

void as_global_parseint(const fn_call& fn)
{
	// A radix is only logged, and the text is then parsed as if it weren't there.
	if (fn.nargs == 2)
		log_error("parseInt: radix is not yet supported\n");
	if (!fn.result)
		return;
	int value = 0;
	if (fn.nargs >= 1 && string_to_number(&value, fn.arg(0).to_string()))
		fn.result->set_int(value);
	else
		fn.result->set_nan();
}

// A call with no argument, or with more than one, answers true.
void as_global_isnan(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_bool(fn.nargs == 1 ? std::isnan(fn.arg(0).to_number()) : true);
}

void as_global_assetpropflags(const fn_call& fn)
{
	const as_value object_value = fn.arg(0);
	as_object* object = object_value.to_object();
	if (!object) {
		log_error("error: assetpropflags for NULL object\n");
		return;
	}
	const as_value names_value = fn.arg(1);
	as_object* names = names_value.to_object();
	const int all_bits = as_value::DONT_ENUM | as_value::DONT_DELETE | as_value::READ_ONLY;
	// Bits outside the three known flags are masked off, so script can't change others through
	// this call.
	int set_mask = fn.arg(2).to_int() & all_bits;
	int clear_mask;
	// With three arguments a version 5 movie replaces the three flags, while other versions only
	// add to them.
	if (fn.nargs == 3)
		clear_mask = root_movie_version(fn) == 5 ? all_bits : 0;
	else
		clear_mask = fn.arg(3).to_int() & all_bits;
	// Two empty masks would change nothing, so this case hides all members from enumeration
	// instead and ignores the name list.
	if (set_mask == 0 && clear_mask == 0) {
		names = nullptr;
		set_mask = as_value::DONT_ENUM;
	}

	if (names) {
		for (stringi_hash<as_value>::iterator it = names->m_members.begin(); !it.is_end(); ++it) {
			// The names are the values of the list's members, not their keys; values that aren't
			// strings are passed over.
			if (!it->second.is_string())
				continue;
			const int index = object->m_members.find_index(fl_stringi(it->second.to_tu_string()));
			// A name the object lacks is skipped, not created.
			if (index < 0)
				continue;
			as_value& member = object->m_members.E(index).second;
			member.set_flags(changed_flags(member.get_flags(), set_mask, clear_mask));
		}
		return;
	}
	for (stringi_hash<as_value>::iterator it = object->m_members.begin(); !it.is_end(); ++it)
		it->second.set_flags(changed_flags(it->second.get_flags(), set_mask, clear_mask));
}

void as_global_setinterval(const fn_call& fn)
{
	as_value made = as_value(static_cast<as_object*>(nullptr));
	if (fn.nargs >= 3) {
		const as_value first = fn.arg(0);
		as_value candidate = first;
		if (as_object* object = first.to_object()) {
			smart_ptr<as_object> hold(object);
			// Cleared first, so that a missing method fails the function test below and the call
			// returns null.
			candidate.set_undefined();
			object->get_member(fn.arg(1).to_tu_stringi(), &candidate);
		}
		if (candidate.is_function())
			made.set_as_object(new as_timer(candidate, fn.arg(2).to_number(), fn));
	}
	if (fn.result)
		*fn.result = made;
}

void as_global_clearinterval(const fn_call& fn)
{
	if (fn.nargs != 1)
		return;
	if (as_timer* timer = cast_to<as_timer>(fn.arg(0).to_object()))
		timer->clear();
}

as_timer::as_timer(const as_value& func, double interval_ms, const fn_call& fn)
    : as_object(fn.get_player()), m_interval(float(interval_ms / 1000.0)), m_func(func)
{
	// Arguments from the fourth on belong to the function: after an object, "f" and 250, a 7 is
	// kept as its first argument.
	for (int i = 3; i < fn.nargs; ++i)
		m_args.push_back(fn.arg(i));
	if (listener* l = root_advance_listeners(get_player()))
		l->add(this);
}

void as_timer::clear()
{
	// Only the registration ends here; the function and arguments stay until the object goes or
	// drop_references runs.
	if (listener* l = root_advance_listeners(get_player()))
		l->remove(this);
}

void as_timer::reachable_objects(array<as_object*>* work)
{
	// These values must match those in clear_own_refs and drop_references, so a new field that
	// holds a value belongs in all three.
	value_objects(m_func, work);
	for (int i = 0; i < m_args.size(); ++i)
		value_objects(m_args[i], work);
	as_object::reachable_objects(work);
}

void as_timer::clear_own_refs(as_object* target, array<as_object*>* work)
{
	clear_value_ref(m_func, target, work);
	for (int i = 0; i < m_args.size(); ++i)
		clear_value_ref(m_args[i], target, work);
	as_object::clear_own_refs(target, work);
}

void as_timer::drop_references()
{
	m_func.set_undefined();
	m_args.clear();
	as_object::drop_references();
}

} // namespace flash
