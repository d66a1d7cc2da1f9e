/*
 * Lets scripts attach an exported sound sample and start or stop it through the global sound
 * handler. m_id carries the state between calls: attachSound takes it from the sample, start and
 * stop pass it to the handler, and -1 means nothing is attached. m_is_loaded_sound decides whether
 * clear() also deletes the sound in the handler.
 */
#include "flash/flash_as_classes/as_sound.h"

#include "base/log.h"
#include "flash/as_environment.h"
#include "flash/as_function.h"
#include "flash/character.h"
#include "flash/flash_as_classes/native_members.h"
#include "flash/sound.h"

namespace flash
{

namespace
{
as_sound* this_sound(const fn_call& fn) { return cast_to<as_sound>(fn.this_ptr); }

void sound_attach(const fn_call& fn)
{
	as_sound* sound = this_sound(fn);
	if (!sound)
		return;
	if (fn.nargs < 1) {
		log_error("attach sound needs one argument\n");
		return;
	}
	// The sound's own target decides where the export is looked up; without one, the environment's
	// current target does.
	character* ch = sound->m_target.get_ptr();
	if (!ch && fn.env)
		ch = fn.env->get_target();
	if (!ch)
		return;
	character_def* def = ch->find_exported_resource(fn.arg(0).to_tu_string());
	if (!def)
		return;
	sound_sample* sample = cast_to<sound_sample>(def);
	if (!sample) {
		log_error("sound sample is NULL\n");
		return;
	}
	// Must come before the new id is stored: clear() judges the old id by the old flag and then
	// resets both fields.
	sound->clear();
	sound->m_id = sample->m_sound_handler_id;
	// The id still belongs to the sample, so the flag keeps clear() from deleting it in the
	// handler.
	sound->m_is_loaded_sound = false;
}

void sound_start(const fn_call& fn)
{
	as_sound* sound = this_sound(fn);
	sound_handler* handler = get_sound_handler();
	if (!sound || !handler)
		return;
	// Loops are read only when two arguments are given; a call with a start offset alone plays
	// with 0 loops.
	int loops = 0;
	if (fn.nargs >= 2) {
		fn.arg(0).to_number(); // the start offset is not used
		loops = fn.arg(1).to_int();
	}
	handler->play_sound(sound->m_id, loops);
}

void sound_stop(const fn_call& fn)
{
	as_sound* sound = this_sound(fn);
	sound_handler* handler = get_sound_handler();
	if (sound && handler)
		handler->stop_sound(sound->m_id);
}

void sound_set_volume(const fn_call& fn)
{
	if (!this_sound(fn))
		return;
	if (fn.nargs < 1) {
		log_error("set volume of sound needs one argument\n");
		return;
	}
	// The handler's interface has no volume: nothing to pass a volume of 0 to
	// 100 to.
}

void sound_load(const fn_call& fn)
{
	// The handler's interface loads no files: a loaded sound never exists.
}

void sound_position(const fn_call& fn)
{
	// Without a handler that plays, the position stays undefined.
}
} // namespace

as_sound::as_sound(player* owner, character* target)
    : as_object(owner), m_id(-1), m_is_loaded_sound(false), m_target(target)
{
	static const native_member methods[] = {
	    {"attachSound", sound_attach},   {"start", sound_start},    {"stop", sound_stop},
	    {"setVolume", sound_set_volume}, {"loadSound", sound_load},
	};
	add_native_members(this, owner, methods);
	builtin_member("position", as_value(as_value(new as_c_function(owner, sound_position)), as_value()));
}

as_sound::~as_sound() { clear(); }

// Runs before a new sample is attached and on destruction. Without a handler, the fields are reset
// all the same.
void as_sound::clear()
{
	sound_handler* handler = get_sound_handler();
	if (m_is_loaded_sound && m_id >= 0 && handler)
		handler->delete_sound(m_id);
	m_id = -1;
	m_is_loaded_sound = false;
}

void as_global_sound_ctor(const fn_call& fn)
{
	character* target = nullptr;
	// An argument that names no character gives a null target, just as a call without arguments
	// does.
	if (fn.nargs >= 1 && fn.env)
		target = cast_to<character>(fn.env->find_target(fn.arg(0)));
	if (fn.result)
		fn.result->set_as_object(new as_sound(fn.get_player(), target));
}

} // namespace flash
