/*
 * Lets scripts load movies and follow their progress through listeners. A load request creates the
 * definition, appends a record to m_loads and announces the start. From then on advance() carries
 * the record on, frame by frame: it puts the movie in place of the target once a first frame is
 * there, reports the byte counts, and drops the record when the loaded bytes reach the total.
 * Adding a listener also enters the loader in the root's advance listeners; advance() takes it out
 * again when it finds no loads.
 */
#include "flash/flash_as_classes/as_mcloader.h"

#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/event_id.h"
#include "flash/flash_as_classes/as_global.h"
#include "flash/flash_as_classes/native_members.h"
#include "flash/movie_def_impl.h"
#include "flash/player.h"
#include "flash/sprite_instance.h"

namespace flash
{

namespace
{
as_mcloader* this_loader(const fn_call& fn) { return cast_to<as_mcloader>(fn.this_ptr); }

void answer(const fn_call& fn, bool v)
{
	if (fn.result)
		fn.result->set_bool(v);
}

void mcloader_add_listener(const fn_call& fn)
{
	as_mcloader* loader = this_loader(fn);
	if (!loader || fn.nargs != 1) {
		answer(fn, false);
		return;
	}
	loader->m_listeners.add(fn.arg(0).to_object());
	if (listener* l = root_advance_listeners(loader->get_player()))
		l->add(loader);
	answer(fn, true);
}

void mcloader_remove_listener(const fn_call& fn)
{
	as_mcloader* loader = this_loader(fn);
	if (!loader || fn.nargs != 1) {
		answer(fn, false);
		return;
	}
	loader->m_listeners.remove(fn.arg(0).to_object());
	answer(fn, true);
}

void mcloader_load_clip(const fn_call& fn)
{
	// False stands for each early return below; only a request that got its record into m_loads
	// replaces it with true.
	answer(fn, false);
	as_mcloader* loader = this_loader(fn);
	player* p = fn.get_player();
	if (!loader || fn.nargs != 2 || !p)
		return;
	array<as_value> args;
	// No clip exists yet, so the first event argument is an empty value; on failure the error text
	// follows as the second.
	args.push_back(as_value());
	// Only names inside the working directory load; any other fails as a missing
	// file does.
	movie_def_impl* def = cast_to<movie_def_impl>(p->create_movie_in_workdir(fn.arg(0).to_string()));
	if (!def) {
		args.push_back(as_value("URLNotFound"));
		loader->m_listeners.notify(event_id(event_id::ON_LOAD_ERROR, &args));
		return;
	}
	as_mcloader::loadable_movie load;
	load.m_def = def;
	load.m_target = fn.env ? cast_to<character>(fn.env->find_target(fn.arg(1))) : nullptr;
	loader->m_loads.push_back(load);
	loader->m_listeners.notify(event_id(event_id::ON_LOAD_START, &args));
	answer(fn, true);
}

void mcloader_unload_clip(const fn_call& fn)
{
	if (!this_loader(fn) || fn.nargs != 1 || !fn.env) {
		answer(fn, false);
		return;
	}
	fn.env->load_file("", fn.arg(0));
	answer(fn, true);
}

void mcloader_get_progress(const fn_call& fn)
{
	if (!fn.result)
		return;
	// Exactly one argument that is a sprite is needed; otherwise the script receives a null object
	// instead of a progress record.
	sprite_instance* sprite = fn.nargs == 1 ? cast_to<sprite_instance>(fn.arg(0).to_object()) : nullptr;
	if (!sprite) {
		fn.result->set_as_object(nullptr);
		return;
	}
	as_object* progress = new as_object(fn.get_player());
	fn.result->set_as_object(progress);
	progress->set_member("bytesLoaded", as_value(sprite->get_loaded_bytes()));
	progress->set_member("bytesTotal", as_value(sprite->get_file_bytes()));
}
} // namespace

as_mcloader::as_mcloader(player* owner) : as_object(owner)
{
	static const native_member methods[] = {
	    {"addListener", mcloader_add_listener}, {"removeListener", mcloader_remove_listener},
	    {"loadClip", mcloader_load_clip},       {"unloadClip", mcloader_unload_clip},
	    {"getProgress", mcloader_get_progress},
	};
	add_native_members(this, owner, methods);
}

// Index i moves on only past a record that is still loading. When a finished record is removed,
// the next one slides into its slot, so i stays. With A finished and B loading, step 0 removes A
// and step 1 finds B at index 0.
void as_mcloader::advance(float delta_time)
{
	// Listeners run script, and the removal below drops an entry for this object; the hold keeps
	// the members valid until the method returns.
	smart_ptr<as_object> hold(this);
	if (m_loads.size() == 0) {
		if (listener* l = root_advance_listeners(get_player()))
			l->remove(this);
		return;
	}
	// Each record of this frame is looked at once, whatever the listeners do to
	// the list meanwhile.
	const int records = m_loads.size();
	for (int i = 0, step = 0; step < records && i < m_loads.size(); ++step) {
		array<as_value> args;
		args.push_back(as_value(m_loads[i].m_instance.get_ptr()));
		// Held apart from the record, because a listener may change m_loads while the definition
		// is still needed for the byte counts and the comparisons below.
		smart_ptr<movie_def_impl> def = m_loads[i].m_def;
		// A non-null m_instance marks the replacement as done, so later frames skip this block.
		if (def->get_loading_frame() >= 1 && !m_loads[i].m_instance.get_ptr()) {
			if (character* target = m_loads[i].m_target.get_ptr())
				m_loads[i].m_instance = target->replace_me(def.get_ptr());
			m_listeners.notify(event_id(event_id::ON_LOAD_INIT, &args));
		}
		const int loaded = def->get_loaded_bytes();
		const int total = def->get_file_bytes();
		args.push_back(as_value(loaded));
		args.push_back(as_value(total));
		m_listeners.notify(event_id(event_id::ON_LOAD_PROGRESS, &args));
		// A listener may have changed the loads: find this record again.
		if (i >= m_loads.size() || m_loads[i].m_def != def)
			continue;
		// With 500 of 800 bytes loaded the record waits for the next frame; at 800 of 800 it goes
		// on to completion.
		if (loaded < total) {
			++i;
			continue;
		}
		m_listeners.notify(event_id(event_id::ON_LOAD_COMPLETE, &args));
		// The completion event can change the list as well, so the slot is compared again before
		// it is removed.
		if (i < m_loads.size() && m_loads[i].m_def == def)
			m_loads.remove(i);
	}
}

void as_global_mcloader_ctor(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_as_object(new as_mcloader(fn.get_player()));
}

} // namespace flash
