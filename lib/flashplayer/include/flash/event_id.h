#pragma once
// The identifiers of the events a character hears, each naming the script
// handler it calls ("onPress", "onEnterFrame", ...), with the arguments passed.
#include "base/array.h"
#include "base/fl_string.h"
#include "flash/as_value.h"

#include <cstdint>

namespace flash
{

struct event_id
{
	enum id_code
	{
		INVALID = 0,
		PRESS,
		RELEASE,
		RELEASE_OUTSIDE,
		ROLL_OVER,
		ROLL_OUT,
		DRAG_OVER,
		DRAG_OUT,
		KEY_PRESS,
		INITIALIZE,
		LOAD,
		UNLOAD,
		ENTER_FRAME,
		MOUSE_DOWN,
		MOUSE_UP,
		MOUSE_MOVE,
		KEY_DOWN,
		KEY_UP,
		DATA,
		CONSTRUCT,
		SETFOCUS,
		KILLFOCUS,
		ON_LOAD_COMPLETE,
		ON_LOAD_ERROR,
		ON_LOAD_INIT,
		ON_LOAD_PROGRESS,
		ON_LOAD_START,
		EVENT_COUNT
	};

	event_id() : m_id(INVALID), m_key_code(0), m_args(nullptr) {}
	event_id(id_code id, uint8_t key_code = 0) : m_id(uint8_t(id)), m_key_code(key_code), m_args(nullptr) {}
	// The arguments are not owned: they must outlive the dispatch.
	event_id(id_code id, array<as_value>* args) : m_id(uint8_t(id)), m_key_code(0), m_args(args) {}

	// The handler name of the event ("INVALID" for ids out of range).
	const fl_stringi& get_function_name() const;

	uint8_t m_id;
	uint8_t m_key_code;
	array<as_value>* m_args;
};

} // namespace flash
