/*
 * Keeps the keyboard state behind the script's Key object. set_key_down and set_key_up both go
 * through set_key, which records the key and then notifies the listeners that script added. Most
 * script functions reach the as_key through the this object and do nothing when it has another
 * type. key_init builds the object with its key codes and functions.
 */
#include "flash/flash_as_classes/as_key.h"

#include "base/log.h"
#include "flash/as_function.h"
#include "flash/event_id.h"
#include "flash/flash_as_classes/native_members.h"

namespace flash
{

namespace
{
as_key* this_key(const fn_call& fn) { return cast_to<as_key>(fn.this_ptr); }

void key_add_listener(const fn_call& fn)
{
	as_key* key = this_key(fn);
	if (!key)
		return;
	if (fn.nargs < 1) {
		log_error("key_add_listener needs one argument (the listener object)\n");
		return;
	}
	as_object* listener = fn.arg(0).to_object();
	if (!listener) {
		log_error("key_add_listener passed a NULL object; ignored\n");
		return;
	}
	key->m_listeners.add(listener);
}

void key_get_ascii(const fn_call& fn)
{
	as_key* key = this_key(fn);
	if (!key || !fn.result)
		return;
	// Stays undefined while no key has been recorded. Otherwise the key code itself becomes the
	// character, so 65 gives "A".
	fn.result->set_undefined();
	const int code = key->get_last_key_pressed();
	if (code >= 1) {
		const char text[2] = {char(code), 0};
		fn.result->set_string(text);
	}
}

void key_get_code(const fn_call& fn)
{
	as_key* key = this_key(fn);
	// This is the key of the last change, so it may already have been released.
	if (key && fn.result)
		fn.result->set_int(key->get_last_key_pressed());
}

void key_is_down(const fn_call& fn)
{
	as_key* key = this_key(fn);
	if (!key)
		return;
	if (fn.nargs < 1) {
		log_error("key_is_down needs one argument (the key code)\n");
		return;
	}
	if (fn.result)
		fn.result->set_bool(key->is_key_down(fn.arg(0).to_int()));
}

void key_is_toggled(const fn_call& fn)
{
	if (fn.result)
		fn.result->set_bool(false);
}

void key_remove_listener(const fn_call& fn)
{
	as_key* key = this_key(fn);
	if (!key)
		return;
	if (fn.nargs < 1) {
		log_error("key_remove_listener needs one argument (the listener object)\n");
		return;
	}
	key->m_listeners.remove(fn.arg(0).to_object());
}
} // namespace

as_key::as_key(player* owner) : as_object(owner), m_last_key(0) {}

void as_key::set_key_down(int code) { set_key(code, true); }

void as_key::set_key_up(int code) { set_key(code, false); }

void as_key::set_key(int code, bool down)
{
	// As unsigned, -1 becomes a huge number, so one comparison refuses negative codes as well as
	// those from KEY_COUNT up. Such codes notify nobody.
	if (unsigned(code) >= unsigned(KEY_COUNT))
		return;
	// The state is stored before the listeners hear of it, so a listener that asks isDown or
	// getCode gets the new answer. A release also sets the last key.
	m_last_key = code;
	m_keys[size_t(code)] = down;
	m_listeners.notify(event_id(down ? event_id::KEY_DOWN : event_id::KEY_UP));
}

// The range test comes first, so a code from script never indexes outside m_keys.
bool as_key::is_key_down(int code) const { return unsigned(code) < unsigned(KEY_COUNT) && m_keys[size_t(code)]; }

as_object* key_init(player* owner)
{
	as_key* key = new as_key(owner);
	// The 18 constants and 6 functions below make 24 entries, so room is made up front.
	key->m_members.set_raw_capacity(32);
	static const struct
	{
		const char* name;
		int code;
	} constants[] = {
	    {"BACKSPACE", 8}, {"CAPSLOCK", 20}, {"CONTROL", 17}, {"DELETEKEY", 46}, {"DOWN", 40}, {"END", 35},
	    {"ENTER", 13},    {"ESCAPE", 27},   {"HOME", 36},    {"INSERT", 45},    {"LEFT", 37}, {"PGDN", 33},
	    {"PGUP", 34},     {"RIGHT", 39},    {"SHIFT", 16},   {"SPACE", 32},     {"TAB", 9},   {"UP", 38},
	};
	for (const auto& c : constants)
		key->set_member(c.name, as_value(c.code));

	static const native_member methods[] = {
	    {"addListener", key_add_listener}, {"getAscii", key_get_ascii},   {"getCode", key_get_code},
	    {"isDown", key_is_down},           {"isToggled", key_is_toggled}, {"removeListener", key_remove_listener},
	};
	add_native_members(key, owner, methods);
	return key;
}

} // namespace flash
